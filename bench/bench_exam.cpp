// Figure 4: one press of "Ответить" on banks of 100 and 100 000 questions. The exam's own
// steps: convert the right option, take the checked one, count, show the running count, and
// move to and show the next question. Nothing is painted.
#include "Fixture.h"
#include "db/Convert.h"
#include "db/Query.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QString kQuestions = u"SELECT * FROM \":GAI:Questions.DB\""_s;

struct Exam {
    db::Query query;
    int count = 0;
    int chosen = 0;
    int right = 0;
    bool checked[4] = {false, true, false, false};
    QString question;
    QString answers[4];
    QString status;

    void start()
    {
        count = 0;
        query.close();
        query.clearSql();
        query.addSql(kQuestions);
        query.open();
        query.first();
        show();
    }

    void show()
    {
        question = query.fieldText(1);
        for (int i = 0; i < 4; ++i)
            answers[i] = query.fieldText(2 + i);
    }

    bool atLast() const { return query.recNo() == query.recordCount(); }

    void press()
    {
        right = db::convert::toInt(query.fieldText(6));
        for (int i = 0; i < 4; ++i) {
            if (checked[i])
                chosen = i + 1;
        }
        if (chosen == right)
            ++count;
        status = u"Текущие правильные ответы:"_s + QString::number(count);
        query.next();
        show();
    }
};

void ExamPress(benchmark::State& state)
{
    bench::FixtureSession fixture(state.range(0));
    Exam exam;
    exam.query.setObjectName(u"Query1"_s);
    exam.query.setSession(&fixture.session());
    exam.start();
    for (auto _ : state) {
        // The last question ends the exam with a message and a post; start another instead.
        if (exam.atLast()) {
            state.PauseTiming();
            exam.start();
            state.ResumeTiming();
        }
        exam.press();
        benchmark::DoNotOptimize(exam.status);
    }
}
BENCHMARK(ExamPress)->Arg(100)->Arg(100'000)->Unit(benchmark::kNanosecond);

} // namespace
