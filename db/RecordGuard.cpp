/*
 * Builds the SQL that makes exam records append-only: a table of voids, and triggers that refuse
 * changes to the record tables in either engine. The functions only return text and touch no
 * database; the caller runs the list in its order. One list of tables drives the triggers, and one
 * message is embedded in the refusals. The attempts and answers tables have to exist before the
 * triggers can be created on them.
 */
#include "db/RecordGuard.h"

#include "db/RecordsSchema.h"
#include "db/SqlToolkit.h"

using namespace Qt::StringLiterals;

namespace db::records {

namespace {

QStringList guardedTables()
{
    return {attemptsTable(), answersTable(), voidsTable()};
}

} // namespace

QString voidsTable()
{
    return u"AttemptVoids"_s;
}

QStringList voidColumns()
{
    return {u"AttemptID"_s, u"VoidedAt"_s, u"VoidedBy"_s, u"Reason"_s};
}

QString guardMessage()
{
    return u"exam records are kept as they were written: an attempt is voided, never changed or deleted"_s;
}

QStringList guardStatements(Dialect dialect)
{
    const bool pg = dialect == Dialect::Postgres;
    // Goes first because the loop below puts triggers on this table too. With AttemptID as the
    // primary key, a second void of the same attempt fails.
    QStringList statements{
        u"CREATE TABLE IF NOT EXISTS %1 (\"AttemptID\" %2 PRIMARY KEY REFERENCES %3 (\"ID\"), \"VoidedAt\" TEXT NOT "
        "NULL, \"VoidedBy\" TEXT NOT NULL, \"Reason\" TEXT NOT NULL CHECK (length(\"Reason\") > 0))"_s.arg(
            sql::quoteIdentifier(voidsTable()), pg ? u"BIGINT"_s : u"INTEGER"_s, sql::quoteIdentifier(attemptsTable())),
    };
    if (pg) {
        // As a refused right: the program words it as one.
        statements.append(
            u"CREATE OR REPLACE FUNCTION gai_records_kept() RETURNS trigger LANGUAGE plpgsql AS $body$ "
            "BEGIN RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege', MESSAGE = %1; END $body$"_s.arg(
                sql::quoteLiteral(guardMessage())));
    }
    for (const QString& table : guardedTables()) {
        const QString name = sql::quoteIdentifier(table + u"_kept"_s);
        const QString quoted = sql::quoteIdentifier(table);
        if (pg) {
            statements.append(u"CREATE OR REPLACE TRIGGER %1 BEFORE UPDATE OR DELETE ON %2 FOR EACH ROW EXECUTE "
                              "FUNCTION gai_records_kept()"_s.arg(name, quoted));
            // TRUNCATE fires no row triggers, so the trigger above would let it through.
            statements.append(
                u"CREATE OR REPLACE TRIGGER %1 BEFORE TRUNCATE ON %2 FOR EACH STATEMENT EXECUTE "
                "FUNCTION gai_records_kept()"_s.arg(sql::quoteIdentifier(table + u"_kept_whole"_s), quoted));
        } else {
            // An SQLite trigger names a single event, so each table gets two, such as
            // AttemptVoids_kept_update and AttemptVoids_kept_delete. ABORT undoes the refused
            // statement but leaves the transaction open.
            for (const QString& event : {u"UPDATE"_s, u"DELETE"_s})
                statements.append(
                    u"CREATE TRIGGER IF NOT EXISTS %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, %4); END"_s.arg(
                        sql::quoteIdentifier(table + u"_kept_"_s + event.toLower()), event, quoted,
                        sql::quoteLiteral(guardMessage())));
        }
    }
    return statements;
}

} // namespace db::records
