/*
 * Copies the recorded attempts with their answers, and the question details, from an SQLite
 * database into another one, keeping the keys. Both public functions refuse a target table that
 * holds rows, return without copying when the source lacks the table, and leave reading and
 * inserting to copyRows(). No transaction is started here: rows written before a Failure stay
 * unless the caller has one open and rolls it back.
 */
#include "admin/RecordsCopy.h"

#include "admin/Command.h"
#include "db/QuestionDetails.h"
#include "db/RecordsSchema.h"
#include "db/Schema.h"
#include "db/SqlToolkit.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <functional>

using namespace Qt::StringLiterals;
using db::sql::engineText;
using db::sql::quoteIdentifier;

namespace admin {

namespace {

// Binds one row read from the source to the insert into the copy, column by column.
using RowBinder = std::function<void(const QSqlQuery& read, QSqlQuery& write)>;

// Copies the columns `names` of `table` row by row in `order`, each bound as it was read unless
// `bind` says otherwise.
qint64 copyRows(const QSqlDatabase& from, const QSqlDatabase& to, const QString& table, const QStringList& names,
                const QString& order, const RowBinder& bind = {})
{
    QStringList columns;
    for (const QString& name : names)
        columns.append(quoteIdentifier(name));
    QSqlQuery read(from);
    read.setForwardOnly(true);
    // `order` goes into the statement as it is, so callers must pass quoted names. The insert
    // below lists the same columns, so position c means the same in both.
    if (!read.exec(u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(columns.join(u", "_s), quoteIdentifier(table), order)))
        throw Failure{u"Cannot read table %1: %2"_s.arg(table, engineText(read))};
    QSqlQuery write(to);
    if (!write.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoteIdentifier(table), columns.join(u", "_s),
                                                                QStringList(columns.size(), u"?"_s).join(u", "_s))))
        throw Failure{engineText(write)};
    qint64 rows = 0;
    while (read.next()) {
        // The one prepared insert serves each row, so a binder has to bind every column each time,
        // nulls included.
        if (bind) {
            bind(read, write);
        } else {
            for (int c = 0; c < names.size(); ++c)
                write.bindValue(c, read.value(c));
        }
        // A failure names the row by its first selected column.
        if (!write.exec())
            throw Failure{
                u"Cannot copy row %1 of table %2: %3"_s.arg(read.value(0).toString(), table, engineText(write))};
        ++rows;
    }
    // next() also returns false on a read error; without this test a broken read would pass for a
    // complete copy.
    if (read.lastError().isValid())
        throw Failure{u"Cannot read table %1: %2"_s.arg(table, engineText(read))};
    return rows;
}

// How many rows `table` of the copy holds already.
qint64 rowsIn(const QSqlDatabase& to, const QString& table)
{
    QSqlQuery q = db::sql::exec(to, u"SELECT COUNT(*) FROM "_s + quoteIdentifier(table));
    return q.next() ? q.value(0).toLongLong() : 0;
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
    // Going through `names` keeps the program's column order, whatever order the file's table has.
    // Case is ignored, as SQLite does for column names.
    for (const QString& name : names) {
        if (present.contains(name, Qt::CaseInsensitive))
            result.append(name);
    }
    return result;
}

} // namespace

RecordsCopied copyRecords(const QSqlDatabase& from, const QSqlDatabase& to, db::Dialect dialect)
{
    const QString attempts = db::records::attemptsTable();
    const QString answers = db::records::answersTable();
    // Asked before the source is looked at, so a filled target is refused even when there is
    // nothing to copy.
    if (const qint64 held = rowsIn(to, attempts); held != 0)
        throw Failure{u"the database already holds %1 recorded attempts: copy only into empty tables"_s.arg(held)};
    RecordsCopied copied;
    if (!db::sql::tableExists(from, db::Dialect::Sqlite, attempts) ||
        !db::sql::tableExists(from, db::Dialect::Sqlite, answers))
        return copied;
    // Attempts go first, so no answer is written ahead of the attempt its AttemptID names.
    copied.attempts =
        copyRows(from, to, attempts, presentColumns(from, attempts, db::records::attemptColumns()), u"\"ID\""_s);
    copied.answers = copyRows(from, to, answers, presentColumns(from, answers, db::records::answerColumns()),
                              u"\"AttemptID\", \"Position\""_s);
    // Keys written by hand: the server's generator goes on after the highest.
    if (dialect == db::Dialect::Postgres && copied.attempts > 0) {
        // After copying keys up to 41 the next generated one is 42. pg_get_serial_sequence() reads
        // its first argument as an identifier, so the name stays quoted inside the literal to keep
        // its case. With no rows MAX would be null, hence the test above.
        db::sql::exec(to, u"SELECT setval(pg_get_serial_sequence('%1', 'ID'), (SELECT MAX(\"ID\") FROM %1))"_s.arg(
                              quoteIdentifier(attempts)));
    }
    return copied;
}

// Answers that had to be shortened are added to `cut`, which is not reset here: the caller sets
// its start value.
qint64 copyQuestionDetails(const QSqlDatabase& from, const QSqlDatabase& to, int& cut)
{
    const QString table = db::details::table();
    if (const qint64 held = rowsIn(to, table); held != 0)
        throw Failure{u"the database already holds %1 rows of %2: copy only into empty tables"_s.arg(held).arg(table)};
    if (!db::sql::tableExists(from, db::Dialect::Sqlite, table))
        return 0;
    const QStringList columns = db::details::columns();
    return copyRows(
        from, to, table, columns, quoteIdentifier(columns.at(db::details::QuestionID)),
        [&cut](const QSqlQuery& read, QSqlQuery& write) {
            // The enum values are positions in columns(), so they serve for reading and binding.
            // SQLite types belong to values, not columns, so the conversion makes sure that
            // integers are bound; a null would become 0.
            for (const int c : {db::details::QuestionID, db::details::Ticket, db::details::Number})
                write.bindValue(c, read.value(c).toLongLong());
            // The embedded engine keeps any length; the server's column holds what the
            // program's does.
            const QVariant answer5 = read.value(db::details::Answer5);
            // A null is bound with its type, so the driver knows what kind of column it is for,
            // and stays distinct from an empty text.
            if (answer5.isNull()) {
                write.bindValue(db::details::Answer5, QVariant(QMetaType::fromType<QString>()));
            } else {
                const QString text = answer5.toString();
                const QString stored = db::schema::cutToSize(text, db::details::kAnswerSize);
                // cutToSize() changes the length only when it cuts, so comparing sizes counts each
                // shortened answer once.
                cut += stored.size() != text.size() ? 1 : 0;
                write.bindValue(db::details::Answer5, stored);
            }
            // Bound as bytes whatever type the source value has, so the picture is not sent as
            // text.
            const QVariant picture = read.value(db::details::Picture);
            write.bindValue(db::details::Picture, picture.isNull() ? QVariant(QMetaType::fromType<QByteArray>())
                                                                   : QVariant(picture.toByteArray()));
            const QVariant comment = read.value(db::details::Comment);
            write.bindValue(db::details::Comment,
                            comment.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(comment.toString()));
        });
}

} // namespace admin
