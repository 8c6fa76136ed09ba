#pragma once

#include "core/AttemptRecord.h"

#include <QList>
#include <QString>

namespace db {
class Session;
struct Connection;
} // namespace db

// Exams that ended while their record could not be written (the server away, the examinee's row
// held elsewhere), kept on the workstation in a file each until they are: so that ending the
// program, or losing the power, before the server is back loses none of them.
namespace core::pending {

// Where a workstation keeps them: a folder beside the embedded database file of the program's
// folder, links followed (an installed program's own folder is not the workstation's to write; the
// data folder is), made when needed.
QString folderFor(const QString& aliasFolder);

// Keeps the exam of the user row `userId` with this login, written whole or not at all. Returns an
// empty text, or why it could not be written.
QString keep(const QString& aliasFolder, const Attempt& attempt, qint64 userId, const QString& login);

// Forgets a kept exam once its record is written.
void drop(const QString& aliasFolder, const QString& key);

struct Kept {
    Attempt attempt;
    qint64 userId = 0;
    QString login;
};

// The exams kept, oldest first; a file that cannot be read as one is left where it is.
QList<Kept> kept(const QString& aliasFolder);

// Records every kept exam (once, by its key: one whose first try went through is not counted
// again) and forgets it. Stops at the first that fails, keeping it and those after it for the next
// time. Returns how many were recorded.
int recordKept(db::Session& session, const db::Connection& connection, const QString& aliasFolder);

} // namespace core::pending
