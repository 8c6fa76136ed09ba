/*
 * Rebuilds the older table layout with raw SQL and fills it, on PostgreSQL or SQLite. turnBack has
 * to run before addTicketQuestion, which inserts into the QuestionDetails table made there. Both
 * send their statements through run, which ends the process at the first failure, so neither
 * reports a status.
 */
#include "VersionThree.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace versionthree {

namespace {

void run(const QSqlDatabase& database, const QString& sql, const QVariantList& values = {})
{
    // The server prepares no schema statements: those run as they are.
    QSqlQuery q(database);
    bool ok = values.isEmpty() ? q.exec(sql) : q.prepare(sql);
    // Positions count from 0 in the order of the question marks; a failed prepare skips the loop
    // and keeps its error for the message below.
    for (int i = 0; ok && i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (ok && !values.isEmpty())
        ok = q.exec();
    if (!ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// In Qt 6 a QVariant holding a null QString is not itself null, so a typed null is built to store
// NULL. An empty but non-null string stays an empty text.
QVariant text(const QString& value)
{
    return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}

} // namespace

void turnBack(const QSqlDatabase& database, bool postgres)
{
    run(database, u"DROP TABLE \"TicketQuestions\""_s);
    run(database, u"DROP TABLE \"TicketPictures\""_s);
    run(database, u"CREATE TABLE \"QuestionDetails\" (\"QuestionID\" %1 PRIMARY KEY, "
                  "\"Ticket\" INTEGER NOT NULL CHECK (\"Ticket\" >= 1), "
                  "\"Number\" INTEGER NOT NULL CHECK (\"Number\" BETWEEN 1 AND 20), "
                  "\"Answer5\" %2, \"Picture\" %3, \"Comment\" TEXT, UNIQUE (\"Ticket\", \"Number\"))"_s.arg(
                      postgres ? u"BIGINT"_s : u"INTEGER"_s, postgres ? u"VARCHAR(255)"_s : u"TEXT"_s,
                      postgres ? u"BYTEA"_s : u"BLOB"_s));
    // A PostgreSQL trigger must call a function, while SQLite takes the statements in the trigger
    // itself.
    if (postgres) {
        run(database, u"CREATE OR REPLACE FUNCTION gai_details_follow_delete() RETURNS trigger LANGUAGE plpgsql "
                      "AS $body$ BEGIN DELETE FROM \"QuestionDetails\" WHERE \"QuestionID\" = OLD.\"ID\"; "
                      "RETURN NULL; END $body$"_s);
        run(database, u"CREATE OR REPLACE TRIGGER \"QuestionDetails_follow_delete\" AFTER DELETE ON \"Questions\" "
                      "FOR EACH ROW EXECUTE FUNCTION gai_details_follow_delete()"_s);
        run(database, u"UPDATE \"gai_schema_version\" SET \"version\" = 3"_s);
    } else {
        run(database, u"CREATE TRIGGER \"QuestionDetails_follow_delete\" AFTER DELETE ON \"Questions\" "
                      "BEGIN DELETE FROM \"QuestionDetails\" WHERE \"QuestionID\" = OLD.\"ID\"; END"_s);
        run(database, u"PRAGMA user_version = 3"_s);
    }
}

void addTicketQuestion(const QSqlDatabase& database, const TicketQuestion& q)
{
    // value() gives a null string past the end of the list: with three answers, Answer4 here and
    // Answer5 below become NULL.
    run(database,
        u"INSERT INTO \"Questions\" (\"ID\", \"Question\", \"Answer1\", \"Answer2\", \"Answer3\", \"Answer4\", "
        "\"RightAnswer\") VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
        {q.id, q.text, text(q.answers.value(0)), text(q.answers.value(1)), text(q.answers.value(2)),
         text(q.answers.value(3)), q.rightAnswer});
    // A Number outside 1 to 20, or a Ticket and Number pair already taken, breaks the table's
    // constraints and ends the process.
    run(database,
        u"INSERT INTO \"QuestionDetails\" (\"QuestionID\", \"Ticket\", \"Number\", \"Answer5\", \"Picture\", "
        "\"Comment\") VALUES (?, ?, ?, ?, ?, ?)"_s,
        {q.id, q.ticket, q.number, text(q.answers.value(4)),
         q.picture.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(q.picture), text(q.comment)});
}

} // namespace versionthree
