#pragma once

#include "core/BankRows.h"
#include "core/FileOperation.h"
#include "core/TicketBank.h"
#include "formats/Problems.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Changes to the ticket bank (db/TicketSchema.h) one question at a time (whole tickets:
// core/BankTickets.h), as its editor in the examiner's desk makes them. A question is checked as an
// import checks the rows of a file (core/QuestionChecks.h, core/TicketImport.h), in the same words,
// and every change is written in one transaction.
//
// A change of a stored question requires its row still to hold what was read: a row another
// workstation changed or removed meanwhile is a db::ConflictError, and nothing is written. A
// connection lost on the way is opened again, and whether the change reached the database is read
// back before anything is written again.
namespace core::bankedit {

// A change refused for what the question holds or where it would go: every problem, in the
// import's words. Nothing was written.
class Refused : public OperationError {
public:
    explicit Refused(formats::Problems problems);
    const formats::Problems& problems() const { return m_problems; }

private:
    formats::Problems m_problems;
};

// A move to a place another question holds; nothing was written. `occupant` is that question.
class PlaceTaken : public Refused {
public:
    PlaceTaken(formats::Problems problems, Question occupant);
    const Question& occupant() const { return m_occupant; }

private:
    Question m_occupant;
};

// The question as the exam asks it: the options it shows, the right one and the picture, as
// tickets::loadBank() makes them.
tickets::TicketQuestion asAsked(const Question& question);

// What refuses a save of the question: its place (a ticket from 1, a number from 1 to 20) and what
// checkTicketQuestion() checks of a file's row.
void check(const Question& question, formats::Problems& problems);

// The bytes of the picture file for a question. When they cannot be one (no reader knows them,
// or they do not read whole), `problem` says why in the import's words and nothing is returned;
// a file that cannot be read is an OperationError.
QByteArray readPicture(const QString& file, QString& problem);

// A save: the question as the bank holds it now, and the blocks of its ticket that the exam
// cannot draw yet (checkBlocksWhole()'s words), which refuse an import but only warn here, as a
// ticket is filled one question at a time.
struct Saved {
    Question question;
    QStringList warnings;
};

// Writes `edited` over `original`, a question read from the bank, or adds it at its place when
// `original` is not stored. Refused when check() finds problems or the place is taken; a
// ConflictError when the row no longer holds what was read. A changed picture is checked whole and
// stored once; one that no question shows any more is removed.
Saved save(const db::Connection& connection, const Question& original, const Question& edited);

// Removes a question read from the bank (a ConflictError when the row no longer holds what was
// read). Returns the warnings of its ticket's blocks.
QStringList remove(const db::Connection& connection, const Question& original);

// Moves a question read from the bank to another place. Where a question stands there, PlaceTaken
// unless `swap`, which puts that one in the moved one's place. Refused for a place that is none;
// ConflictError as save(). Returns the question as moved and the warnings of the tickets touched.
Saved move(const db::Connection& connection, const Question& original, int ticket, int number, bool swap);

// The blocks of these tickets that hold some of their numbers but not all, in
// checkBlocksWhole()'s words.
QStringList blockWarnings(const db::Connection& connection, const QList<int>& tickets);

} // namespace core::bankedit
