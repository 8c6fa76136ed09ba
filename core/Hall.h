#pragma once

#include "core/RunningExams.h"
#include "db/Session.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

// The examiner's hall: every exam running now on every workstation, and those that ended a short
// while ago with their verdict, as the database keeps them (core/RunningExams.h), and the watch
// that tells when to read them again.
namespace core::hall {

// A workstation not heard of for this long is marked silent: killed, cut off, or its examinee
// gone.
inline constexpr qint64 kSilentSeconds = 150;
// How long an exam that ended stays in the hall with its verdict.
inline constexpr qint64 kFinishedSeconds = 10 * 60;

struct FinishedExam {
    qint64 id = 0;
    QString login;
    QString workstation;
    QString mode;
    QString ticket;
    std::optional<bool> passed;
    bool interrupted = false;
    int questions = 0;
    int rightAnswers = 0;
    QDateTime finishedAt; // UTC
};

struct Hall {
    QList<running::RunningExam> running; // the oldest first
    QList<FinishedExam> finished;        // the newest first
};

// What the hall shows at `now`.
Hall read(const db::Connection& connection, const QDateTime& now = QDateTime::currentDateTimeUtc());

bool isSilent(const running::RunningExam& exam, const QDateTime& now);

// Time left of a running ticket exam as its workstation last told it, in seconds from `now`; none
// for the exam over every question.
std::optional<qint64> secondsLeft(const running::RunningExam& exam, const QDateTime& now);

// Says when the hall has changed. On the server it listens for the notification every change sends
// (db/RunningSchema.h), subscribing again whenever the connection was opened again; on the embedded
// file, which has none, it looks at a few numbers every half second, which costs the file next to
// nothing. Either way it looks now and then, so that an exam going silent shows too.
class Watch : public QObject {
    Q_OBJECT
public:
    explicit Watch(const db::Connection& connection, QObject* parent = nullptr);
    ~Watch() override;

    // How often it looks for itself; exists for tests and the benchmark.
    static constexpr int kEmbeddedPollMs = 500;
    static constexpr int kServerPollMs = 5000;

signals:
    void changed();

private:
    void look();
    void subscribe();
    void notified(const QString& name);

    db::Connection m_connection;
    QTimer m_timer;
    QString m_seen; // the numbers the embedded file showed last
    int m_looks = 0;
    int m_subscribedAt = -1; // the connection's opening the subscription belongs to
};

} // namespace core::hall
