// Figure 4: one press of "Ответить" on banks of 100 and 100 000 questions, through the program's
// own windows (created offscreen and never painted): the exam window's Button1Click converts the
// right option, scores the checked one, sets the running count and shows the next question.
#include "Fixture.h"
#include "RawSqlite.h"
#include "db/Query.h"
#include "forms/Program.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A fixture user who may take the exam.
qint64 examinee(const QString& file)
{
    bench::RawDatabase db(file.toStdString());
    return db.scalar("SELECT \"ID\" FROM \"UsersU\" WHERE \"DostupU\" <> '0' ORDER BY \"ID\" LIMIT 1");
}

QString loginOf(const QString& file, qint64 id)
{
    bench::RawDatabase db(file.toStdString());
    bench::RawStatement s(db.handle(), "SELECT \"NameU\" FROM \"UsersU\" WHERE \"ID\" = ?");
    s.bind(1, id);
    if (!s.step())
        throw std::runtime_error("fixture user missing");
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.handle(), 0)));
}

// The program's windows on a fixture folder, signed in as a user with exam access.
class Program {
public:
    explicit Program(qint64 rows)
    {
        const QString folder = bench::fixtureFolder(rows);
        forms::setDatabase(&m_session, folder);
        forms::createForms();
        const QString file = QDir(folder).filePath(db::Session::embeddedFileName());
        const qint64 id = examinee(file);
        // As at start-up: showing the main window opens the login dialog modally; the sign-in
        // happens inside it.
        QTimer::singleShot(0, [&] {
            Form2->Edit1->setText(loginOf(file, id));
            Form2->Edit2->setText(bench::passwordOf(id));
            Form2->Button1Click();
        });
        Form1->show();
        if (!Form1->windowTitle().contains(loginOf(file, id)))
            throw std::runtime_error("the fixture user could not sign in");
    }
    ~Program()
    {
        forms::destroyForms();
        forms::setDatabase(nullptr, {});
    }

private:
    db::Session m_session;
};

void ExamPress(benchmark::State& state)
{
    Program program(state.range(0));
    Form1->N2->trigger();
    Form3->RadioButton2->setChecked(true);
    for (auto _ : state) {
        // The press on the last question ends the exam with a message and a post; start again.
        if (Form3->Query1->recNo() == Form3->Query1->recordCount()) {
            state.PauseTiming();
            Form1->N2->trigger();
            state.ResumeTiming();
        }
        Form3->Button1Click();
    }
}
BENCHMARK(ExamPress)->Arg(100)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The same presses with each start counted in: the cost per question of whole exams. A small bank
// has its first rows read by the start, which the press alone above leaves out. Shown for comparison.
void ExamPressWithStart(benchmark::State& state)
{
    Program program(state.range(0));
    Form1->N2->trigger();
    Form3->RadioButton2->setChecked(true);
    for (auto _ : state) {
        if (Form3->Query1->recNo() == Form3->Query1->recordCount())
            Form1->N2->trigger();
        Form3->Button1Click();
    }
}
BENCHMARK(ExamPressWithStart)->Arg(100)->Arg(100'000)->Unit(benchmark::kMicrosecond);

} // namespace
