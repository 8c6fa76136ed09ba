#pragma once

#include "formats/Problems.h"
#include "formats/QuestionRows.h"
#include "formats/TicketRows.h"

#include <QString>

// What a question from a file must hold before it is stored: the checks every import runs on its
// rows, whatever the file's format, against the tables it writes.
namespace core {

// The right answer's number the exam scores against (1 to 4), or 0 when the text is not one.
int rightAnswerNumber(const QString& text);
// The number a ticket question's RightAnswer names, as the exam reads a number; 0 when it is none.
int rightAnswerOf(const QString& text);

// A problem of `question` when `text` holds more characters than a column of `size` (a character
// outside the BMP counts once, as the engines count it).
void checkLength(const formats::bank::Question& question, const QString& column, const QString& text, int size,
                 formats::Problems& problems);

// Checks one question of the question table: the question text is not empty, no text is longer
// than its column (checkQuestionLengths), and (unless `asIs`, which stores it as written, as the
// question editor does) the right answer is an integer from 1 to 4; that refusal names the choice
// to store it as written as `asIsName`.
void checkQuestion(const formats::bank::Question& question, bool asIs, formats::Problems& problems,
                   const QString& asIsName = QStringLiteral("--as-is"));
void checkQuestionLengths(const formats::bank::Question& question, formats::Problems& problems);

// Checks a question of a ticket: a question text, no text longer than the ticket bank holds
// (checkTicketLengths: question and options db::tickets::kTextSize characters, the comment
// kCommentSize), 2 to 5 options that are not blank, and a RightAnswer naming one of them.
void checkTicketQuestion(const formats::tickets::Row& row, formats::Problems& problems);
void checkTicketLengths(const formats::tickets::Row& row, formats::Problems& problems);

// "1, 2 and 4": numbers for a message.
QString listedNumbers(const QList<int>& numbers);

} // namespace core
