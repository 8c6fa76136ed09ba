#include "core/DatabaseCopy.h"

#include "core/Language.h"
#include "db/RecordsSchema.h"
#include "db/Schema.h"
#include "db/SchemaSql.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <functional>

using namespace Qt::StringLiterals;
using db::sql::engineText;
using db::sql::quoteIdentifier;

namespace core {

namespace {

// The embedded database to copy from, opened for reading only.
class Source {
public:
    explicit Source(const QString& file) : m_name(u"gai-copy-source"_s)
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

// Binds one row read from the source to the insert into the copy, column by column.
using RowBinder = std::function<void(const QSqlQuery& read, QSqlQuery& write)>;

// Copies the columns `names` of `table` row by row in `order`, each bound as it was read unless
// `bind` says otherwise.
qint64 copyRows(const QSqlDatabase& from, const QSqlDatabase& to, const QString& table, const QStringList& names,
                const QString& order, const QString& condition, const RowBinder& bind = {})
{
    QStringList columns;
    for (const QString& name : names)
        columns.append(quoteIdentifier(name));
    QSqlQuery read(from);
    read.setForwardOnly(true);
    const QString where = condition.isEmpty() ? QString() : u" WHERE "_s + condition;
    if (!read.exec(
            u"SELECT %1 FROM %2%3 ORDER BY %4"_s.arg(columns.join(u", "_s), quoteIdentifier(table), where, order)))
        throw OperationError(Tr::tr("Cannot read table %1: %2").arg(table, engineText(read)));
    QSqlQuery write(to);
    if (!write.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoteIdentifier(table), columns.join(u", "_s),
                                                                QStringList(columns.size(), u"?"_s).join(u", "_s))))
        throw OperationError(engineText(write));
    qint64 rows = 0;
    while (read.next()) {
        if (bind) {
            bind(read, write);
        } else {
            for (int c = 0; c < names.size(); ++c)
                write.bindValue(c, read.value(c));
        }
        if (!write.exec())
            throw OperationError(
                Tr::tr("Cannot copy row %1 of table %2: %3").arg(read.value(0).toString(), table, engineText(write)));
        ++rows;
    }
    if (read.lastError().isValid())
        throw OperationError(Tr::tr("Cannot read table %1: %2").arg(table, engineText(read)));
    return rows;
}

// A text as the copy's column holds it: the embedded engine keeps any length, the server's column
// what the program's does. NULL stays NULL.
QVariant cutText(const QVariant& value, int size, int& cut)
{
    if (value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    const QString text = value.toString();
    const QString stored = db::schema::cutToSize(text, size);
    cut += stored.size() != text.size() ? 1 : 0;
    return stored;
}

// Copies one table of the program row by row, keys included, so the rows keep their order and
// identity.
qint64 copyTable(const QSqlDatabase& from, const QSqlDatabase& to, const db::schema::Table& table, int& cut,
                 const QString& condition = {})
{
    // Checked first: the embedded engine reads a quoted name it does not know as a text literal.
    const QSqlRecord record = from.record(table.name);
    QStringList names;
    for (const db::schema::Column& c : table.columns) {
        if (record.indexOf(c.name) < 0)
            throw OperationError(Tr::tr("Cannot read table %1: it has no column %2").arg(table.name, c.name));
        names.append(c.name);
    }
    return copyRows(from, to, table.name, names, quoteIdentifier(table.columns.at(db::schema::kKeyColumn).name),
                    condition, [&](const QSqlQuery& read, QSqlQuery& write) {
                        for (int c = 0; c < table.columns.size(); ++c) {
                            const db::schema::Column& column = table.columns.at(c);
                            if (column.type == db::schema::ColumnType::Integer)
                                write.bindValue(c, read.value(c).toLongLong());
                            else
                                write.bindValue(c, cutText(read.value(c), column.size, cut));
                        }
                    });
}

// The columns of `names` the embedded file's table has: a file of an older program lacks the later
// ones, which then take their defaults.
QStringList presentColumns(const QSqlDatabase& sqlite, const QString& table, const QStringList& names)
{
    QSqlQuery q = db::sql::exec(sqlite, u"SELECT name FROM pragma_table_info(?)"_s, {table});
    QStringList present;
    while (q.next())
        present.append(q.value(0).toString());
    QStringList result;
    for (const QString& name : names) {
        if (present.contains(name, Qt::CaseInsensitive))
            result.append(name);
    }
    return result;
}

// Keys written by hand: the server's generator goes on after the highest.
void keepGeneratorAhead(const QSqlDatabase& to, db::Dialect dialect, const QString& table)
{
    if (dialect == db::Dialect::Postgres)
        db::sql::exec(to, u"SELECT setval(pg_get_serial_sequence('%1', 'ID'), (SELECT MAX(\"ID\") FROM %1))"_s.arg(
                              quoteIdentifier(table)));
}

// The exam records, keys and links kept. A source from before the records has none to copy.
void copyRecords(const QSqlDatabase& from, const QSqlDatabase& to, db::Dialect dialect, DatabaseCopied& copied)
{
    const QString attempts = db::records::attemptsTable();
    const QString answers = db::records::answersTable();
    if (const qint64 held = db::sql::countRows(to, attempts); held != 0)
        throw OperationError(
            Tr::tr("the database already holds %n recorded attempt(s): copy only into empty tables", nullptr, held));
    if (!db::sql::tableExists(from, db::Dialect::Sqlite, attempts) ||
        !db::sql::tableExists(from, db::Dialect::Sqlite, answers))
        return;
    copied.attempts =
        copyRows(from, to, attempts, presentColumns(from, attempts, db::records::attemptColumns()), u"\"ID\""_s, {});
    copied.answers = copyRows(from, to, answers, presentColumns(from, answers, db::records::answerColumns()),
                              u"\"AttemptID\", \"Position\""_s, {});
    if (copied.attempts > 0)
        keepGeneratorAhead(to, dialect, attempts);
}

// The ticket bank with its pictures, keys kept. A source of version 3 keeps it in the question
// table with details beside it: those questions come over into the ticket bank (and are left out of
// the question table's copy). A source from before the ticket exam has none.
qint64 copyTicketBank(const QSqlDatabase& from, const QSqlDatabase& to, db::Dialect dialect, int& cut)
{
    const QString questions = db::tickets::questionsTable();
    const QString pictures = db::tickets::picturesTable();
    if (const qint64 held = db::sql::countRows(to, questions); held != 0)
        throw OperationError(
            Tr::tr("the database already holds %n question(s) of the ticket bank: copy only into empty tables", nullptr,
                   held));
    if (db::tickets::hasQuestionDetails(from, db::Dialect::Sqlite))
        return db::tickets::copyQuestionDetails(from, to, dialect, {});
    if (!db::sql::tableExists(from, db::Dialect::Sqlite, questions))
        return 0;
    const qint64 images = copyRows(from, to, pictures, {u"ID"_s, u"Digest"_s, u"Bytes"_s}, u"\"ID\""_s, {});
    if (images > 0)
        keepGeneratorAhead(to, dialect, pictures);
    const QStringList columns = db::tickets::columns();
    const qint64 copied =
        copyRows(from, to, questions, columns, u"\"ID\""_s, {}, [&cut](const QSqlQuery& read, QSqlQuery& write) {
            namespace t = db::tickets;
            for (int c = 0; c < t::ColumnCount; ++c) {
                const QVariant value = read.value(c);
                if (c == t::Question || (c >= t::Answer1 && c <= t::Answer5))
                    write.bindValue(c, cutText(value, t::kTextSize, cut));
                else if (c == t::Comment)
                    write.bindValue(c, cutText(value, t::kCommentSize, cut));
                else
                    write.bindValue(c, value.isNull() ? QVariant(QMetaType::fromType<qlonglong>())
                                                      : QVariant(value.toLongLong()));
            }
        });
    if (copied > 0)
        keepGeneratorAhead(to, dialect, questions);
    return copied;
}

} // namespace

DatabaseCopied copyDatabase(const db::Connection& target, const QString& source)
{
    const QFileInfo sourceInfo(source);
    const QString file =
        sourceInfo.isDir() ? QDir(source).filePath(db::Session::embeddedFileName()) : sourceInfo.filePath();
    DatabaseCopied copied;
    copied.source = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    if (!QFileInfo(file).isFile())
        throw OperationError(Tr::tr("no embedded database to copy from at %1").arg(copied.source));

    QSqlDatabase to = target.database();
    if (target.dialect == db::Dialect::Sqlite &&
        QFileInfo(file).canonicalFilePath() == QFileInfo(to.databaseName()).canonicalFilePath())
        throw OperationError(Tr::tr("%1 is the database to copy into itself").arg(copied.source));
    db::schema::createMissingTables(to, target.dialect, target.context());

    const Source from(file);
    if (!from.error().isEmpty())
        throw OperationError(Tr::tr("Cannot open %1: %2").arg(copied.source, from.error()));
    QStringList missing;
    for (const db::schema::Table* table : db::schema::missingTables(from.database(), db::Dialect::Sqlite))
        missing.append(table->name);
    if (!missing.isEmpty())
        throw OperationError(Tr::tr("%1 has no table %2").arg(copied.source, missing.join(Tr::tr(" and "))));

    const qint64 users = db::sql::countRows(to, db::schema::usersTable().name);
    const qint64 questions = db::sql::countRows(to, db::schema::questionsTable().name);
    if (users != 0 || questions != 0)
        throw OperationError(Tr::tr("%1 already holds %2 and %3: copy only into empty tables")
                                 .arg(target.description.translated(), Tr::tr("%n user(s)", nullptr, users),
                                      Tr::tr("%n question(s)", nullptr, questions)));

    db::sql::Transaction transaction(to);
    copied.users = copyTable(from.database(), to, db::schema::usersTable(), copied.cut);
    // Version 3's ticket questions go into the ticket bank, not the question table.
    const bool details = db::tickets::hasQuestionDetails(from.database(), db::Dialect::Sqlite);
    copied.questions = copyTable(from.database(), to, db::schema::questionsTable(), copied.cut,
                                 details ? u"NOT "_s + db::tickets::detailsKeys() : QString());
    copied.tickets = copyTicketBank(from.database(), to, target.dialect, copied.cut);
    copyRecords(from.database(), to, target.dialect, copied);
    transaction.commit();
    return copied;
}

} // namespace core
