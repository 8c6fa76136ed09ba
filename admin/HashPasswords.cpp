/*
 * Spreads the slow hashing over a pool of threads that share one index counter, while the calling
 * thread polls the finished count and reports it. The first exception is kept and rethrown once
 * the pool is joined, so a caller gets either all hashes or an error.
 */
#include "admin/HashPasswords.h"

#include "db/Passwords.h"

#include <QThread>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace admin {

QStringList hashPasswords(const QStringList& passwords, const std::function<void(qsizetype done)>& progress,
                          int threads)
{
    const qsizetype count = passwords.size();
    std::vector<QString> hashes(static_cast<size_t>(count));
    if (threads <= 0)
        threads = std::max(1, QThread::idealThreadCount());
    // More threads than passwords would sit idle: 3 passwords on 8 cores start 3 threads, and an
    // empty list still starts one, which ends at once.
    threads = int(std::min<qsizetype>(threads, std::max<qsizetype>(count, 1)));

    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;

    auto work = [&] {
        // next++ hands each index to one thread, which writes only its own presized slot, so
        // hashes needs no lock.
        for (qsizetype i = next++; i < count && !failed; i = next++) {
            try {
                hashes[static_cast<size_t>(i)] = db::passwords::hash(passwords.at(i));
            } catch (...) {
                const std::lock_guard lock(errorLock);
                if (!error)
                    error = std::current_exception();
                failed = true;
            }
            ++done;
        }
    };
    // Every core hashes; the calling thread only reports progress meanwhile.
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(work);
    while (done < count && !failed) {
        if (progress)
            progress(done);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (std::thread& t : pool)
        t.join();
    if (error)
        std::rethrow_exception(error);
    if (progress)
        progress(count);
    return QStringList(hashes.begin(), hashes.end());
}

} // namespace admin
