// The end of an exam of 100 questions as the exam window records it (the user's counters, the
// attempt and its 100 answers in one transaction), against the counter update alone that the end
// of an exam was before the records. Both commit durably, so the figures are wall clock.
#include "core/AttemptRecord.h"
#include "db/Convert.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Session.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int kQuestions = 100;

// A fresh embedded database with one examinee, signed in: the user's row open as the login
// dialog holds it.
class Examinee {
public:
    Examinee()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        db::registerAlias(m_session, u"GAI"_s, m_dir.path(), u"PARADOX"_s);
        QSqlQuery q(connection().database());
        if (!q.exec(u"INSERT INTO \"UsersU\" (\"NameU\", \"PassU\", \"GroupU\", \"DostupU\") VALUES "
                    "('ученик', 'x', '3', '-1')"_s))
            throw std::runtime_error("fixture user");
        m_user.setSession(&m_session);
        m_user.setRequestLive(true);
        m_user.addSql(u"SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU = :login"_s);
        m_user.setParam(u"login"_s, u"ученик"_s);
        m_user.open();
    }
    const db::Connection& connection() { return m_session.connection(u"GAI"_s); }
    db::Query& user() { return m_user; }

private:
    QTemporaryDir m_dir;
    db::Session m_session;
    db::Query m_user;
};

core::Attempt exam()
{
    core::Attempt attempt = core::startAttempt();
    for (int i = 0; i < kQuestions; ++i)
        attempt.answers.append({i + 1,
                                u"Вопрос %1: кто имеет преимущество при проезде нерегулируемого перекрёстка?"_s.arg(i),
                                1 + i % 4, u"2"_s, i % 4 == 1});
    attempt.finishedAt = attempt.startedAt;
    return attempt;
}

// The baseline: the user's row read afresh and its two counters posted through the dataset, nothing
// else; the end of an exam before the records.
void ExamEnd_CountersOnly(benchmark::State& state)
{
    namespace users = db::schema::users;
    Examinee examinee;
    db::Query& user = examinee.user();
    for (auto _ : state) {
        user.refreshRecord();
        const int tries = db::convert::toInt(user.fieldText(users::TriesU));
        const int best = db::convert::toInt(user.fieldText(users::BestU));
        user.edit();
        user.setFieldText(users::TriesU, db::convert::fromInt(tries + 1));
        if (best < 25)
            user.setFieldText(users::BestU, db::convert::fromInt(25));
        user.post();
    }
}
BENCHMARK(ExamEnd_CountersOnly)->UseRealTime()->Unit(benchmark::kMicrosecond);

void ExamEnd_WithRecord(benchmark::State& state)
{
    Examinee examinee;
    core::Attempt attempt = exam();
    const QString key = attempt.key;
    qint64 serial = 0;
    for (auto _ : state) {
        attempt.key = key + QString::number(++serial); // each exam has a key of its own
        core::recordAttempt(examinee.user(), examinee.connection(), attempt);
    }
}
BENCHMARK(ExamEnd_WithRecord)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
