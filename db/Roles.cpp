#include "db/Roles.h"

#include "db/RecordGuard.h"
#include "db/RecordsSchema.h"
#include "db/RunningSchema.h"
#include "db/Schema.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"

using namespace Qt::StringLiterals;

namespace db::roles {

namespace {

QString q(const QString& name)
{
    return sql::quoteIdentifier(name);
}

QString sequenceOf(const QString& table)
{
    // A generated key's sequence, found by the server: its name is the server's to choose.
    return u"pg_get_serial_sequence(%1, 'ID')"_s.arg(sql::quoteLiteral(q(table)));
}

// GRANT on a sequence by its name, which only the server knows: through a statement it makes.
QString grantOnSequence(const QString& rights, const QString& table, const QString& role)
{
    return u"DO $grant$ BEGIN EXECUTE format('GRANT %1 ON SEQUENCE %s TO %I', %2, %3); END $grant$"_s.arg(
        rights, sequenceOf(table), sql::quoteLiteral(role));
}

} // namespace

Text roleNameProblem(const QString& role)
{
    if (role.isEmpty())
        return Text(QT_TRANSLATE_NOOP("db", "the role's name is empty"));
    if (role.size() > 63)
        return Text(QT_TRANSLATE_NOOP("db", "a role's name is at most 63 characters long"));
    for (const QChar c : role) {
        if (c.unicode() < 0x20 || c == u'"')
            return Text(QT_TRANSLATE_NOOP("db", "a role's name holds no control characters and no double quotes"));
    }
    return {};
}

QStringList grantStatements(const QString& role, Kind kind)
{
    const QString r = q(role);
    const QString users = q(schema::usersTable().name);
    const QString questions = q(schema::questionsTable().name);
    const QString tickets = q(tickets::questionsTable());
    const QString pictures = q(tickets::picturesTable());
    const QString attempts = q(records::attemptsTable());
    const QString answers = q(records::answersTable());
    const QString voids = q(records::voidsTable());
    const QString version = q(records::versionTable());
    const QString running = q(running::examsTable());
    const QString runningAnswers = q(running::answersTable());
    const QString all =
        QStringList{users, questions, tickets, pictures, attempts, answers, voids, version, running, runningAnswers}
            .join(u", "_s);

    QStringList statements{
        // Exactly what follows, whatever it had before.
        u"REVOKE ALL ON %1 FROM %2"_s.arg(all, r),
        u"REVOKE UPDATE (\"TriesU\", \"BestU\") ON %1 FROM %2"_s.arg(users, r),
        u"DO $grant$ BEGIN EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', current_schema(), %1); END $grant$"_s.arg(
            sql::quoteLiteral(role)),
        // Reading what every workstation reads: the sign-in, the exam, the records it checks.
        u"GRANT SELECT ON %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 TO %11"_s
            .arg(users, questions, tickets, pictures, attempts, answers, voids, version, running)
            .arg(runningAnswers, r),
        // Exam records are added, never changed.
        u"GRANT INSERT ON %1, %2 TO %3"_s.arg(attempts, answers, r),
        u"GRANT INSERT, UPDATE, DELETE ON %1, %2 TO %3"_s.arg(running, runningAnswers, r),
    };
    if (kind == Kind::Station) {
        statements.append(u"GRANT UPDATE (\"TriesU\", \"BestU\") ON %1 TO %2"_s.arg(users, r));
        for (const QString& table : {records::attemptsTable(), running::examsTable()})
            statements.append(grantOnSequence(u"USAGE"_s, table, role));
    } else {
        statements.append(
            u"GRANT INSERT, UPDATE, DELETE ON %1, %2, %3, %4 TO %5"_s.arg(users, questions, tickets, pictures, r));
        // Keys written by hand move the generator past them (the question editor shows the key).
        for (const QString& table :
             {schema::usersTable().name, schema::questionsTable().name, tickets::questionsTable(),
              tickets::picturesTable(), records::attemptsTable(), running::examsTable()})
            statements.append(grantOnSequence(u"USAGE, SELECT, UPDATE"_s, table, role));
    }
    return statements;
}

} // namespace db::roles
