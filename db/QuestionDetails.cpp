/*
 * Builds the SQL that sets up the table of question details for either engine. The statements come
 * back as a list and nothing is executed here, so the caller runs them in list order: the table
 * first, then whatever removes details along with their question.
 */
#include "db/QuestionDetails.h"

#include "db/Schema.h"
#include "db/SqlToolkit.h"

using namespace Qt::StringLiterals;

namespace db::details {

QString table()
{
    return u"QuestionDetails"_s;
}

QStringList columns()
{
    // The order must match the Column enum, whose values serve as positions in this list.
    return {u"QuestionID"_s, u"Ticket"_s, u"Number"_s, u"Answer5"_s, u"Picture"_s, u"Comment"_s};
}

QStringList createStatements(Dialect dialect)
{
    const bool pg = dialect == Dialect::Postgres;
    const QString details = sql::quoteIdentifier(table());
    const QString questions = sql::quoteIdentifier(schema::questionsTable().name);
    // Each arg() call fills the lowest placeholders still open, so the calls must stay in this
    // order: %1 and %2, then %3, then %4 and %5.
    QStringList statements{
        u"CREATE TABLE IF NOT EXISTS %1 (\"QuestionID\" %2 PRIMARY KEY, "
        "\"Ticket\" INTEGER NOT NULL CHECK (\"Ticket\" >= 1), "
        "\"Number\" INTEGER NOT NULL CHECK (\"Number\" BETWEEN 1 AND %3), "
        "\"Answer5\" %4, \"Picture\" %5, \"Comment\" TEXT, UNIQUE (\"Ticket\", \"Number\"))"_s
            .arg(details, pg ? u"BIGINT"_s : u"INTEGER"_s)
            .arg(kNumbersPerTicket)
            .arg(pg ? u"VARCHAR(%1)"_s.arg(kAnswerSize) : u"TEXT"_s, pg ? u"BYTEA"_s : u"BLOB"_s),
    };
    // A trigger rather than a foreign key: the question table stays as it is (a key would keep
    // anyone from dropping or recreating it), and the embedded file runs without foreign keys.
    if (pg) {
        // The function precedes the trigger that names it. Its NULL result is ignored, because the
        // trigger fires after the delete.
        statements.append(u"CREATE OR REPLACE FUNCTION gai_details_follow_delete() RETURNS trigger LANGUAGE plpgsql "
                          "AS $body$ BEGIN DELETE FROM %1 WHERE \"QuestionID\" = OLD.\"ID\"; RETURN NULL; END "
                          "$body$"_s.arg(details));
        statements.append(u"CREATE OR REPLACE TRIGGER \"QuestionDetails_follow_delete\" AFTER DELETE ON %1 "
                          "FOR EACH ROW EXECUTE FUNCTION gai_details_follow_delete()"_s.arg(questions));
    } else {
        statements.append(u"CREATE TRIGGER IF NOT EXISTS \"QuestionDetails_follow_delete\" AFTER DELETE ON %1 "
                          "BEGIN DELETE FROM %2 WHERE \"QuestionID\" = OLD.\"ID\"; END"_s.arg(questions, details));
    }
    return statements;
}

} // namespace db::details
