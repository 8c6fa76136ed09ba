// Figure 5: the sign-in's lookup of the typed login among 1 000 and 1 000 000 users, and apart
// from it the password check, which is slow on purpose.
#include "Fixture.h"
#include "RawSqlite.h"
#include "db/Passwords.h"
#include "db/Query.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QString kSignIn = u"SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU = :login"_s;

// Closing, rebuilding the text, binding and reopening all sit inside the timed loop, so a pass
// measures one whole lookup on a dataset object that is reused.
void SignInLookup_Dataset(benchmark::State& state)
{
    bench::FixtureSession fixture(state.range(0));
    // Half the bank size, so 500 for 1 000 users and 500 000 for 1 000 000; found once, before
    // timing starts.
    const QString login = bench::loginOf(fixture, state.range(0) / 2);
    db::Query q;
    q.setObjectName(u"Query1"_s);
    q.setSession(&fixture.session());
    q.setRequestLive(true);
    for (auto _ : state) {
        q.close();
        q.clearSql();
        q.addSql(kSignIn);
        q.setParam(u"login"_s, login);
        q.open();
        if (q.recordCount() != 1)
            state.SkipWithError("the login should match one row");
        q.moveTo(1);
        // Reading each field as text counts the conversion in; DoNotOptimize keeps the compiler
        // from dropping the unused strings.
        for (int c = 0; c < q.fieldCount(); ++c) {
            QString text = q.fieldText(c);
            benchmark::DoNotOptimize(text);
        }
    }
}
BENCHMARK(SignInLookup_Dataset)->Arg(1'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// Argon2id at the program's strength, against a hash from the fixture.
void SignInVerify_Argon2id(benchmark::State& state)
{
    // Must stay equal to the ID written into the SELECT below, since passwordOf(id) has to give
    // the password behind that row's hash.
    const qint64 id = 7;
    const bench::FixtureSession fixture(1'000);
    bench::RawDatabase db(fixture.file().toStdString());
    bench::RawStatement s(db.handle(), "SELECT \"PassU\" FROM \"UsersU\" WHERE \"ID\" = 7");
    if (!s.step())
        throw std::runtime_error("fixture user missing");
    // SQLite owns the column's buffer only until the statement steps again or is finalized;
    // fromUtf8 makes a copy that outlasts it.
    const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.handle(), 0)));
    db::passwords::setStrength(db::passwords::Strength::Interactive);
    for (auto _ : state) {
        if (!db::passwords::verify(stored, bench::passwordOf(id)))
            state.SkipWithError("the fixture password should verify");
    }
}
BENCHMARK(SignInVerify_Argon2id)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
