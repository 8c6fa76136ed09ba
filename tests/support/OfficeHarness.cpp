/*
 * Answers the desk's dialogs from members a test sets beforehand, and seeds the database with one
 * user per group. An answer is not used up: it serves each further dialog of its kind until the
 * test changes it.
 */
#include "OfficeHarness.h"

#include "core/OfficeRights.h"

#include <QPrinter>

using namespace Qt::StringLiterals;

QString ScriptedDialogs::saveFile(QWidget*, const QString& caption, const QString& suggestedName, const QString&)
{
    asked.append(u"save: "_s + caption);
    suggested.append(suggestedName);
    return file;
}

QString ScriptedDialogs::openFile(QWidget*, const QString& caption, const QString&, const QString&)
{
    asked.append(u"open: "_s + caption);
    return openedFile;
}

QString ScriptedDialogs::chooseFolder(QWidget*, const QString& caption)
{
    asked.append(u"folder: "_s + caption);
    return folder;
}

bool ScriptedDialogs::setUpPrinter(QPrinter& printer, QWidget*)
{
    // Written down before the cancel check, so a cancelled print still appears in `asked`.
    asked.append(u"print: "_s + printer.docName());
    if (printFile.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printFile);
    return true;
}

OfficeFixture::OfficeFixture()
{
    for (const QString& group : {u"1"_s, u"2"_s, u"3"_s, u"4"_s})
        m_database.addUser(u"group"_s + group, u"pass-group"_s + group, group);
}

office::SignedIn OfficeFixture::as(const QString& group) const
{
    // Group 3 gives the login group3, which has to match what the constructor added.
    return {u"group"_s + group, group, core::officerights::areasOf(group)};
}
