#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;
class QXmlStreamWriter;

// Question banks in Moodle XML, the exchange format of the Moodle LMS: a <quiz> of <question>
// elements. Ours are multichoice questions with a single right answer: four for the question
// table, two to five for a ticket of the ticket exam.
namespace formats::moodle {

// A file that is not well-formed XML, or not a question bank; line 0 for the whole file.
struct Error {
    qint64 line = 0;
    QString message;
};

// A question the exam cannot ask: another type, several right answers, too few or too many answers.
struct Unfit {
    QString origin;
    QString reason;
};

// A file embedded in a question's text (<file name="..." encoding="base64">), as the LMS exports
// the pictures of a question.
struct Embedded {
    QString name;
    QByteArray bytes;
    bool base64 = true; // false when the content is not base64 (then `bytes` is empty)
};

// A multichoice question with one right answer. A text that is not there (an element without
// <text>) is a null string, apart from an empty text: an answer or a feedback can be either, and
// the difference survives the round trip.
struct Question {
    QString origin; // where it is: "question 3 "Знаки" (line 40)"
    QString name;   // empty: the writer names it by its text
    QString key;    // <idnumber>, as written; null when there is none
    QString text;
    QStringList answers; // in file order
    int right = 0;       // 1-based place of the right answer among `answers`
    QList<Embedded> files;
    QString feedback; // the general feedback
};

struct Bank {
    QList<Question> questions;
    QList<Unfit> unfit;
};

// Reads every question of the file; <question type="category"> entries are not questions and are
// passed over. A question fits when it is multichoice and single, with `fewest` to `most` answers,
// one right (fraction 100) and the others wrong (0 or a penalty below 0); the others are listed as
// unfit. A text marked format="html" (as the LMS exports it: <p>, entities, CDATA) becomes plain
// text, with its images left out (they are the embedded files); any other format is taken as
// written. The texts and files are not checked here.
Bank read(const QByteArray& bytes, int fewest, int most);

// Writes questions as multichoice, single, with the right answer at fraction 100 and the others
// at 0, every text format="plain_text", the first embedded file (a picture) in the question text.
class Writer {
public:
    explicit Writer(QIODevice* device);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The questions written after it belong to this category ("$course$/top/Билет 3").
    void category(const QString& path);
    // A text XML cannot carry (a control character) is an Error naming the question's origin and
    // `columns`' name of the text at fault: the question text, each answer in turn, the feedback.
    void write(const Question& question, const QStringList& columns);
    // Closes the document; false when the device failed.
    bool finish();

private:
    QXmlStreamWriter* m_xml;
};

} // namespace formats::moodle
