#pragma once

#include "db/Errors.h"
#include "formats/Problems.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// What the operations on an office's files share, whether a command or a window starts them: the
// errors they end with, the progress they report and the way they are stopped. Each operation
// takes a connection, checks everything before it writes, and writes in one transaction: it
// either does all of its work or leaves the database as it was.
namespace core {

// The formats a bank of questions moves in: a spreadsheet's CSV file, or the LMS's Moodle XML.
enum class BankFormat { Csv, Moodle };

// An operation that could not be carried out; the message says what and why. Nothing was written.
class OperationError : public db::Error {
public:
    using Error::Error;
};

// An import refused for what its file holds: every problem found, nothing written. The message
// names the file and shows the first problems; problems() holds all of them.
class ImportRefused : public OperationError {
public:
    ImportRefused(QString file, formats::Problems problems);
    const QString& file() const { return m_file; }
    const formats::Problems& problems() const { return m_problems; }

private:
    QString m_file;
    formats::Problems m_problems;
};

// How the person who starts an import names its choices, for the refusals that point to one of
// them: the command line's options by default; a window puts the captions of its boxes here.
struct ChoiceNames {
    QString append = QStringLiteral("--append");
    QString asIs = QStringLiteral("--as-is");
    QString skipUnfit = QStringLiteral("--skip-unfit");
};

// The operation was stopped on request (Progress::stopRequested); what it had written is rolled back.
class Cancelled : public OperationError {
public:
    Cancelled();
};

// Where a long operation is, told to whoever shows it: a terminal's progress line, a window's bar.
// Steps follow one another; each has a total of units. Between units the operation asks whether
// to stop, so a person can cancel it before anything is committed.
class Progress {
public:
    virtual ~Progress() = default;

    // Starts a step of `total` units ("Importing questions", 100000).
    void begin(const QString& step, qint64 total) { begun(step, total); }
    // `done` units of the step are done. Throws Cancelled when a stop was asked for.
    void update(qint64 done);
    // Ends the step.
    void finish() { finished(); }

protected:
    virtual void begun(const QString& step, qint64 total);
    virtual void advanced(qint64 done);
    virtual void finished();
    // Asked at every update.
    virtual bool stopRequested() const;
};

// A progress that shows nothing and never stops.
Progress& noProgress();

// The bytes of a file an operation reads; OperationError "cannot read FILE: why" otherwise.
QByteArray readFile(const QString& file);

// A text column's value for binding: a null string binds NULL.
QVariant textValue(const QString& text);
// A value as read, as text: NULL is a null string, apart from an empty text, so both survive an
// export and its import; a number is its decimal text.
QString textOf(const QVariant& value);

} // namespace core
