/*
 * Builds exam-record databases of a chosen size on disk and reuses one whose stamp still matches.
 * ensure() works in a sibling folder ending in .part: a db::Session creates the database, fill()
 * loads it through raw SQLite, a second session adds the journal's indexes, then the stamp is
 * written and the folder renamed. The order matters: fill() prepares INSERTs against tables that
 * must already exist, and the rename comes last so a broken build never carries the final name.
 */
#include "RecordsFixture.h"

#include "Fixture.h"
#include "RawSqlite.h"
#include "core/JournalIndexes.h"
#include "db/RecordsSchema.h"
#include "db/Session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace bench::records {

namespace {

// Raise when the generated contents change, so stale fixtures are made again.
constexpr int kContentsVersion = 2;
// A login and a workstation of the month have 100 exams in it: the journal's first page of either
// is whole in every fixture, so the figures compare the same rows read.
constexpr int kMonthLogins = 10;
constexpr int kOtherLogins = 5000;
constexpr int kWorkstations = 10;
constexpr int kTickets = 40;

std::string utc(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(Qt::ISODate).toStdString();
}

std::string login(qint64 i, int logins)
{
    return u"user%1"_s.arg(i % logins, 4, 10, QChar(u'0')).toStdString();
}

std::string workstation(qint64 i)
{
    return u"КАБИНЕТ-%1"_s.arg(1 + i % kWorkstations).toStdString();
}

QString stampOf(qint64 attempts)
{
    return u"records contents %1, attempts %2, indexes %3, schema %4"_s.arg(kContentsVersion)
        .arg(attempts)
        .arg(core::journalindexes::names().join(u','))
        .arg(db::records::kSchemaVersion);
}

QString stampFile(const QString& folder)
{
    return QDir(folder).filePath(u"fixture.stamp"_s);
}

// Attempt `i` of `count` spread evenly from `from` to `to` (seconds since the epoch), with its answers.
class Writer {
public:
    // Both statements are prepared once and reused for each row, so db must outlive the Writer.
    // The literal 20 in the Attempts INSERT has to agree with kAnswers.
    explicit Writer(RawDatabase& db)
        : m_attempt(db.handle(), "INSERT INTO Attempts (ID, AttemptKey, UserID, NameU, StartedAt, FinishedAt, "
                                 "Workstation, Questions, RightAnswers, Mode, Ticket, Passed, Interrupted) "
                                 "VALUES (?,?,?,?,?,?,?,20,?,?,?,?,0)"),
          m_answer(db.handle(), "INSERT INTO AttemptAnswers (AttemptID, Position, QuestionID, Question, Chosen, "
                                "RightAnswer, Correct, Extra) VALUES (?,?,?,?,?,?,?,0)")
    {
    }

    // Answers go in first because the attempt's row needs their count of right ones. m_id, not i,
    // is the key: i starts again at 0 for the month, while m_id runs on from 1.
    void write(qint64 i, qint64 finished, int logins)
    {
        ++m_id;
        const bool tickets = i % 3 != 0;
        const int ticket = 1 + int(i % kTickets);
        int right = 0;
        for (int position = 1; position <= kAnswers; ++position) {
            // As 7 and 9 share no factor, each run of nine positions has one wrong answer. Over 20
            // positions that makes 2 wrong, or 3 when i % 9 is 2 or 4, so right is 18 or 17 and
            // both passes and failures occur.
            const bool correct = (i + position * 7) % 9 != 0;
            right += correct ? 1 : 0;
            m_answer.bind(1, m_id);
            m_answer.bind(2, position);
            // Ticket 3, position 5 gives 305, the ID fill() stores in TicketQuestions; other
            // attempts take numbers from 1 to 800.
            const qint64 question = tickets ? ticket * 100 + position : 1 + (i + position) % 800;
            m_answer.bind(3, question);
            m_answer.bind(4, u"Вопрос %1"_s.arg(question).toStdString());
            m_answer.bind(5, correct ? 1 : 2);
            m_answer.bind(6, std::string("1"));
            m_answer.bind(7, correct ? 1 : 0);
            m_answer.step();
            m_answer.reset();
        }
        m_attempt.bind(1, m_id);
        m_attempt.bind(2, u"%1"_s.arg(m_id, 32, 16, QChar(u'0')).toStdString());
        m_attempt.bind(3, 1 + i % logins);
        m_attempt.bind(4, login(i, logins));
        m_attempt.bind(5, utc(finished - 15 * 60));
        m_attempt.bind(6, utc(finished));
        m_attempt.bind(7, workstation(i));
        m_attempt.bind(8, right);
        m_attempt.bind(9, std::string(tickets ? "TICKETS" : "ALL"));
        if (tickets) {
            m_attempt.bind(10, u"%1,%1,%1,%1"_s.arg(ticket).toStdString());
            m_attempt.bind(11, right >= 18 ? 1 : 0);
        } else {
            // SQLite keeps bound values across a reset, so without these the previous ticket
            // attempt's values would be stored again.
            sqlite3_bind_null(m_attempt.handle(), 10);
            sqlite3_bind_null(m_attempt.handle(), 11);
        }
        m_attempt.step();
        m_attempt.reset();
    }

private:
    RawStatement m_attempt;
    RawStatement m_answer;
    qint64 m_id = 0;
};

qint64 secondsOf(const QDate& date)
{
    return QDateTime(date, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

void fill(const QString& file, qint64 attempts)
{
    RawDatabase db(file.toStdString());
    db.exec("PRAGMA synchronous=OFF");
    db.exec("BEGIN");
    {
        RawStatement question(db.handle(), "INSERT INTO TicketQuestions (ID, Ticket, Number, Question, Answer1, "
                                           "Answer2, RightAnswer) VALUES (?,?,?,?,'а','б',1)");
        for (int ticket = 1; ticket <= kTickets; ++ticket) {
            for (int number = 1; number <= kAnswers; ++number) {
                question.bind(1, ticket * 100 + number);
                question.bind(2, ticket);
                question.bind(3, number);
                question.bind(4, u"Вопрос %1"_s.arg(ticket * 100 + number).toStdString());
                question.step();
                question.reset();
            }
        }
    }
    Writer writer(db);
    // The years before the month first, so keys follow time as they do in an office.
    const qint64 before = attempts - kMonthAttempts;
    const qint64 start = secondsOf(kRecordsFirst);
    const qint64 monthStart = secondsOf(kMonthFirst);
    // With no earlier attempts the loop never runs, so the division by before cannot hit zero. The
    // last time stays under 23:00 on 28 February, an hour short of the month.
    for (qint64 i = 0; i < before; ++i)
        writer.write(i, start + (monthStart - 3600 - start) * i / before, kOtherLogins);
    // The month's exams between 8 and 18 o'clock (UTC), in the same logins' range as the others.
    for (qint64 i = 0; i < kMonthAttempts; ++i) {
        // Example: i = 33 gives 1023, so day 1 with remainder 23, which is 828 seconds after 8:00:
        // 2 March, 08:13:48. Finish times rise with i, and day stays within 0 to 30.
        const qint64 day = i * 31 / kMonthAttempts;
        const qint64 within = (i * 31 % kMonthAttempts) * 36000 / kMonthAttempts;
        writer.write(i, monthStart + day * 86400 + 8 * 3600 + within, kMonthLogins);
    }
    db.exec("COMMIT");
    // Has to follow COMMIT, as SQLite refuses a checkpoint inside a write transaction; it moves
    // logged pages into the main file.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

} // namespace

QString folder(qint64 attempts)
{
    return QDir(dataRoot()).filePath(u"records-%1"_s.arg(attempts));
}

QString sampleLogin()
{
    return u"user0007"_s;
}

// Must be a value workstation() produces: attempts with i % 10 equal to 6 get it, 100 of them in
// the month, all by user0006.
QString sampleWorkstation()
{
    return u"КАБИНЕТ-7"_s;
}

bool ensure(qint64 attempts)
{
    if (attempts < kMonthAttempts)
        throw std::runtime_error("a records fixture holds at least the month's attempts");
    const QString target = folder(attempts);
    QFile stamp(stampFile(target));
    if (stamp.open(QIODevice::ReadOnly) && QString::fromUtf8(stamp.readAll()) == stampOf(attempts))
        return false;
    stamp.close();

    QDir(target).removeRecursively();
    const QString part = target + u".part"_s;
    QDir(part).removeRecursively();
    if (!QDir().mkpath(part))
        throw std::runtime_error("cannot create " + part.toStdString());
    {
        db::Session session;
        db::registerAlias(session, u"GAI"_s, part, u"PARADOX"_s);
        session.connection(u"GAI"_s);
        session.closeConnections();
    }
    fill(QDir(part).filePath(db::Session::embeddedFileName()), attempts);
    {
        // The desk makes its indexes as it does on an office's database.
        db::Session session;
        db::registerAlias(session, u"GAI"_s, part, u"PARADOX"_s);
        core::journalindexes::ensure(session.connection(u"GAI"_s));
        session.closeConnections();
    }
    // No ANALYZE: the programs never run it, so the planner works without statistics here too.
    QFile out(stampFile(part));
    if (!out.open(QIODevice::WriteOnly) || out.write(stampOf(attempts).toUtf8()) < 0)
        throw std::runtime_error("cannot write " + stampFile(part).toStdString());
    // Closed before the rename so the stamp's text is written out and the file is not held open
    // while its folder moves.
    out.close();
    if (!QDir().rename(part, target))
        throw std::runtime_error("cannot rename " + part.toStdString());
    return true;
}

} // namespace bench::records
