#pragma once

#include "core/QuestionFiles.h"
#include "formats/QuestionRows.h"
#include "formats/TicketRows.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// The questions of a Moodle XML file on their way into the question table or into a ticket of the
// ticket bank: read, checked, and what is passed over or left out named.
namespace core {

struct MoodleQuestions {
    // Without a ticket: questions of the question table (four answers each).
    QList<formats::bank::Question> questions;
    // Every question has an idnumber that can be its key (a positive whole number, none twice).
    bool keys = false;
    // With a ticket (QuestionImport::ticket): its numbers 1, 2, ... in file order, with 2 to 5
    // options each, the first picture embedded in the text and the general feedback as the comment.
    QList<formats::tickets::Row> rows;
    // The questions with a picture: kept with a ticket, left out without one.
    qint64 pictures = 0;
    QStringList skipped; // "origin: reason", with `skipUnfit`
    QStringList leftOut; // "origin: what was left out and why": files that are no pictures, extra pictures
};

// Reads and checks the whole file. With `skipUnfit`, questions the exam cannot ask and those whose
// texts are longer than the table (or the ticket bank) holds are passed over and listed; without
// it they refuse the file. A file embedded in a question that is no picture (a sound, a document)
// is left out and named, never taken for the question's picture; with a ticket, a picture that
// does not read whole refuses the file. Refused (ImportRefused) with every problem found. Where the
// ticket's numbers go is the caller's to check, against the bank.
MoodleQuestions readMoodleQuestions(const QuestionImport& import, const QByteArray& bytes);

} // namespace core
