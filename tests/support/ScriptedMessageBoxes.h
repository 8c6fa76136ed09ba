#pragma once

#include "controls/MessageBoxes.h"

#include <QList>
#include <QStringList>

// Message boxes a test answers without a screen. Every box is written down as "<kind>: <text>"
// (kinds: error, message, yes/no, ok/cancel), so a test compares the whole list and an
// unexpected box fails it. Confirmations take their answers from `answers`, in order; one that
// finds no answer left is answered No / Cancel.
class ScriptedMessageBoxes : public controls::MessageBoxes {
public:
    ScriptedMessageBoxes() { controls::setMessageBoxes(this); }
    ~ScriptedMessageBoxes() override { controls::setMessageBoxes(nullptr); }
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    void showError(const QString& text) override { shown.append(QStringLiteral("error: ") + text); }
    void showMessage(const QString& text) override { shown.append(QStringLiteral("message: ") + text); }
    bool confirmYesNo(const QString& text) override
    {
        shown.append(QStringLiteral("yes/no: ") + text);
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    bool confirmOkCancel(const QString& text) override
    {
        shown.append(QStringLiteral("ok/cancel: ") + text);
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    QStringList shown;
    QList<bool> answers;
};
