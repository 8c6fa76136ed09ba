#pragma once

#include "core/FileOperation.h"
#include "formats/CsvFile.h"

#include <QString>
#include <QStringList>

namespace db {
struct Connection;
}

// The question bank as a spreadsheet's CSV file or as Moodle XML, in and out.
namespace core {

class ImportPreview;

struct QuestionImport {
    QString file;
    BankFormat format = BankFormat::Csv;
    formats::csv::Encoding encoding = formats::csv::Encoding::Detect; // CSV only
    bool append = false;              // add to the questions there; without it the table must be empty
    bool asIs = false;                // store RightAnswer as written, even when it is not 1 to 4
    bool skipUnfit = false;           // Moodle XML: pass over (and list) questions the exam cannot ask
    int ticket = 0;                   // Moodle XML: place the questions in this ticket, as its numbers 1, 2, ...
    char delimiter = 0;               // CSV only; 0: the header row's
    ImportPreview* preview = nullptr; // check all, write nothing, and tell there what would be written
    ChoiceNames names{};              // how the refusals name the choices above
};

struct QuestionsImported {
    qint64 questions = 0;
    bool withKeys = false; // the keys of the file were kept
    // With a ticket: the questions with a picture, kept. Without: the questions whose pictures
    // were left out.
    qint64 pictures = 0;
    // The questions passed over (--skip-unfit), "origin: reason": those the exam cannot ask and
    // those whose texts are longer than the table holds.
    QStringList skipped;
    // The files embedded in questions that were left out, "origin: why": a file that is no
    // picture, a picture beyond a question's first.
    QStringList leftOut;
};

// Imports every question of the file or none. A CSV file is checked and written as it is read, in
// one transaction. Keys from the file (CSV: the ID column; Moodle XML: each question's idnumber)
// are kept when the table was empty and every question has one; from Moodle XML, only when every
// idnumber is a key (a positive whole number, none twice), as an LMS may number its questions its
// own way. Refused (ImportRefused) with every problem found; OperationError when the file cannot be
// read or the table is not empty (without `append`).
QuestionsImported importQuestions(const db::Connection& connection, const QuestionImport& import, Progress& progress);

// With `skipUnfit` a file may leave no question the exam can ask: such an import fails, with this
// text; empty when the import stands.
QString nothingLeftText(const QuestionImport& import, const QuestionsImported& imported);

struct QuestionExport {
    QString file;
    BankFormat format = BankFormat::Csv;
    char delimiter = ';'; // CSV only
};

struct QuestionsExported {
    qint64 questions = 0;
    // The questions of the ticket bank, which are not the question table's and not in the file.
    qint64 ticketQuestions = 0;
};

// Writes every question of the table to the file, which is replaced only once it is whole; a
// value and its absence (NULL) stay apart in both formats. OperationError when the table cannot
// be read or the file written, or a question cannot be carried by Moodle XML.
QuestionsExported exportQuestions(const db::Connection& connection, const QuestionExport& exported, Progress& progress);

} // namespace core
