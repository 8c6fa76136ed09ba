#include "admin/AdminTool.h"

#include "db/Errors.h"
#include "db/Passwords.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/SchemaSql.h"
#include "db/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace admin {

namespace {

const QString kAlias = u"GAI"_s;

// The command line cannot be carried out as written.
struct BadArguments {
    QString message;
};

// The command was understood but could not be carried out.
struct Failure {
    QString message;
};

QString quoted(const QString& identifier)
{
    return u'"' + identifier + u'"';
}

QString engineText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text.isEmpty() ? u"Unknown database error."_s : text;
}

const db::Connection& openAlias(db::Session& session, const QString& folder)
{
    db::registerAlias(session, kAlias, folder, u"PARADOX"_s);
    return session.connection(kAlias);
}

qint64 rowCount(const QSqlDatabase& database, const db::schema::Table& table)
{
    QSqlQuery q(database);
    if (!q.exec(u"SELECT COUNT(*) FROM "_s + quoted(table.name)) || !q.next())
        throw Failure{engineText(q.lastError())};
    return q.value(0).toLongLong();
}

// The embedded database to copy from, opened for reading only.
class Source {
public:
    explicit Source(const QString& file) : m_name(u"gai-admin-source"_s)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(file);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (!db.open())
            m_error = engineText(db.lastError());
    }
    ~Source()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    QString error() const { return m_error; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    QString m_error;
};

// Copies one table row by row, keys included, so the rows keep their order and identity.
// Returns the rows copied; `cut` counts texts longer than their column.
qint64 copyTable(const QSqlDatabase& from, const QSqlDatabase& to, const db::schema::Table& table, int& cut)
{
    QStringList columns;
    for (const db::schema::Column& c : table.columns)
        columns.append(quoted(c.name));
    const QString key = quoted(table.columns.at(db::schema::kKeyColumn).name);

    // Checked first: the embedded engine reads a quoted name it does not know as a text literal.
    const QSqlRecord record = from.record(table.name);
    for (const db::schema::Column& c : table.columns) {
        if (record.indexOf(c.name) < 0)
            throw Failure{u"Cannot read table %1: it has no column %2"_s.arg(table.name, c.name)};
    }
    QSqlQuery read(from);
    read.setForwardOnly(true);
    if (!read.exec(u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(columns.join(u", "_s), quoted(table.name), key)))
        throw Failure{u"Cannot read table %1: %2"_s.arg(table.name, engineText(read.lastError()))};
    QSqlQuery write(to);
    if (!write.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoted(table.name), columns.join(u", "_s),
                                                                QStringList(columns.size(), u"?"_s).join(u", "_s))))
        throw Failure{engineText(write.lastError())};

    qint64 rows = 0;
    while (read.next()) {
        for (int c = 0; c < table.columns.size(); ++c) {
            const db::schema::Column& column = table.columns.at(c);
            const QVariant value = read.value(c);
            if (column.type == db::schema::ColumnType::Integer) {
                write.bindValue(c, value.toLongLong());
            } else if (value.isNull()) {
                write.bindValue(c, QVariant(QMetaType::fromType<QString>()));
            } else {
                const QString text = value.toString();
                const QString stored = db::schema::cutToSize(text, column.size);
                if (stored.size() != text.size())
                    ++cut;
                write.bindValue(c, stored);
            }
        }
        if (!write.exec())
            throw Failure{u"Cannot copy row %1 of table %2: %3"_s.arg(read.value(0).toString(), table.name,
                                                                      engineText(write.lastError()))};
        ++rows;
    }
    if (read.lastError().isValid())
        throw Failure{u"Cannot read table %1: %2"_s.arg(table.name, engineText(read.lastError()))};
    return rows;
}

} // namespace

AdminTool::AdminTool(QTextStream& out, QTextStream& err, PasswordReader readPassword, QString folder)
    : m_out(out), m_err(err), m_readPassword(std::move(readPassword)), m_folder(std::move(folder))
{
}

QString AdminTool::usage()
{
    return u"Usage: gai-admin [--folder FOLDER] COMMAND [ARGUMENTS]\n"
           "\n"
           "Prepares the database of the exam program in FOLDER (default: the folder of gai-admin):\n"
           "the embedded gai.sqlite there, or the PostgreSQL database its gai.conf names.\n"
           "\n"
           "Commands:\n"
           "  create-tables         create the tables UsersU and Questions where they are missing\n"
           "  add-user LOGIN GROUP  add a user of group 1 (admin), 2, 3 (examinee) or 4; the password\n"
           "                        is read from standard input (asked twice on a terminal), never\n"
           "                        from the command line\n"
           "  copy SOURCE           copy the users and questions of an embedded gai.sqlite (the file,\n"
           "                        or a folder holding it) into the database; its tables must be empty\n"_s;
}

int AdminTool::run(const QStringList& arguments)
{
    try {
        QString folder = m_folder;
        QStringList positional;
        bool options = true;
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString& a = arguments.at(i);
            if (options && a == u"--"_s) {
                options = false;
            } else if (options && (a == u"-h"_s || a == u"--help"_s)) {
                m_out << usage();
                m_out.flush();
                return kOk;
            } else if (options && a == u"--folder"_s) {
                if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                    throw BadArguments{u"--folder needs a folder"_s};
                folder = arguments.at(++i);
            } else if (options && a.startsWith(u"--folder="_s)) {
                folder = a.mid(9);
                if (folder.isEmpty())
                    throw BadArguments{u"--folder needs a folder"_s};
            } else if (options && a.size() > 1 && a.startsWith(u'-')) {
                throw BadArguments{u"unknown option %1"_s.arg(a)};
            } else {
                positional.append(a);
            }
        }
        if (positional.isEmpty())
            throw BadArguments{u"no command given"_s};
        const QString command = positional.takeFirst();
        if (command == u"create-tables"_s) {
            if (!positional.isEmpty())
                throw BadArguments{u"create-tables takes no arguments"_s};
            createTables(folder);
        } else if (command == u"add-user"_s) {
            if (positional.size() > 2)
                throw BadArguments{u"add-user takes LOGIN and GROUP only: the password is read from standard "
                                   "input, never from the command line"_s};
            if (positional.size() < 2)
                throw BadArguments{u"add-user needs LOGIN and GROUP"_s};
            addUser(folder, positional.at(0), positional.at(1));
        } else if (command == u"copy"_s) {
            if (positional.size() != 1)
                throw BadArguments{u"copy needs one SOURCE, the embedded gai.sqlite to copy from"_s};
            copy(folder, positional.at(0));
        } else {
            throw BadArguments{u"unknown command %1"_s.arg(command)};
        }
        m_out.flush();
        return kOk;
    } catch (const BadArguments& e) {
        m_err << u"gai-admin: "_s << e.message << u"\nTry gai-admin --help for the commands.\n"_s;
        m_err.flush();
        return kBadArguments;
    } catch (const Failure& e) {
        m_err << u"gai-admin: "_s << e.message << u'\n';
    } catch (const db::Error& e) {
        m_err << u"gai-admin: "_s << e.message() << u'\n';
    }
    m_out.flush();
    m_err.flush();
    return kFailed;
}

void AdminTool::createTables(const QString& folder)
{
    db::Session session;
    const db::Connection& c = openAlias(session, folder);
    // The server gets its missing tables when connecting already; an existing embedded file
    // only here.
    db::schema::createMissingTables(c.database(), c.dialect, u"Database: %1"_s.arg(c.description));
    m_out << u"The tables UsersU and Questions are ready in %1.\n"_s.arg(c.description);
}

void AdminTool::addUser(const QString& folder, const QString& login, const QString& group)
{
    const db::schema::Table& users = db::schema::usersTable();
    const int loginSize = users.columns.at(users.indexOf(u"NameU"_s)).size;
    if (login.isEmpty())
        throw BadArguments{u"the login is empty"_s};
    if (db::schema::cutToSize(login, loginSize) != login)
        throw BadArguments{u"the login is longer than %1 characters"_s.arg(loginSize)};
    if (group != u"1"_s && group != u"2"_s && group != u"3"_s && group != u"4"_s)
        throw BadArguments{u"GROUP must be 1, 2, 3 or 4, not %1"_s.arg(group)};

    db::Session session;
    const db::Connection& c = openAlias(session, folder);
    db::Query user;
    user.setSession(&session);
    user.setRequestLive(true);
    user.addSql(u"SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU = :login"_s);
    user.setParam(u"login"_s, login);
    user.open();
    if (user.recordCount() > 0)
        throw Failure{u"a user with login %1 exists already in %2"_s.arg(login, c.description)};

    const PasswordInput input = m_readPassword(login);
    if (!input.error.isEmpty())
        throw Failure{input.error};
    if (input.password.isEmpty())
        throw Failure{u"the password is empty"_s};

    user.append();
    user.setFieldText(u"NameU"_s, login);
    user.setFieldText(u"PassU"_s, db::passwords::hash(input.password));
    user.setFieldText(u"GroupU"_s, group);
    user.post();
    m_out << u"Added user %1 (group %2) to %3.\n"_s.arg(login, group, c.description);
}

void AdminTool::copy(const QString& folder, const QString& source)
{
    const QFileInfo sourceInfo(source);
    const QString file =
        sourceInfo.isDir() ? QDir(source).filePath(db::Session::embeddedFileName()) : sourceInfo.filePath();
    const QString nativeFile = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    if (!QFileInfo(file).isFile())
        throw Failure{u"no embedded database to copy from at %1"_s.arg(nativeFile)};

    db::Session session;
    const db::Connection& target = openAlias(session, folder);
    if (target.dialect == db::Dialect::Sqlite &&
        QFileInfo(file).canonicalFilePath() ==
            QFileInfo(QDir(folder).filePath(db::Session::embeddedFileName())).canonicalFilePath())
        throw Failure{u"%1 is the database to copy into itself"_s.arg(nativeFile)};
    QSqlDatabase to = target.database();
    db::schema::createMissingTables(to, target.dialect, u"Database: %1"_s.arg(target.description));

    const Source from(file);
    if (!from.error().isEmpty())
        throw Failure{u"Cannot open %1: %2"_s.arg(nativeFile, from.error())};
    QStringList missing;
    for (const db::schema::Table* table : db::schema::missingTables(from.database(), db::Dialect::Sqlite))
        missing.append(table->name);
    if (!missing.isEmpty())
        throw Failure{u"%1 has no table %2"_s.arg(nativeFile, missing.join(u" and "_s))};

    const qint64 users = rowCount(to, db::schema::usersTable());
    const qint64 questions = rowCount(to, db::schema::questionsTable());
    if (users != 0 || questions != 0)
        throw Failure{u"%1 already holds %2 users and %3 questions: copy only into empty tables"_s.arg(
            target.description, QString::number(users), QString::number(questions))};

    if (!to.transaction())
        throw Failure{engineText(to.lastError())};
    int cut = 0;
    qint64 copied[2] = {0, 0};
    try {
        copied[0] = copyTable(from.database(), to, db::schema::usersTable(), cut);
        copied[1] = copyTable(from.database(), to, db::schema::questionsTable(), cut);
        if (!to.commit())
            throw Failure{engineText(to.lastError())};
    } catch (...) {
        to.rollback();
        throw;
    }
    m_out << u"Copied %1 users and %2 questions from %3 to %4.\n"_s.arg(
        QString::number(copied[0]), QString::number(copied[1]), nativeFile, target.description);
    if (cut > 0)
        m_out << u"Texts longer than their column, cut to its size: %1.\n"_s.arg(cut);
}

} // namespace admin
