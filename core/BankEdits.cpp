/*
 * Saves, deletes and moves single questions of the ticket bank. Each question carries `stored`,
 * the row as it was read and empty for a new one; updates and deletes are built from it, and a
 * statement that does not change exactly one row ends in a ConflictError. Writes run in a
 * transaction under db::withReconnect(), with a second function that first looks in the bank
 * whether the interrupted write went in. After a write the tickets touched are read again for
 * warnings, which do not undo it.
 */
#include "core/BankEdits.h"

#include "core/Language.h"
#include "core/QuestionChecks.h"
#include "core/TicketImport.h"
#include "db/Errors.h"
#include "db/Reconnect.h"
#include "db/RowStatements.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"
#include "formats/Pictures.h"
#include "formats/TicketRows.h"

#include <QBitArray>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;
using db::LockedError;
using db::sql::quoteIdentifier;
using formats::Problems;
using formats::tickets::Row;
namespace columns = db::tickets;

namespace core::bankedit {

namespace {

// Where a place is taken, after "in" in the import's words.
QString inTheBank()
{
    return Tr::tr("the ticket bank");
}

// The question as a file's row, for the import's checks.
Row rowOf(const Question& question)
{
    // The row's own ticket and number stay unset here: check() and move() pass the row to
    // readPlace(), and writeQuestion() sets the two fields itself.
    Row row;
    formats::bank::Question& q = row.question;
    q.origin = placeText(question.ticket, question.number);
    q.text = question.text;
    // The file format's question has room for four answers, so the fifth goes into the row beside
    // it. A missing answer reads as an empty text.
    for (int a = 0; a < 4; ++a)
        q.answers[a] = question.answers.value(a);
    row.answer5 = question.answers.value(4);
    // Zero or less means that no right answer is chosen and becomes an empty text.
    q.right = question.rightAnswer > 0 ? QString::number(question.rightAnswer) : QString();
    row.comment = question.comment;
    row.picture = question.picture;
    return row;
}

// What the editor holds, as a person reads it: the same place, texts, right option and picture.
// An empty box and a column without a value read alike (as QString compares them).
bool sameContent(const Question& a, const Question& b)
{
    // The key and the stored row are left out on purpose: after a lost connection the editor's
    // copy of a new question has neither, yet must be recognised in the bank.
    return a.ticket == b.ticket && a.number == b.number && a.text == b.text && a.answers == b.answers &&
           a.rightAnswer == b.rightAnswer && a.comment == b.comment && a.picture == b.picture;
}

// A text column's new value: what it held while the text is the same (no value stays no value,
// an empty text stays one), otherwise the text, and no value for a box left empty.
QVariant textColumn(const QString& edited, const QVariant& stored)
{
    // A new question has an invalid `stored` and skips this. A null column with an empty box stays
    // null, while "a" cleared to an empty box becomes null below.
    if (stored.isValid() && (stored.isNull() ? QString() : stored.toString()) == edited)
        return stored;
    return edited.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(edited);
}

// Keys start above zero here; 0 stands for no picture and becomes a null of the key's type.
QVariant pictureKey(qint64 key)
{
    return key > 0 ? QVariant(key) : QVariant(QMetaType::fromType<qlonglong>());
}

// The row `edited` makes of the one read (`stored`, empty for a new question).
QVariantList rowValues(const Question& edited, const QVariantList& stored, const QVariant& picture)
{
    // For a new question this gives an invalid value, which textColumn() takes as nothing stored.
    const auto was = [&](int column) { return stored.isEmpty() ? QVariant() : stored.at(column); };
    QVariantList row(columns::ColumnCount);
    // Carried along only to keep the row complete: the statements leave the key out through
    // allBut().
    row[columns::ID] = was(columns::ID);
    row[columns::Ticket] = edited.ticket;
    row[columns::Number] = edited.number;
    row[columns::Question] = edited.text;
    // Relies on the answer columns following one another from Answer1.
    for (int a = 0; a < tickets::kMaxOptions; ++a)
        row[columns::Answer1 + a] = textColumn(edited.answers.value(a), was(columns::Answer1 + a));
    row[columns::RightAnswer] = edited.rightAnswer;
    row[columns::PictureID] = picture;
    row[columns::Comment] = textColumn(edited.comment, was(columns::Comment));
    return row;
}

// The one row of `statement` changed, or the row no longer holds what it was read with.
void changeOneRow(const QSqlDatabase& database, const db::rowsql::Statement& statement, LockedError::Operation op)
{
    // The callers run this before they commit, so a conflict leaves their transaction uncommitted.
    if (db::sql::exec(database, statement.sql, statement.values, op).numRowsAffected() != 1)
        throw db::ConflictError();
}

// The columns a statement writes, with one left out. Used for the key, which an insert gets back
// from the database and an update must not change.
QBitArray allBut(int column)
{
    QBitArray bits(columns::ColumnCount, true);
    bits.clearBit(column);
    return bits;
}

// Inserts when `original` has no stored row, otherwise updates, and returns the question's key
// either way.
qint64 writeQuestion(const db::Connection& connection, const Question& original, const Question& edited)
{
    const QSqlDatabase database = connection.database();
    db::sql::Transaction transaction(database);
    const QVariant oldPicture = original.stored.isEmpty() ? QVariant() : original.stored.at(columns::PictureID);
    // An unchanged picture keeps its key. A changed one is stored first, inside the same
    // transaction, because the row needs its key; a removed one leaves null.
    QVariant picture = oldPicture.isValid() ? oldPicture : pictureKey(0);
    if (edited.picture != original.picture)
        picture = pictureKey(edited.picture.isEmpty() ? 0 : db::tickets::storePicture(database, edited.picture));
    const QVariantList row = rowValues(edited, original.stored, picture);
    qint64 key = original.id;
    if (original.stored.isEmpty()) {
        // Another workstation may have filled the place since it was shown empty.
        Row placed = rowOf(edited);
        placed.ticket = edited.ticket;
        placed.number = edited.number;
        QSet<qint64> taken;
        // The set holds at most this one place, which is all checkPlacesFree() needs to refuse the
        // question in the import's words.
        if (rows::at(database, edited.ticket, edited.number))
            taken.insert(formats::tickets::place(edited.ticket, edited.number));
        Problems problems;
        checkPlacesFree({placed}, taken, inTheBank(), problems);
        if (!problems.isEmpty())
            throw Refused(problems);
        const db::rowsql::Statement insert = db::rowsql::insertReturningKey(rows::table(), row, allBut(columns::ID));
        QSqlQuery q = db::sql::exec(database, insert.sql, insert.values, LockedError::Operation::Save);
        if (!q.next())
            throw db::DatabaseError(db::sql::engineText(q));
        key = q.value(0).toLongLong();
    } else {
        const db::rowsql::Statement update =
            db::rowsql::updateRow(rows::table(), original.stored, row, allBut(columns::ID), connection.dialect);
        // An empty statement is skipped, since changeOneRow() would take zero changed rows for a
        // conflict.
        if (!update.sql.isEmpty())
            changeOneRow(database, update, LockedError::Operation::Save);
        // Comes after the update, when this row no longer refers to the old picture.
        if (picture != oldPicture)
            rows::dropUnshownPicture(database, oldPicture);
    }
    transaction.commit();
    return key;
}

void requireStored(const Question& question)
{
    // Deleting and moving build their statements from the stored row, so a question never read
    // from the bank stops here.
    if (question.stored.isEmpty())
        throw OperationError(Tr::tr("%1 holds no question").arg(placeText(question.ticket, question.number)));
}

} // namespace

// The base class is initialised first, so the report is made before `problems` is moved into the
// member.
Refused::Refused(Problems problems)
    : OperationError(Tr::tr("nothing was written:") + u'\n' + problems.report()), m_problems(std::move(problems))
{
}

// Carries the question found in the wanted place, so that whoever catches it need not read the
// bank again.
PlaceTaken::PlaceTaken(Problems problems, Question occupant)
    : Refused(std::move(problems)), m_occupant(std::move(occupant))
{
}

tickets::TicketQuestion asAsked(const Question& question)
{
    tickets::TicketQuestion asked;
    asked.id = question.id;
    asked.ticket = question.ticket;
    asked.number = question.number;
    asked.text = question.text;
    asked.options = tickets::optionsOf(question.answers);
    asked.rightAnswer = question.rightAnswer;
    asked.rightAnswerText = QString::number(question.rightAnswer);
    asked.picture = question.picture;
    asked.comment = question.comment;
    return asked;
}

// Collects problems and leaves it to the caller to throw. The place goes in as text, as it would
// come from a file.
void check(const Question& question, Problems& problems)
{
    Row row = rowOf(question);
    formats::tickets::readPlace(row, QString::number(question.ticket), QString::number(question.number), problems);
    checkTicketQuestion(row, problems);
}

// `problem` is overwritten on each call; bytes come back only when it ends up empty.
QByteArray readPicture(const QString& file, QString& problem)
{
    QByteArray bytes = readFile(file);
    problem = formats::pictures::problem(QFileInfo(file).fileName(), formats::pictures::check(bytes));
    if (!problem.isEmpty())
        bytes.clear();
    return bytes;
}

// All checks run before the first write and gather their problems, so one Refused names them
// together. The question returned is read back from the bank after the commit.
Saved save(const db::Connection& connection, const Question& original, const Question& edited)
{
    Problems problems;
    check(edited, problems);
    // Only a new picture is checked; one that is unchanged or removed does not block an edit of
    // the text.
    if (!edited.picture.isEmpty() && edited.picture != original.picture) {
        const QString name =
            edited.pictureFile.isEmpty() ? Tr::tr("the picture") : QFileInfo(edited.pictureFile).fileName();
        const QString why = formats::pictures::problem(name, formats::pictures::check(edited.picture));
        if (!why.isEmpty())
            problems.add(placeText(edited.ticket, edited.number), formats::tickets::pictureColumn(), why);
    }
    if (!original.stored.isEmpty() && (edited.ticket != original.ticket || edited.number != original.number))
        problems.add(placeText(edited.ticket, edited.number),
                     Tr::tr("a save keeps the question in its place; a move takes it elsewhere"));
    if (!problems.isEmpty())
        throw Refused(problems);

    const auto write = [&] { return writeQuestion(connection, original, edited); };
    // The answer was lost with the connection: the bank tells whether the question went in.
    const auto writeUnlessWritten = [&]() -> qint64 {
        const QSqlDatabase database = connection.database();
        // With no key to go by, a new question is looked up by its place. The same content there
        // counts as the lost insert; anything else goes to write(), which refuses a taken place
        // itself.
        if (original.stored.isEmpty()) {
            const std::optional<Question> there = rows::at(database, edited.ticket, edited.number);
            return there && sameContent(*there, edited) ? there->id : write();
        }
        const std::optional<Question> now = rows::withKey(database, original.id);
        // This test must come before the conflict test: once the lost update has gone in, the row
        // differs from `original.stored` and would pass for someone else's change.
        if (now && sameContent(*now, edited))
            return now->id;
        if (!now || now->stored != original.stored)
            throw db::ConflictError();
        return write();
    };
    const qint64 key = db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Saving the question")), write,
                                         writeUnlessWritten);

    Saved saved;
    // The row read back gives the question a fresh `stored`, which the next save, delete or move
    // compares against.
    const std::optional<Question> now =
        db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Reading the tickets")),
                          [&] { return rows::withKey(connection.database(), key); });
    // The save is committed by now; the question was deleted between the write and this read.
    if (!now)
        throw db::ConflictError();
    saved.question = *now;
    saved.warnings = blockWarnings(connection, {edited.ticket});
    return saved;
}

QStringList remove(const db::Connection& connection, const Question& original)
{
    requireStored(original);
    const auto erase = [&] {
        const QSqlDatabase database = connection.database();
        db::sql::Transaction transaction(database);
        // The statement is built from the whole row as read, not just its key, so a question
        // edited elsewhere meanwhile is not deleted.
        changeOneRow(database, db::rowsql::deleteRow(rows::table(), original.stored, connection.dialect),
                     LockedError::Operation::Delete);
        // Runs once the row is gone, so the deleted question no longer counts as showing the
        // picture.
        rows::dropUnshownPicture(database, original.stored.at(columns::PictureID));
        transaction.commit();
    };
    // Gone: deleted, by this workstation or another; holding what was read: deleted now.
    const auto eraseUnlessErased = [&] {
        const std::optional<Question> now = rows::withKey(connection.database(), original.id);
        if (!now)
            return;
        if (now->stored != original.stored)
            throw db::ConflictError();
        erase();
    };
    db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Deleting the question")), erase, eraseUnlessErased);
    return blockWarnings(connection, {original.ticket});
}

// Without `swap` an occupied place raises PlaceTaken; with it the two questions trade places in
// one transaction.
Saved move(const db::Connection& connection, const Question& original, int ticket, int number, bool swap)
{
    requireStored(original);
    Problems problems;
    Row target = rowOf(original);
    formats::tickets::readPlace(target, QString::number(ticket), QString::number(number), problems);
    if (!problems.isEmpty())
        throw Refused(problems);
    Saved saved;
    saved.question = original;
    // Already there: nothing is written, and the question goes back as it came, without warnings.
    if (ticket == original.ticket && number == original.number)
        return saved;

    const auto write = [&] {
        const QSqlDatabase database = connection.database();
        db::sql::Transaction transaction(database);
        const std::optional<Question> occupant = rows::at(database, ticket, number);
        if (occupant && !swap) {
            Problems taken;
            // The place is known to be taken; the check runs only to word the problem.
            checkPlacesFree({target}, {formats::tickets::place(ticket, number)}, inTheBank(), taken);
            throw PlaceTaken(taken, *occupant);
        }
        // The two trade places through a ticket no question holds: no place is ever held twice.
        const QString toPlace =
            u"UPDATE %1 SET \"Ticket\" = ?, \"Number\" = ? WHERE \"ID\" = ?"_s.arg(rows::quotedName());
        if (occupant) {
            // With 40 as the highest ticket, swapping 2/5 with 7/3 sends the occupant to 41/3, the
            // moved question to 7/3 and the occupant on to 2/5.
            QSqlQuery q = db::sql::exec(database, u"SELECT MAX(\"Ticket\") FROM %1"_s.arg(rows::quotedName()), {},
                                        LockedError::Operation::Read);
            const int spare = (q.next() ? q.value(0).toInt() : 0) + 1;
            db::sql::exec(database, toPlace, {spare, number, occupant->id}, LockedError::Operation::Save);
        }
        // Only the place differs from the stored row, so the update keeps the comparison with what
        // was read. The occupant was read in this transaction and is addressed by key alone.
        QVariantList row = original.stored;
        row[columns::Ticket] = ticket;
        row[columns::Number] = number;
        changeOneRow(
            database,
            db::rowsql::updateRow(rows::table(), original.stored, row, allBut(columns::ID), connection.dialect),
            LockedError::Operation::Save);
        if (occupant)
            db::sql::exec(database, toPlace, {original.ticket, original.number, occupant->id},
                          LockedError::Operation::Save);
        transaction.commit();
    };
    const auto writeUnlessWritten = [&] {
        const std::optional<Question> now = rows::withKey(connection.database(), original.id);
        // Looking at the moved question is enough even for a swap, since both rows change in the
        // same commit.
        if (now && now->ticket == ticket && now->number == number)
            return;
        if (!now || now->stored != original.stored)
            throw db::ConflictError();
        write();
    };
    db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Moving the question")), write, writeUnlessWritten);
    const std::optional<Question> now =
        db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Reading the tickets")),
                          [&] { return rows::withKey(connection.database(), original.id); });
    if (!now)
        throw db::ConflictError();
    saved.question = *now;
    // A move within one ticket checks it once; otherwise both the ticket that lost the question
    // and the one that gained it are checked.
    saved.warnings =
        blockWarnings(connection, original.ticket == ticket ? QList<int>{ticket} : QList<int>{original.ticket, ticket});
    return saved;
}

// Runs the import's block check on rows that hold nothing but their place, and hands its problems
// back as plain texts instead of throwing.
QStringList blockWarnings(const db::Connection& connection, const QList<int>& tickets)
{
    QList<Row> rows;
    db::withReconnect(connection, db::Text(QT_TRANSLATE_NOOP("db", "Reading the tickets")), [&] {
        // The function may run again after a reconnect; rows left from the broken attempt would be
        // counted twice.
        rows.clear();
        for (int ticket : tickets) {
            QSqlQuery q = db::sql::exec(
                connection.database(),
                u"SELECT \"Number\" FROM %1 WHERE \"Ticket\" = ? ORDER BY \"Number\""_s.arg(rows::quotedName()),
                {ticket}, LockedError::Operation::Read);
            while (q.next()) {
                Row row;
                row.ticket = ticket;
                row.number = q.value(0).toInt();
                row.question.origin = placeText(row.ticket, row.number);
                rows.append(row);
            }
        }
    });
    // The pointers are taken only now that `rows` is complete, as appending to it could move its
    // elements.
    QList<const Row*> placed;
    for (const Row& row : rows)
        placed.append(&row);
    Problems problems;
    checkBlocksWhole(placed, {}, problems);
    QStringList warnings;
    for (const formats::Problem& problem : problems.all())
        warnings.append(problem.text);
    return warnings;
}

} // namespace core::bankedit
