#pragma once

#include "core/FileOperation.h"

#include <QString>

namespace db {
struct Connection;
}

// export-tickets: the ticket bank (db/TicketSchema.h) out of the database, as it came in.
namespace core {

struct TicketExport {
    QString file;
    BankFormat format = BankFormat::Csv;
    char delimiter = ';';  // CSV only
    QString pictureFolder; // CSV only: where the pictures are written (made when missing)
};

struct TicketsExported {
    qint64 questions = 0;
    qint64 tickets = 0;
    qint64 withPicture = 0; // questions with a picture
    qint64 pictures = 0;    // different pictures: the files written, or the pictures embedded
};

// Writes every question of the ticket bank, by ticket and number.
//
// CSV: the columns of import-tickets with the key first (ID, Ticket, Number, Question,
// Answer1..Answer5, RightAnswer, Picture, Comment), texts as the bank holds them (no value an empty
// cell, an empty text ""), and each picture once into the pictures folder, named by its bytes'
// digest with the ending of its format; Picture names it there. import-tickets of the file and
// the folder into an empty bank gives the same bank, keys, texts and pictures byte for byte, a
// picture shared by several questions still stored once.
//
// Moodle XML: a category per ticket ("$course$/top/Билет N"), each question multichoice with its
// 2 to 5 answers in column order (a missing option among them as an answer without text), the
// comment as its general feedback and the picture embedded in its text.
//
// The file is replaced only once it is whole, after the pictures. OperationError when the bank
// cannot be read or a file cannot be written, or a text cannot be carried by Moodle XML.
TicketsExported exportTickets(const db::Connection& connection, const TicketExport& exported, Progress& progress);

} // namespace core
