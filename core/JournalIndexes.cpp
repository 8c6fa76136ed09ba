#include "core/JournalIndexes.h"

#include "db/Reconnect.h"
#include "db/RecordsSchema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core::journalindexes {

namespace {

using db::sql::quoteIdentifier;

struct Index {
    QString name;
    QStringList columns;
};

const QList<Index>& indexes()
{
    static const QList<Index> list{
        // Newest first by finish time and ID, the journal's order and its page key; the reports
        // count a period from the same entries without reading the rows.
        {u"Attempts_Journal"_s, {u"FinishedAt"_s, u"ID"_s, u"Mode"_s, u"Passed"_s, u"RightAnswers"_s, u"Questions"_s}},
        // One login's attempts in the journal's order: read a page at a time like the whole journal
        // rather than all of them sorted, however many one login has.
        {u"Attempts_Login"_s, {u"NameU"_s, u"FinishedAt"_s, u"ID"_s}},
        {u"Attempts_Workstation"_s, {u"Workstation"_s, u"FinishedAt"_s, u"ID"_s}},
        {u"Attempts_ModeVerdict"_s, {u"Mode"_s, u"Passed"_s, u"FinishedAt"_s, u"ID"_s}},
    };
    return list;
}

bool indexExists(const db::Connection& connection, const QString& name)
{
    QSqlQuery q =
        db::sql::exec(connection.database(),
                      connection.dialect == db::Dialect::Postgres
                          ? u"SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?"_s
                          : u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"_s,
                      {name}, db::LockedError::Operation::Read);
    return q.next() && q.value(0).toLongLong() > 0;
}

} // namespace

QStringList names()
{
    QStringList list;
    for (const Index& index : indexes())
        list.append(index.name);
    return list;
}

QStringList ensure(const db::Connection& connection)
{
    // Asked first, so a database that has them is never locked for a moment by a statement that
    // would find it has nothing to do.
    QList<const Index*> missing;
    db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Reading the exam records")), [&] {
        missing.clear();
        for (const Index& index : indexes()) {
            if (!indexExists(connection, index.name))
                missing.append(&index);
        }
    });
    if (missing.isEmpty())
        return {};
    QStringList made;
    db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Adding the indexes of the exam journal")), [&] {
        made.clear();
        db::sql::Transaction transaction(connection.database());
        for (const Index* index : std::as_const(missing)) {
            QStringList columns;
            for (const QString& column : index->columns)
                columns.append(quoteIdentifier(column));
            db::sql::exec(
                connection.database(),
                u"CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)"_s.arg(
                    quoteIdentifier(index->name), quoteIdentifier(db::records::attemptsTable()), columns.join(u", "_s)),
                {}, db::LockedError::Operation::Save);
            made.append(index->name);
        }
        transaction.commit();
    });
    return made;
}

} // namespace core::journalindexes
