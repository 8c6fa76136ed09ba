#include "core/PasswordHashing.h"

#include "core/Language.h"
#include "db/Passwords.h"

#include <QFuture>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <exception>

using namespace Qt::StringLiterals;

namespace core {

namespace {

// How often the calling thread looks at the hashing while it waits.
constexpr unsigned long kPollMs = 20;

// Waits for the work and hands over its first failure as it was thrown.
void waitFor(QFuture<QString>& work)
{
    try {
        work.waitForFinished();
    } catch (const QUnhandledException& e) {
        if (e.exception())
            std::rethrow_exception(e.exception());
        throw;
    }
}

} // namespace

QStringList hashPasswords(const QStringList& passwords, Progress& progress, int threads)
{
    QThreadPool pool;
    pool.setMaxThreadCount(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()));
    progress.begin(Tr::tr("Hashing passwords"), passwords.size());
    QFuture<QString> work =
        QtConcurrent::mapped(&pool, passwords, [](const QString& password) { return db::passwords::hash(password); });
    try {
        while (!work.isFinished()) {
            progress.update(work.progressValue());
            QThread::msleep(kPollMs);
        }
        waitFor(work);
    } catch (...) {
        // The hashing reads `passwords`: it must have stopped before they go.
        work.cancel();
        pool.waitForDone();
        throw;
    }
    progress.update(passwords.size());
    progress.finish();
    return work.results();
}

} // namespace core
