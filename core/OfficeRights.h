#pragma once

#include <QList>
#include <QString>

// What a group may do in the examiner's desk (gai-office), kept apart from its windows so the
// table is checked without a screen. The desk fails closed: only the groups named here get in at
// all, and every command checks the area itself, not only the window that offers it.
namespace core::officerights {

enum class Area {
    Hall,      // the exams running now
    Journal,   // the recorded attempts and their answers
    Protocols, // printing and saving protocols, the journal as CSV
    Reports,   // exams and pass rate by period, the questions most often answered wrong
    Files,     // the office's files in and out: tickets, questions, users, the old program's tables
    Backups,   // copies of the embedded database taken and put back
    Bank,      // the ticket bank: its tickets, questions and pictures, changed
};

// The areas of the group written as the user table holds it (GroupU). Empty for a group that may
// not use the desk: 3, any other number, and text that is no number.
QList<Area> areasOf(const QString& groupText);

bool mayUse(const QString& groupText, Area area);

} // namespace core::officerights
