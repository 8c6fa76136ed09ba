#pragma once

#include "db/Session.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

// The exam journal of the examiner's desk: every recorded attempt, newest first, filtered, read a
// page at a time by key. A page after the last one read costs the same at the top of a million
// attempts as far down it, and nothing is read that is not shown: no OFFSET, no whole table.
namespace core::journal {

enum class Mode { Any, All, Tickets };
// A verdict belongs to ticket exams only (the exam over every question has none), so asking for
// one leaves the other mode out.
enum class Verdict { Any, Passed, Failed };

struct Filter {
    QDate from{}; // local dates, both inclusive; invalid: open
    QDate to{};
    QString login{};       // exact; empty: every login
    QString workstation{}; // exact; empty: every workstation
    Mode mode = Mode::Any;
    Verdict verdict = Verdict::Any;
};

struct Entry {
    qint64 id = 0;
    QString finishedKey; // FinishedAt as recorded: the journal's order, with the ID
    QDateTime startedAt; // UTC
    QDateTime finishedAt;
    QString login;
    QString workstation;
    QString mode; // db::records::kModeAll or kModeTickets
    QString ticket;
    int questions = 0;
    int rightAnswers = 0;
    std::optional<bool> passed;
    bool interrupted = false; // a ticket exam that never ended on its workstation, recorded as failed
    bool voided = false;      // annulled afterwards (db/RecordGuard.h): the record stays, marked
};

// The attempts matching a filter, newest first (by finish time, then by ID), page after page.
// Engine errors are DatabaseErrors; a read on a lost server connection is run again on a fresh one.
class Pages {
public:
    Pages(const db::Connection& connection, Filter filter);

    // The rows matching the filter, counted by the engine.
    qint64 count() const;
    // The next rows after those read so far, at most `limit`; fewer only at the end.
    QList<Entry> next(int limit);
    bool atEnd() const { return m_atEnd; }

    // Rows read from the engine so far. Exists for tests and benchmarks that show the journal is
    // read in pages.
    qint64 fetched() const { return m_fetched; }

private:
    db::Connection m_connection;
    Filter m_filter;
    std::optional<std::pair<QString, qint64>> m_last; // finish text and ID of the last row read
    bool m_atEnd = false;
    qint64 m_fetched = 0;
};

// The words the desk shows for an attempt's mode and outcome: "по всем вопросам", "по билетам";
// "сдан", "не сдан", "не сдан (прервано)", nothing for an exam without a verdict, and
// "аннулирована" before any of them for an attempt voided since.
QString modeText(const QString& mode);
QString verdictText(const std::optional<bool>& passed, bool interrupted = false);
QString outcomeText(const Entry& entry);

// A whole filter's rows one by one, in the journal's order, read in pages as above: for an export.
void forEachEntry(const db::Connection& connection, const Filter& filter,
                  const std::function<void(const Entry&)>& each);

} // namespace core::journal
