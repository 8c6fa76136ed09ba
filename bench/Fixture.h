#pragma once

#include "db/Session.h"

#include <QString>
#include <memory>

// The benchmark databases: one folder per size, each holding gai.sqlite with that many questions
// and that many users. They live under $GAI_BENCH_DATA (bench/run points it into its build
// folder), never in the repository.
namespace bench {

QString dataRoot();
QString fixtureFolder(qint64 rows);

// Makes the fixture of this size unless one with the current schema and contents is there.
// Returns true when it had to be made.
bool ensureFixture(qint64 rows);

// The password of a fixture user; each user's row holds its Argon2id hash.
QString passwordOf(qint64 id);

class FixtureSession;
// The login of the fixture user with this key.
QString loginOf(const FixtureSession& fixture, qint64 id);

// A session of its own with alias "GAI" on a fixture folder, connected.
class FixtureSession {
public:
    explicit FixtureSession(qint64 rows);
    ~FixtureSession();
    db::Session& session() { return *m_session; }
    QString file() const;

private:
    QString m_folder;
    std::unique_ptr<db::Session> m_session;
};

} // namespace bench
