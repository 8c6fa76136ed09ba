/*
 * Shows modal message boxes through a replaceable object: callers get whatever g_current points
 * at, which is the Qt implementation here until another is installed. The title is read each time
 * a box opens, so setProgramTitle() affects the next error or plain message, while the two
 * confirmations have a fixed caption.
 */
#include "controls/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace controls {

namespace {

int exec(QMessageBox::Icon icon, const QString& caption, const QString& text, QMessageBox::StandardButtons buttons,
         QMessageBox::StandardButton defaultButton, QMessageBox::StandardButton escapeButton)
{
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    box.setObjectName(u"MessageBox"_s);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(escapeButton);
    return box.exec();
}

class RealMessageBoxes final : public MessageBoxes {
public:
    void showError(const QString& text) override
    {
        exec(QMessageBox::Critical, programTitle(), text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
    }
    void showMessage(const QString& text) override
    {
        exec(QMessageBox::NoIcon, programTitle(), text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok);
    }
    bool confirmYesNo(const QString& text) override
    {
        // Esc or closing the box counts as the escape button, No, and so returns false.
        return exec(QMessageBox::Question, u"Confirm"_s, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                    QMessageBox::No) == QMessageBox::Yes;
    }
    bool confirmOkCancel(const QString& text) override
    {
        return exec(QMessageBox::Question, u"Confirm"_s, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
                    QMessageBox::Cancel) == QMessageBox::Ok;
    }
};

RealMessageBoxes g_real;
MessageBoxes* g_current = &g_real;
QString g_title;

} // namespace

MessageBoxes& messageBoxes()
{
    return *g_current;
}

void setMessageBoxes(MessageBoxes* boxes)
{
    // Null maps back to g_real, so g_current is never null and messageBoxes() can dereference it
    // unchecked.
    g_current = boxes ? boxes : &g_real;
}

QString programTitle()
{
    return g_title;
}

void setProgramTitle(const QString& title)
{
    g_title = title;
}

QString errorDisplayText(const QString& message)
{
    // Characters compare by code: "Failed" gets a full stop because "d" (0x64) is above "."
    // (0x2E), while "Failed!" stays as it is because "!" is 0x21. The empty check must come first,
    // as back() needs a character.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

} // namespace controls
