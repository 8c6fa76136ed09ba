// A workstation taking one ticket exam through the exam's own calls, for tst_killedexam, which
// kills it at random moments. It reports each step on stdout before it starts and once it has
// returned, one tab-separated line written at once:
//
//   BEGIN start <key>               ACK start
//   BEGIN answer <n> <correct>      ACK answer <n>        (n from 1; 0 or 1)
//   BEGIN record                    ACK record <attempt ID>
//
// Usage: gai_ticket_workstation <database folder> <login> <seed> [<pause>]
//
// Between answers it waits up to 3 ms at random, or, given a pause, that many milliseconds: an
// examinee a watcher can follow.

#include "Fixtures.h"
#include "core/AttemptRecord.h"
#include "core/RunningExams.h"
#include "core/TicketBank.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Session.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <random>

using namespace Qt::StringLiterals;

namespace {

void report(const QStringList& fields)
{
    const QByteArray line = fields.join(u'\t').toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4 && args.size() != 5) {
        std::fprintf(stderr, "usage: gai_ticket_workstation FOLDER LOGIN SEED [PAUSE_MS]\n");
        return 2;
    }
    const int pauseMs = args.size() == 5 ? args.at(4).toInt() : -1;
    std::mt19937 random(args.at(3).toUInt());
    try {
        db::Session session;
        const db::Connection& connection = db::openOfficeDatabase(session, args.at(1));
        db::Query user;
        user.setSession(&session);
        user.setRequestLive(true);
        user.addSql(fixtures::kSignIn);
        user.setParam(u"login"_s, args.at(2));
        user.open();

        core::Attempt attempt = core::startAttempt();
        attempt.mode = QString::fromLatin1(db::records::kModeTickets);
        attempt.ticket = u"1,2,1,2"_s;
        attempt.mainQuestions = core::tickets::kMainQuestions;
        core::running::RunningExam exam;
        exam.key = attempt.key;
        exam.userId = user.fieldText(db::schema::users::ID).toLongLong();
        exam.login = args.at(2);
        exam.workstation = attempt.workstation;
        exam.mode = attempt.mode;
        exam.ticket = attempt.ticket;
        exam.startedAt = attempt.startedAt;
        exam.deadline = attempt.startedAt.addSecs(30 * 60);
        exam.questions = core::tickets::kMainQuestions;
        exam.lastActivity = attempt.startedAt;
        report({u"BEGIN"_s, u"start"_s, exam.key});
        core::running::start(connection, exam);
        report({u"ACK"_s, u"start"_s});

        for (int n = 1; n <= core::tickets::kMainQuestions; ++n) {
            if (pauseMs >= 0)
                QThread::msleep(unsigned(pauseMs));
            else
                QThread::usleep(std::uniform_int_distribution<unsigned>(0, 3000)(random));
            const bool correct = std::uniform_int_distribution<int>(0, 9)(random) > 0;
            const core::AnswerRecord answer{100 + n, u"Вопрос %1"_s.arg(n), correct ? 2 : 3, u"2"_s, correct, false};
            attempt.answers.append(answer);
            exam.answered = n;
            exam.mistakes += correct ? 0 : 1;
            exam.lastActivity = QDateTime::currentDateTimeUtc();
            report({u"BEGIN"_s, u"answer"_s, QString::number(n), correct ? u"1"_s : u"0"_s});
            core::running::answer(connection, exam, n, answer);
            report({u"ACK"_s, u"answer"_s, QString::number(n)});
        }
        attempt.passed = exam.mistakes == 0;
        attempt.finishedAt = QDateTime::currentDateTimeUtc();
        report({u"BEGIN"_s, u"record"_s});
        const qint64 id = core::recordAttempt(user, connection, attempt);
        report({u"ACK"_s, u"record"_s, QString::number(id)});
    } catch (const db::Error& e) {
        std::fprintf(stderr, "gai_ticket_workstation: %s\n", e.what());
        return 1;
    }
    return 0;
}
