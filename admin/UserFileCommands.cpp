/*
 * Moves the user list between the database and a CSV file. An import reads and checks the whole
 * file, checks the table, hashes the passwords and then inserts all rows in one transaction. An
 * export selects the columns of kExported, builds the CSV in memory and then saves it. Mistakes in
 * the file are collected in bank::Problems with the line they are on and passed on together to
 * files::refuse, while database failures are thrown as Failure. The order of kOptional is shared
 * by reading, checking and inserting, so a change to it has to be followed in all three.
 */
#include "admin/Command.h"
#include "admin/FileCommands.h"
#include "admin/HashPasswords.h"
#include "admin/Progress.h"
#include "db/Convert.h"
#include "db/Errors.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"

#include <QHash>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

using namespace Qt::StringLiterals;
using db::sql::engineText;
using db::sql::quoteIdentifier;

// export-users and import-users: the user list as a spreadsheet's CSV file. Passwords go one way
// only: a file brings them in the clear and the table keeps their hashes; no export carries either.
namespace admin {

namespace {

const QString kTable = db::schema::usersTable().name;
const QString kLogin = u"NameU"_s;
const QString kPassword = u"PassU"_s;
const QString kGroup = u"GroupU"_s;
// Columns a file may leave out; the table's defaults fill them.
const QStringList kOptional{u"DostupU"_s, u"TriesU"_s, u"BestU"_s};
// What an export holds: everything but the key and the password.
const QStringList kExported{kLogin, kGroup, u"DostupU"_s, u"TriesU"_s, u"BestU"_s};

// One user as the file gives it. The password is in the clear here and is replaced by its hash
// only when the row is bound for the insert.
struct User {
    QString origin;
    QString login;
    QString password;
    QString group;
    QStringList optional; // DostupU, TriesU, BestU
};

// The name has to be one of the table's columns, as the constants above are; the position found is
// used without a test.
const db::schema::Column& column(const QString& name)
{
    const db::schema::Table& table = db::schema::usersTable();
    return table.columns.at(table.indexOf(name));
}

void checkSize(const User& user, const QString& name, const QString& value, bank::Problems& problems)
{
    const int size = column(name).size;
    // cutToSize changes only text that does not fit, so an unequal result means the value is too
    // long.
    if (db::schema::cutToSize(value, size) != value)
        problems.add(user.origin, name, u"the text is longer than the column's %1 characters"_s.arg(size));
}

// Checks the optional value at position i of kOptional: 0 is the exam access, read as a yes or no,
// and the others are counts from 0 up. Defaults filled in for empty cells pass through here as
// well.
void checkOptional(const User& user, int i, bank::Problems& problems)
{
    const QString& name = kOptional.at(i);
    const QString& value = user.optional.at(i);
    checkSize(user, name, value, problems);
    try {
        if (i == 0) {
            // Called only for the ConvertError it throws on text it cannot read; the value itself
            // is not needed, as the insert binds the text.
            db::convert::toBool(value);
        } else if (db::convert::toInt(value) < 0) {
            // "-1" is a number and is reported here as below 0, while text such as "abc" throws
            // and is reported in the handler.
            problems.add(user.origin, name, u"\"%1\" is below 0"_s.arg(value));
        }
    } catch (const db::ConvertError&) {
        problems.add(user.origin, name,
                     i == 0 ? u"\"%1\" is not an exam access: 0 for none, -1 for access"_s.arg(value)
                            : u"\"%1\" is not a whole number"_s.arg(value));
    }
}

QList<User> readUsers(const CommandContext& context, const QString& file)
{
    const QByteArray bytes = files::readFile(file);
    bank::Problems problems;
    QList<User> users;
    try {
        const QStringList required{kLogin, kPassword, kGroup};
        const csv::Table table = csv::read(bytes, files::encoding(context), required + kOptional);
        // Holds a field position for each wanted column, in the order asked for: 0 to 2 are login,
        // password and group, 3 to 5 the optional ones. It is negative for an optional column the
        // header lacks.
        const QList<int> at = csv::mapHeader(table, required, kOptional);
        QHash<QString, qint64> lineOfLogin;
        for (const csv::Record& record : table.records) {
            User user;
            user.origin = u"line %1"_s.arg(record.line);
            // Has to come before any field is taken: the positions come from the header, and a
            // shorter record may not have them. The record is skipped, so its login is not
            // compared with others.
            if (record.fields.size() != table.header.size()) {
                problems.add(user.origin,
                             u"%1 fields where the header has %2"_s.arg(record.fields.size()).arg(table.header.size()));
                continue;
            }
            user.login = record.fields.at(at.at(0));
            user.password = record.fields.at(at.at(1));
            user.group = record.fields.at(at.at(2));
            for (int i = 0; i < kOptional.size(); ++i) {
                // With the header NameU,PassU,GroupU,TriesU, i = 0 finds a negative position and
                // takes the default of DostupU, while i = 1 finds 3 and reads the cell.
                const int field = at.at(3 + i);
                const QString value = field >= 0 ? record.fields.at(field) : QString();
                // An empty cell takes the table's default, as a missing column does.
                user.optional.append(value.isEmpty() ? column(kOptional.at(i)).defaultValue : value);
            }
            if (user.login.isEmpty())
                problems.add(user.origin, kLogin, u"the login is empty"_s);
            checkSize(user, kLogin, user.login, problems);
            if (const auto seen = lineOfLogin.constFind(user.login);
                seen != lineOfLogin.cend() && !user.login.isEmpty())
                problems.add(user.origin, kLogin, u"the login %1 is on line %2 already"_s.arg(user.login).arg(*seen));
            else
                lineOfLogin.insert(user.login, record.line);
            if (user.password.isEmpty())
                problems.add(user.origin, kPassword, u"the password is empty"_s);
            if (user.group != u"1"_s && user.group != u"2"_s && user.group != u"3"_s && user.group != u"4"_s)
                problems.add(user.origin, kGroup, u"\"%1\" is not a group: 1, 2, 3 or 4"_s.arg(user.group));
            for (int i = 0; i < kOptional.size(); ++i)
                checkOptional(user, i, problems);
            // Users with problems are added too; that does no harm, because the list as a whole is
            // refused below.
            users.append(user);
        }
    } catch (const csv::Error& e) {
        // A file that cannot be read as CSV yields no records to check, so this error joins the
        // same list and is reported in the same way.
        files::addProblem(problems, e);
    }
    if (!problems.isEmpty())
        files::refuse(file, problems);
    return users;
}

// What the table already holds must leave room for the file: an empty table unless appending, and
// no login that is there already.
void checkTarget(const CommandContext& context, const QSqlDatabase& database, const QString& description,
                 const QString& file, const QList<User>& users)
{
    const qint64 existing = files::rowCount(database, kTable);
    if (existing > 0 && !context.parser.isSet(u"append"_s))
        throw Failure{u"nothing was imported: %1 in %2 holds %3 users already; import into an empty table, or add "
                      "them with --append"_s.arg(kTable, description)
                          .arg(existing)};
    // An empty table has no logins to clash with, so the query is spared.
    if (existing == 0)
        return;
    QSqlQuery q = db::sql::exec(database, u"SELECT %1 FROM %2"_s.arg(quoteIdentifier(kLogin), quoteIdentifier(kTable)));
    // All logins are fetched once into a set, so the file's users are compared without a query for
    // each of them.
    QSet<QString> logins;
    while (q.next())
        logins.insert(q.value(0).toString());
    bank::Problems problems;
    for (const User& user : users) {
        if (logins.contains(user.login))
            problems.add(user.origin, kLogin,
                         u"a user with login %1 exists already in %2"_s.arg(user.login, description));
    }
    if (!problems.isEmpty())
        files::refuse(file, problems);
}

void importUsers(CommandContext& context)
{
    const QString file = files::fileArgument(context, u"import-users"_s);
    // The result is dropped and asked for again in readUsers; whatever encoding() has to refuse
    // thus comes up before the file is read.
    files::encoding(context);
    const QList<User> users = readUsers(context, file);

    db::Session session;
    const db::Connection& c = openAlias(session, context.folder);
    const QSqlDatabase database = c.database();
    // Checked before the slow hashing, and again inside the transaction that writes.
    checkTarget(context, database, c.description, file, users);

    Progress progress(context.out, outputIsTerminal());
    QStringList passwords;
    passwords.reserve(users.size());
    // Same order as users: the insert below pairs hashes.at(i) with users.at(i).
    for (const User& user : users)
        passwords.append(user.password);
    progress.begin(u"Hashing passwords"_s, users.size());
    const QStringList hashes = hashPasswords(passwords, [&](qsizetype done) { progress.update(done); });
    progress.finish();

    // Opened only after the hashing, so the transaction is not held while that runs. The check
    // that follows catches users added in the meantime.
    db::sql::Transaction transaction(database, u"Database: %1"_s.arg(c.description));
    checkTarget(context, database, c.description, file, users);
    // The order of the names fixes the bind positions below: 0 to 2 for these three, then 3 + o
    // for the entry o of kOptional.
    QStringList names{quoteIdentifier(kLogin), quoteIdentifier(kPassword), quoteIdentifier(kGroup)};
    for (const QString& name : kOptional)
        names.append(quoteIdentifier(name));
    QSqlQuery insert(database);
    if (!insert.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoteIdentifier(kTable), names.join(u", "_s),
                                                                 QStringList(names.size(), u"?"_s).join(u", "_s))))
        throw Failure{engineText(insert)};
    for (qsizetype i = 0; i < users.size(); ++i) {
        const User& user = users.at(i);
        insert.bindValue(0, user.login);
        insert.bindValue(1, hashes.at(i));
        insert.bindValue(2, user.group);
        for (int o = 0; o < kOptional.size(); ++o)
            insert.bindValue(3 + o, user.optional.at(o));
        // Throwing skips commit(), so one failing row keeps the whole file out.
        if (!insert.exec())
            throw Failure{u"cannot write the user of %1: %2"_s.arg(user.origin, engineText(insert))};
    }
    transaction.commit();
    context.out << u"Imported %1 users from %2 into %3; their passwords are stored as hashes.\n"_s.arg(users.size())
                       .arg(files::nativePath(file), c.description);
}

// Writes all users in the order of their key. The file has no PassU column, which readUsers
// requires, so an export cannot be imported again until passwords are added to it.
void exportUsers(CommandContext& context)
{
    const QString file = files::fileArgument(context, u"export-users"_s);
    const char delimiter = files::delimiter(context);

    db::Session session;
    const db::Connection& c = openAlias(session, context.folder);
    QStringList names;
    for (const QString& name : kExported)
        names.append(quoteIdentifier(name));
    QSqlQuery read(c.database());
    read.setForwardOnly(true);
    if (!read.exec(
            u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(names.join(u", "_s), quoteIdentifier(kTable),
                                                   quoteIdentifier(db::schema::usersTable().columns.at(0).name))))
        throw Failure{u"cannot read %1: %2"_s.arg(kTable, engineText(read))};
    csv::Writer writer(delimiter);
    writer.writeRow(kExported);
    qint64 rows = 0;
    while (read.next()) {
        QStringList fields;
        // The position i is valid for both lists because the SELECT names the columns in the order
        // of kExported, the same order as the header row.
        for (int i = 0; i < kExported.size(); ++i)
            fields.append(files::textOf(read, i));
        writer.writeRow(fields);
        ++rows;
    }
    // next() returns false at the end of the rows and on an error alike; without this test a
    // broken read would pass for a complete, shorter export.
    if (read.lastError().isValid())
        throw Failure{u"cannot read %1: %2"_s.arg(kTable, engineText(read))};
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failure on the
    // way leaves an existing file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(writer.bytes()) != writer.bytes().size() || !out.commit())
        throw Failure{u"cannot write %1: %2"_s.arg(files::nativePath(file), out.errorString())};
    context.out << u"Exported %1 users from %2 to %3 (without passwords).\n"_s.arg(rows).arg(c.description,
                                                                                             files::nativePath(file));
}

} // namespace

// The delimiter option is listed here because exportUsers asks for it through files::delimiter.
Command exportUsersCommand()
{
    return {u"export-users"_s,
            u"export-users FILE"_s,
            u"write the users to a CSV file: login, group, access, attempts,\n"
            "best result; never a password or its hash"_s,
            {files::delimiterOption()},
            exportUsers};
}

// The two options belong to the code above: checkTarget looks for "append" before it adds to a
// table that holds users, and files::encoding serves readUsers.
Command importUsersCommand()
{
    return {u"import-users"_s,
            u"import-users FILE"_s,
            u"add the users of a CSV file (columns NameU, PassU, GroupU, optional\n"
            "DostupU, TriesU, BestU); passwords are stored as hashes; all or nothing"_s,
            {files::appendOption(u"users"_s), files::encodingOption()},
            importUsers};
}

} // namespace admin
