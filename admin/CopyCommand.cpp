/*
 * Copies the rows of an embedded SQLite file into the alias's database, reading through a separate
 * read-only connection. copy first settles which file is meant, opens the target and creates its
 * missing tables, then makes sure the source has its tables and the target holds no users or
 * questions. Only after that does it open one transaction, in which users, questions, question
 * details and exam records are copied in turn. The report is printed once the commit is done.
 */
#include "admin/Command.h"
#include "admin/RecordsCopy.h"
#include "db/Errors.h"
#include "db/Schema.h"
#include "db/SchemaSql.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

using namespace Qt::StringLiterals;
using db::sql::engineText;
using db::sql::quoteIdentifier;

// copy: an embedded database's users and questions (with the ticket exam's details) into the
// database of the alias, typically a server that takes over from a single workstation.
namespace admin {

namespace {

qint64 rowCount(const QSqlDatabase& database, const db::schema::Table& table)
{
    QSqlQuery q = db::sql::exec(database, u"SELECT COUNT(*) FROM "_s + quoteIdentifier(table.name));
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The embedded database to copy from, opened for reading only.
class Source {
public:
    // A failed open is kept in m_error instead of thrown: the destructor would not run after a
    // throw, and the connection name would stay registered. The name is fixed, so only one Source
    // may exist at a time.
    explicit Source(const QString& file) : m_name(u"gai-admin-source"_s)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(file);
        // Has to be set before open() to take effect. Read-only also means that SQLite does not
        // create a file that is absent.
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (!db.open())
            m_error = engineText(db.lastError());
    }
    ~Source()
    {
        // The false keeps Qt from reopening the connection just to close it. The temporary handle
        // is gone at the end of this statement, as removeDatabase() needs no handle or query left
        // on the connection.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would remove the same connection name a second time.
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    QString error() const { return m_error; }
    // Callers must let go of the handle, and of queries made on it, before the Source is
    // destroyed.
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    QString m_error;
};

// Copies one table row by row, keys included, so the rows keep their order and identity.
// Returns the rows copied; `cut` counts texts longer than their column.
qint64 copyTable(const QSqlDatabase& from, const QSqlDatabase& to, const db::schema::Table& table, int& cut)
{
    // One column list serves both SELECT and INSERT, so index c means the same column when reading
    // and when binding.
    QStringList columns;
    for (const db::schema::Column& c : table.columns)
        columns.append(quoteIdentifier(c.name));
    const QString key = quoteIdentifier(table.columns.at(db::schema::kKeyColumn).name);

    // Checked first: the embedded engine reads a quoted name it does not know as a text literal.
    const QSqlRecord record = from.record(table.name);
    for (const db::schema::Column& c : table.columns) {
        if (record.indexOf(c.name) < 0)
            throw Failure{u"Cannot read table %1: it has no column %2"_s.arg(table.name, c.name)};
    }
    QSqlQuery read(from);
    // Set before exec(), it lets the driver drop rows already read instead of caching the whole
    // table.
    read.setForwardOnly(true);
    if (!read.exec(u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(columns.join(u", "_s), quoteIdentifier(table.name), key)))
        throw Failure{u"Cannot read table %1: %2"_s.arg(table.name, engineText(read))};
    QSqlQuery write(to);
    // Prepared once and run for each row. Three columns give the placeholders "?, ?, ?".
    if (!write.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoteIdentifier(table.name), columns.join(u", "_s),
                                                                QStringList(columns.size(), u"?"_s).join(u", "_s))))
        throw Failure{engineText(write)};

    qint64 rows = 0;
    while (read.next()) {
        for (int c = 0; c < table.columns.size(); ++c) {
            const db::schema::Column& column = table.columns.at(c);
            const QVariant value = read.value(c);
            if (column.type == db::schema::ColumnType::Integer) {
                // A null number is written as 0, unlike a null text, which stays null.
                write.bindValue(c, value.toLongLong());
            } else if (value.isNull()) {
                // A typed null keeps "no text" distinct from an empty text.
                write.bindValue(c, QVariant(QMetaType::fromType<QString>()));
            } else {
                const QString text = value.toString();
                const QString stored = db::schema::cutToSize(text, column.size);
                // Counts texts, not characters: a row with two texts cut adds 2, however much each
                // one lost.
                if (stored.size() != text.size())
                    ++cut;
                write.bindValue(c, stored);
            }
        }
        if (!write.exec())
            throw Failure{
                u"Cannot copy row %1 of table %2: %3"_s.arg(read.value(0).toString(), table.name, engineText(write))};
        ++rows;
    }
    // next() returns false on an error as well as at the end; without this test a read that broke
    // off would pass for a shorter table.
    if (read.lastError().isValid())
        throw Failure{u"Cannot read table %1: %2"_s.arg(table.name, engineText(read))};
    return rows;
}

void copy(CommandContext& context)
{
    if (context.arguments.size() != 1)
        throw BadArguments{u"copy needs one SOURCE, the embedded gai.sqlite to copy from"_s};
    const QString& source = context.arguments.at(0);
    const QString& folder = context.folder;
    // SOURCE may be a folder, in which case the embedded file name is added to it.
    const QFileInfo sourceInfo(source);
    const QString file =
        sourceInfo.isDir() ? QDir(source).filePath(db::Session::embeddedFileName()) : sourceInfo.filePath();
    const QString nativeFile = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    if (!QFileInfo(file).isFile())
        throw Failure{u"no embedded database to copy from at %1"_s.arg(nativeFile)};

    db::Session session;
    const db::Connection& target = openAlias(session, folder);
    // Canonical paths see through links and "..", so the same file is recognised under another
    // spelling. The source is known to exist here, so its canonical path is not empty and cannot
    // match that of an absent target.
    if (target.dialect == db::Dialect::Sqlite &&
        QFileInfo(file).canonicalFilePath() ==
            QFileInfo(QDir(folder).filePath(db::Session::embeddedFileName())).canonicalFilePath())
        throw Failure{u"%1 is the database to copy into itself"_s.arg(nativeFile)};
    QSqlDatabase to = target.database();
    // Comes before the row counts, which need both tables to be there, and stays outside the
    // transaction below.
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
    // Rows are copied with their keys, so rows already present could clash with them.
    if (users != 0 || questions != 0)
        throw Failure{u"%1 already holds %2 users and %3 questions: copy only into empty tables"_s.arg(
            target.description, QString::number(users), QString::number(questions))};

    // Spans all four copying steps, so they are committed together or not at all.
    db::sql::Transaction transaction(to);
    int cut = 0;
    const qint64 copiedUsers = copyTable(from.database(), to, db::schema::usersTable(), cut);
    const qint64 copiedQuestions = copyTable(from.database(), to, db::schema::questionsTable(), cut);
    const qint64 details = copyQuestionDetails(from.database(), to, cut);
    const RecordsCopied records = copyRecords(from.database(), to, target.dialect);
    // Committed before anything is printed, so the counts reported are those of stored rows.
    transaction.commit();
    context.out << u"Copied %1 users and %2 questions from %3 to %4.\n"_s.arg(
        QString::number(copiedUsers), QString::number(copiedQuestions), nativeFile, target.description);
    if (details > 0)
        context.out << u"Copied the ticket places of %1 questions, with their pictures.\n"_s.arg(details);
    if (records.attempts > 0)
        context.out << u"Copied %1 recorded attempts with %2 answers.\n"_s.arg(records.attempts).arg(records.answers);
    if (cut > 0)
        context.out << u"Texts longer than their column, cut to its size: %1.\n"_s.arg(cut);
}

} // namespace

Command copyCommand()
{
    // With no options of its own, the command is refused by AdminTool::run if it is given one such
    // as --format; --folder is still accepted.
    return {u"copy"_s,
            u"copy SOURCE"_s,
            u"copy the users, questions (with their ticket places and pictures) and\n"
            "exam records of an embedded gai.sqlite (the file, or a folder holding\n"
            "it) into the database; its tables must be empty"_s,
            {},
            copy};
}

} // namespace admin
