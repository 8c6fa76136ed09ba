// Records a month of demo exams in a demo folder's database, so the examiner's desk has a journal
// and reports to show: a few exams a day by the demo accounts on three workstations, over every
// question of the question table and, once the ticket bank holds tickets, ticket exams too. They
// go through the program's own recording of an exam (core::recordAttempt), with the times of the
// days they stand for. A database that has exam records already is left as it is.
//
// Usage: gai-demo-exams FOLDER

#include "core/AttemptRecord.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/RecordsSchema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDays = 30;
const QStringList kLogins{u"ivanov"_s, u"staff"_s, u"editor"_s, u"admin"_s};

struct Question {
    qint64 id = 0;
    QString text;
    int right = 1;
    int options = 4;
};

QList<Question> questions(const QSqlDatabase& database, bool tickets)
{
    QSqlQuery q = db::sql::exec(
        database, tickets ? u"SELECT \"ID\", \"Question\", \"RightAnswer\", (CASE WHEN \"Answer5\" IS NOT NULL THEN 5 "
                            "WHEN \"Answer4\" IS NOT NULL THEN 4 WHEN \"Answer3\" IS NOT NULL THEN 3 ELSE 2 END) "
                            "FROM \"TicketQuestions\" WHERE \"Ticket\" = 1 ORDER BY \"Number\""_s
                          : u"SELECT \"ID\", \"Question\", \"RightAnswer\", 4 FROM \"Questions\" ORDER BY \"ID\""_s);
    QList<Question> list;
    while (q.next())
        list.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()});
    return list;
}

// The same sequence on every run: the demo looks the same wherever it is made.
unsigned next(unsigned& state)
{
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
}

core::Attempt exam(const QList<Question>& asked, bool tickets, const QDateTime& end, unsigned& state)
{
    core::Attempt a = core::startAttempt();
    a.finishedAt = end;
    a.startedAt = end.addSecs(-60 * int(8 + next(state) % 12));
    a.workstation = u"КАБИНЕТ-%1"_s.arg(1 + next(state) % 3);
    int mistakes = 0;
    for (const Question& q : asked) {
        const bool right = next(state) % 100 < (tickets ? 93u : 80u);
        const int chosen = right ? q.right : 1 + (q.right % q.options);
        mistakes += right ? 0 : 1;
        a.answers.append({q.id, q.text, chosen, QString::number(q.right), right, false});
    }
    if (tickets) {
        a.mode = QString::fromLatin1(db::records::kModeTickets);
        a.ticket = u"1,1,1,1"_s;
        a.passed = mistakes <= 1;
        a.mainQuestions = int(asked.size());
    }
    return a;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: gai-demo-exams FOLDER\n");
        return 2;
    }
    try {
        db::Session session;
        const db::Connection& connection = db::openOfficeDatabase(session, args.at(1));
        const QSqlDatabase database = connection.database();
        if (db::sql::countRows(database, db::records::attemptsTable()) > 0) {
            std::printf("gai-demo-exams: %s has exam records already; left as it is\n", qPrintable(args.at(1)));
            return 0;
        }
        const QList<Question> all = questions(database, false);
        const QList<Question> tickets = questions(database, true);
        unsigned state = 20270104u;
        int recorded = 0;
        const QDate today = QDate::currentDate();
        for (int day = kDays; day >= 1; --day) {
            const int exams = 1 + int(next(state) % 5);
            for (int i = 0; i < exams; ++i) {
                const QString login = kLogins.at(next(state) % kLogins.size());
                db::Query user;
                user.setSession(&session);
                user.setRequestLive(true);
                user.addSql(u"SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU = :login"_s);
                user.setParam(u"login"_s, login);
                user.open();
                if (user.isEmpty())
                    continue;
                const bool ticketExam = !tickets.isEmpty() && next(state) % 3 != 0;
                const QDateTime end(today.addDays(-day), QTime(9 + 2 * i, int(next(state) % 60)));
                core::recordAttempt(user, connection, exam(ticketExam ? tickets : all, ticketExam, end, state));
                ++recorded;
            }
        }
        std::printf("gai-demo-exams: %d exams of the last %d days recorded in %s\n", recorded, kDays,
                    qPrintable(args.at(1)));
        return 0;
    } catch (const db::Error& e) {
        std::fprintf(stderr, "gai-demo-exams: %s\n", e.what());
        return 1;
    }
}
