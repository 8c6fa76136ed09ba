#pragma once

#include "core/FileOperation.h"
#include "formats/CsvFile.h"
#include "formats/Problems.h"
#include "formats/TicketRows.h"

#include <QList>
#include <QSet>
#include <QString>

class QSqlDatabase;

namespace db {
struct Connection;
}

// Questions of the ticket exam on their way from a file into the ticket bank (db/TicketSchema.h):
// where they may go, and how they are written.
namespace core {

class ImportPreview;

// The places (formats::tickets::place) taken in the ticket bank already.
QSet<qint64> ticketPlacesIn(const QSqlDatabase& database);

// Checks where the rows go: a ticket's number given twice, or taken in the database already (named
// `description` in messages); and each block (5 numbers of one ticket in one group) the rows put
// questions in must have all its numbers, counting those in the database, for the exam draws
// only complete blocks. Rows whose place is not known (0) are passed over.
void checkTicketPlaces(const QList<formats::tickets::Row>& rows, const QSet<qint64>& taken, const QString& description,
                       formats::Problems& problems);
// Its two halves. The first: a ticket's number given twice, or taken; returns the rows whose places
// are known and free, in file order.
QList<const formats::tickets::Row*> checkPlacesFree(const QList<formats::tickets::Row>& rows, const QSet<qint64>& taken,
                                                    const QString& description, formats::Problems& problems);
// The second: each block these rows put questions in must have all its numbers, counting those
// `taken`.
void checkBlocksWhole(const QList<const formats::tickets::Row*>& rows, const QSet<qint64>& taken,
                      formats::Problems& problems);

// What was written, for the summary.
struct TicketsWritten {
    qint64 questions = 0;
    qint64 tickets = 0;
    qint64 pictures = 0; // questions with a picture
};

// Writes every row as a question of the ticket bank, with a key of the engine or, `withKeys`, the
// key its question holds (checked by the caller), its picture stored once however many questions
// show it, in the caller's transaction. A failing statement is an OperationError naming the row.
// With a preview, the rows go there (each with its picture's bytes) and nothing is written.
TicketsWritten writeTicketRows(const db::Connection& connection, const QList<formats::tickets::Row>& rows,
                               Progress& progress, bool withKeys = false, ImportPreview* preview = nullptr);

// import-tickets: a spreadsheet's CSV file (columns Ticket, Number, Question, Answer1..Answer5,
// RightAnswer, Picture, Comment and an optional ID), each row placed by its ticket and number,
// with its picture from a folder.
struct TicketImport {
    QString file;
    QString pictureFolder; // where the Picture column names files
    formats::csv::Encoding encoding = formats::csv::Encoding::Detect;
    bool append = false;              // without it, the ticket bank must be empty
    char delimiter = 0;               // 0: the header row's
    ImportPreview* preview = nullptr; // check all, write nothing, and tell there what would be written
    ChoiceNames names{};              // how the refusals name `append`
};

struct TicketsImported {
    TicketsWritten written;
    qint64 pictureFiles = 0; // the different files read
    bool withKeys = false;   // the keys of the file were kept
};

// Reads and checks the whole file and its pictures, then writes in one transaction. The file's
// keys (ID) are kept when the ticket bank was empty and every row has one, each a positive whole
// number, none twice. Refused (ImportRefused) with every problem found; OperationError when the
// file or the folder cannot be read or the tables are not empty (without `append`).
TicketsImported importTickets(const db::Connection& connection, const TicketImport& import, Progress& progress);

} // namespace core
