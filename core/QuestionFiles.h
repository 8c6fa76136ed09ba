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

enum class BankFormat { Csv, Moodle };

struct QuestionImport {
    QString file;
    BankFormat format = BankFormat::Csv;
    formats::csv::Encoding encoding = formats::csv::Encoding::Detect; // CSV only
    bool append = false;    // add to the questions there; without it the table must be empty
    bool asIs = false;      // store RightAnswer as written, even when it is not 1 to 4
    bool skipUnfit = false; // Moodle XML: pass over (and list) questions the exam cannot ask
    int ticket = 0;         // Moodle XML: place the questions in this ticket, as its numbers 1, 2, ...
};

struct QuestionsImported {
    qint64 questions = 0;
    bool withKeys = false; // the keys of the file were kept
    // With a ticket: the questions with a picture, kept. Without: the pictures left out.
    qint64 pictures = 0;
    QStringList skipped; // the questions passed over, "origin: reason"
};

// Imports every question of the file or none. A CSV file is checked and written as it is read, in
// one transaction; keys from the file are kept when the table was empty and every question has
// one. Refused (ImportRefused) with every problem found; OperationError when the file cannot be
// read or the table is not empty (without `append`).
QuestionsImported importQuestions(const db::Connection& connection, const QuestionImport& import, Progress& progress);

struct QuestionExport {
    QString file;
    BankFormat format = BankFormat::Csv;
    char delimiter = ';'; // CSV only
};

// Writes every question of the table to the file, which is replaced only once it is whole. Returns
// the questions written; OperationError when the table cannot be read or the file written, or a
// question cannot be carried by Moodle XML.
qint64 exportQuestions(const db::Connection& connection, const QuestionExport& exported, Progress& progress);

} // namespace core
