#pragma once

#include "ScriptedMessageBoxes.h"
#include "TempDatabase.h"
#include "db/Passwords.h"
#include "office/Dialogs.h"
#include "office/OfficeApplication.h"
#include "office/SignIn.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;

// The desk's file and print dialogs as a test answers them: each dialog asked is written down as
// "<kind>: <caption>" (kinds: save, open, folder, print), and answered from the members below.
class ScriptedDialogs : public office::Dialogs {
public:
    ScriptedDialogs() { office::setDialogs(this); }
    ~ScriptedDialogs() override { office::setDialogs(nullptr); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    QString saveFile(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& caption) override;
    // Sends the print into `printFile` as PDF, as a person choosing "print to file" would; with
    // an empty `printFile` the person cancels.
    bool setUpPrinter(QPrinter& printer, QWidget* parent) override;

    QStringList asked;
    QStringList suggested; // the names the save dialogs proposed
    QString file;          // the answer of a save dialog; empty: cancelled
    QString openedFile;    // the answer of an open dialog; empty: cancelled
    QString folder;        // the answer of a folder dialog; empty: cancelled
    QString printFile;
};

// A temporary database with one user of each group the cases need (password "pass-<login>", kept
// in the clear as an imported one is), and the desk's message boxes and dialogs scripted.
class OfficeFixture {
public:
    OfficeFixture();

    TempDatabase& database() { return m_database; }
    const db::Connection& connection() { return m_database.session().connection(QStringLiteral("GAI")); }
    ScriptedMessageBoxes& boxes() { return m_boxes; }
    ScriptedDialogs& dialogs() { return m_dialogs; }

    // Signed in as a group, as the sign-in dialog would leave it.
    office::SignedIn as(const QString& group) const;

private:
    TempDatabase m_database;
    ScriptedMessageBoxes m_boxes;
    ScriptedDialogs m_dialogs;
};

// The main of a desk test, run once per engine like the database tests: the desk's own application
// object, passwords hashed at the least strength.
#define GAI_OFFICE_TEST_MAIN(TestObject)                                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        if (const int status = testengine::announceEngine(); status != 0)                                              \
            return status;                                                                                             \
        office::OfficeApplication application(argc, argv);                                                             \
        db::passwords::setStrength(db::passwords::Strength::Minimum);                                                  \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
