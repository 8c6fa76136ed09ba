#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What the users, the questions and the ticket bank hold, read on a connection of the test's own,
// to tell that two databases are the same or that one did not change: each table's rows by key,
// every column as text ("<null>" for no value), a picture's bytes as their SHA-256 and a password
// hash as "<hash>" (its salt differs at every hashing).
namespace databasedump {

using Dump = QMap<QString, QStringList>;

Dump dump(const QSqlDatabase& database);

} // namespace databasedump
