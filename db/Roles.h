#pragma once

#include "db/Text.h"

#include <QString>
#include <QStringList>

// What each kind of workstation may do on the server, given to a role that exists already. The
// tables' owner (gai-admin create-tables, copy, void) keeps everything; the others get only what
// their work needs:
//
//   station (where examinees sit): read the users (sign-in), the questions and the ticket bank;
//     change only an exam's own columns of the user table (TriesU, BestU); add exam records and
//     keep running exams; nothing else: no other column, no deletion of a record, no DDL;
//   staff (the editors of the exam program and the examiner's desk): the users, the questions, the
//     ticket bank and the running exams as the editors and the desk change them; add exam records,
//     never change or delete one.
namespace db::roles {

enum class Kind { Station, Staff };

// The statements, in the database of the connection, that take from `role` whatever it may do
// with the program's tables and then give it what `kind` needs. PostgreSQL only.
QStringList grantStatements(const QString& role, Kind kind);

// Why a role's name cannot be one: empty when it can.
Text roleNameProblem(const QString& role);

} // namespace db::roles
