/*
 * Moves the users table to and from CSV. An import is a pipeline: readUsers parses the file and
 * gathers what is wrong with it into one Problems list, checkTarget compares the users with what
 * the table holds, the passwords are hashed, and the rows are inserted in one transaction. With a
 * preview set the path is the same, but hashing is skipped and the rows go to the preview instead
 * of the table. An export collects its rows in memory and touches the target file only after the
 * query has ended. Sizes and defaults come from db::schema, so the checks follow the table's
 * definition.
 */
#include "core/UserFiles.h"

#include "core/ImportPreview.h"
#include "core/Language.h"
#include "core/PasswordHashing.h"
#include "db/Convert.h"
#include "db/Errors.h"
#include "db/PageReader.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using db::sql::engineText;
using db::sql::quoteIdentifier;
using formats::Problems;
namespace csv = formats::csv;

namespace core {

namespace {

// The name is copied from the schema on the first call and lives until the program exits, so the
// returned reference stays valid.
const QString& table()
{
    static const QString name = db::schema::usersTable().name;
    return name;
}

// kExported copies kLogin and kGroup during static initialisation, which runs from top to bottom,
// so these must stay above it.
const QString kLogin = u"NameU"_s;
const QString kPassword = u"PassU"_s;
const QString kGroup = u"GroupU"_s;
// Columns a file may leave out; the table's defaults fill them.
const QStringList kOptional{u"DostupU"_s, u"TriesU"_s, u"BestU"_s};
// What an export holds: everything but the key and the password.
const QStringList kExported{kLogin, kGroup, u"DostupU"_s, u"TriesU"_s, u"BestU"_s};

// One data row, its cells still text. origin and line say where it stood in the file, so that
// later checks, and even a failed insert, can point to it.
struct User {
    QString origin;
    qint64 line = 0;
    QString login;
    // In the clear, as the file gave it; importUsers hands it to hashPasswords and binds the hash
    // instead.
    QString password;
    QString group;
    QStringList optional; // DostupU, TriesU, BestU
};

// The name must be a column of the table, since its index goes into at() without a check.
const db::schema::Column& column(const QString& name)
{
    const db::schema::Table& users = db::schema::usersTable();
    return users.columns.at(users.indexOf(name));
}

// Cuts the value to the column's size and compares: a difference means text would be lost. The cut
// text is dropped, so a long value is reported, not shortened.
void checkSize(const User& user, const QString& name, const QString& value, Problems& problems)
{
    const int size = column(name).size;
    if (db::schema::cutToSize(value, size) != value)
        problems.add(user.origin, name, Tr::tr("the text is longer than the column's %n character(s)", nullptr, size),
                     user.line);
}

// i indexes kOptional and user.optional alike: 0 is DostupU, a truth value; 1 and 2 are whole
// numbers that may not be negative. The conversions run only for their checks. For a number, "5"
// passes, "-2" is below 0, "$FFFFFFFF" reads as -1 and is refused too, and "abc" raises
// ConvertError.
void checkOptional(const User& user, int i, Problems& problems)
{
    const QString& name = kOptional.at(i);
    const QString& value = user.optional.at(i);
    checkSize(user, name, value, problems);
    try {
        if (i == 0) {
            db::convert::toBool(value);
        } else if (db::convert::toInt(value) < 0) {
            problems.add(user.origin, name, Tr::tr("\"%1\" is below 0").arg(value), user.line);
        }
    } catch (const db::ConvertError&) {
        // An unreadable value becomes one more problem of the row, so the remaining checks still
        // run.
        problems.add(user.origin, name,
                     i == 0 ? Tr::tr("\"%1\" is not an exam access: 0 for none, -1 for access").arg(value)
                            : Tr::tr("\"%1\" is not a whole number").arg(value),
                     user.line);
    }
}

QList<User> readUsers(const UserImport& import)
{
    // Read outside the try block: a file that cannot be read is not a problem of its contents and
    // does not join the list.
    const QByteArray bytes = readFile(import.file);
    Problems problems;
    QList<User> users;
    try {
        const QStringList required{kLogin, kPassword, kGroup};
        if (import.preview)
            import.preview->readCsv(bytes, import.encoding, required + kOptional, import.delimiter);
        const csv::Table file = csv::read(bytes, import.encoding, required + kOptional, import.delimiter);
        // Holds field positions: the three required columns first, the optional ones from index 3
        // on. A negative position marks an optional column the file lacks.
        const QList<int> at = csv::mapHeader(file, required, kOptional);
        QHash<QString, QString> firstAt; // where each login was first
        for (const csv::Record& record : file.records) {
            User user;
            user.line = record.line;
            user.origin = formats::lineText(record.line, record.row);
            // The positions in `at` come from the header and could point past the end of a shorter
            // row, so a row of another width is reported and skipped.
            if (record.fields.size() != file.header.size()) {
                problems.add(user.origin,
                             Tr::tr("%n field(s) where the header has %1", nullptr, record.fields.size())
                                 .arg(file.header.size()),
                             user.line);
                continue;
            }
            user.login = record.fields.at(at.at(0));
            user.password = record.fields.at(at.at(1));
            user.group = record.fields.at(at.at(2));
            for (int i = 0; i < kOptional.size(); ++i) {
                const int field = at.at(3 + i);
                const QString value = field >= 0 ? record.fields.at(field) : QString();
                // An empty cell takes the table's default, as a missing column does.
                user.optional.append(value.isEmpty() ? column(kOptional.at(i)).defaultValue : value);
            }
            if (user.login.isEmpty())
                problems.add(user.origin, kLogin, Tr::tr("the login is empty"), user.line);
            checkSize(user, kLogin, user.login, problems);
            if (const auto seen = firstAt.constFind(user.login); seen != firstAt.cend() && !user.login.isEmpty())
                problems.add(user.origin, kLogin, Tr::tr("the login %1 is on %2 already").arg(user.login, *seen),
                             user.line);
            else
                firstAt.insert(user.login, user.origin);
            if (user.password.isEmpty())
                problems.add(user.origin, kPassword, Tr::tr("the password is empty"), user.line);
            // Compared as text, so "01" is refused although it would read as 1.
            if (user.group != u"1"_s && user.group != u"2"_s && user.group != u"3"_s && user.group != u"4"_s)
                problems.add(user.origin, kGroup, Tr::tr("\"%1\" is not a group: 1, 2, 3 or 4").arg(user.group),
                             user.line);
            for (int i = 0; i < kOptional.size(); ++i)
                checkOptional(user, i, problems);
            // Rows with problems are appended too; the throw below then discards the whole list.
            users.append(user);
        }
    } catch (const csv::Error& e) {
        // A CSV error joins the same list, so a malformed file ends in ImportRefused just as a bad
        // row does.
        csv::addTo(problems, e);
    }
    if (!problems.isEmpty())
        throw ImportRefused(import.file, problems);
    return users;
}

// What the table already holds must leave room for the file: an empty table unless appending, and
// no login that is there already.
void checkTarget(const db::Connection& connection, const UserImport& import, const QList<User>& users)
{
    const QSqlDatabase database = connection.database();
    const qint64 existing = db::sql::countRows(database, table());
    if (existing > 0 && !import.append)
        throw OperationError(Tr::tr("nothing was imported: %1 in %2 holds %n user(s) already; import into an empty "
                                    "table, or add them with %3",
                                    nullptr, existing)
                                 .arg(table(), connection.description.translated(), import.names.append));
    // No login can clash in an empty table, which spares the query below.
    if (existing == 0)
        return;
    QSqlQuery q =
        db::sql::exec(database, u"SELECT %1 FROM %2"_s.arg(quoteIdentifier(kLogin), quoteIdentifier(table())));
    // One query loads the existing logins into a set, instead of one query for each imported user.
    QSet<QString> logins;
    while (q.next())
        logins.insert(q.value(0).toString());
    Problems problems;
    for (const User& user : users) {
        if (logins.contains(user.login))
            problems.add(user.origin, kLogin,
                         Tr::tr("a user with login %1 exists already in %2")
                             .arg(user.login, connection.description.translated()),
                         user.line);
    }
    if (!problems.isEmpty())
        throw ImportRefused(import.file, problems);
}

} // namespace

qint64 importUsers(const db::Connection& connection, const UserImport& import, Progress& progress)
{
    const QList<User> users = readUsers(import);
    // Checked before the slow hashing, and again inside the transaction that writes.
    checkTarget(connection, import, users);

    // Stays empty in a preview. Otherwise hashes.at(i) is taken as the hash of users.at(i), so
    // both lists must keep the same order.
    QStringList hashes;
    if (!import.preview) {
        QStringList passwords;
        passwords.reserve(users.size());
        for (const User& user : users)
            passwords.append(user.password);
        hashes = hashPasswords(passwords, progress);
    }

    const QSqlDatabase database = connection.database();
    // Begun only after the hashing, so that no transaction stays open during the slow part.
    db::sql::Transaction transaction(database, connection.context());
    // Another program may have added users while the passwords were being hashed.
    checkTarget(connection, import, users);
    const QStringList columns = QStringList{kLogin, kPassword, kGroup} + kOptional;
    QStringList names;
    for (const QString& name : columns)
        names.append(quoteIdentifier(name));
    QSqlQuery insert(database);
    if (!import.preview &&
        !insert.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoteIdentifier(table()), names.join(u", "_s),
                                                                 QStringList(names.size(), u"?"_s).join(u", "_s))))
        throw OperationError(engineText(insert));
    progress.begin(Tr::tr("Writing users"), users.size());
    QVariantList values;
    for (qsizetype i = 0; i < users.size(); ++i) {
        const User& user = users.at(i);
        // The order must match `columns`, since the placeholders are filled by position. A preview
        // gets a null string in the password's place; the conditional also keeps hashes.at(i) from
        // running on the empty list.
        values = {user.login, import.preview ? QVariant(QMetaType::fromType<QString>()) : QVariant(hashes.at(i)),
                  user.group};
        for (const QString& value : user.optional)
            values.append(value);
        if (import.preview) {
            import.preview->add(table(), columns, values);
        } else {
            for (qsizetype v = 0; v < values.size(); ++v)
                insert.bindValue(int(v), values.at(v));
            // Throwing here skips the commit for the rows inserted earlier in the loop.
            if (!insert.exec())
                throw OperationError(Tr::tr("cannot write the user of %1: %2").arg(user.origin, engineText(insert)));
        }
        progress.update(i + 1);
    }
    progress.finish();
    if (!import.preview)
        transaction.commit();
    return users.size();
}

// The header row goes first, so an empty table still gives a file with the column names; the
// returned count leaves that row out.
qint64 exportUsers(const db::Connection& connection, const QString& file, char delimiter)
{
    QStringList names;
    for (const QString& name : kExported)
        names.append(quoteIdentifier(name));
    csv::Writer writer(delimiter);
    writer.writeRow(kExported);
    qint64 rows = 0;
    QStringList fields(kExported.size());
    try {
        // The query names its columns in the order of kExported, which lets the callback fill
        // fields by index. ORDER BY is needed because SQL promises no row order without it.
        db::forEachRow(
            connection,
            u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(names.join(u", "_s), quoteIdentifier(table()),
                                                   quoteIdentifier(db::schema::usersTable().columns.at(0).name)),
            [&](const QVariantList& row) {
                for (qsizetype c = 0; c < fields.size(); ++c)
                    fields[c] = textOf(row.at(c));
                writer.writeRow(fields);
                ++rows;
            });
    } catch (const db::DatabaseError& e) {
        throw OperationError(Tr::tr("cannot read %1: %2").arg(table(), e.translated()));
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure in
    // any of the three steps leaves an existing file as it was. A short write counts as a failure.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(writer.bytes()) != writer.bytes().size() || !out.commit())
        throw OperationError(Tr::tr("cannot write %1: %2").arg(QDir::toNativeSeparators(file), out.errorString()));
    return rows;
}

} // namespace core
