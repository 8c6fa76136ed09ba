#pragma once

#include "admin/QuestionBank.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;
class QXmlStreamWriter;

// Question banks in Moodle XML, the exchange format of the Moodle LMS: a <quiz> of <question>
// elements. Ours are multichoice questions with a single right answer among four.
namespace admin::moodle {

// A file that is not well-formed XML, or not a question bank; line 0 for the whole file.
struct Error {
    qint64 line = 0;
    QString message;
};

// A question the exam cannot ask: another type, several right answers, not four answers.
struct Unfit {
    QString origin;
    QString reason;
};

struct Bank {
    QList<bank::Question> questions; // each with its origin: position among the questions, name, line
    QList<Unfit> unfit;
};

// Reads every question of the file; <question type="category"> entries are not questions and are
// passed over. A text marked format="html" (as the LMS exports it: <p>, entities, CDATA) becomes
// plain text; any other format is taken as written. The texts are not checked here.
Bank read(const QByteArray& bytes);

// Writes questions as multichoice, single, with the right answer at fraction 100 and the others
// at 0, every text format="plain_text". The right answer must be a number from 1 to 4.
class Writer {
public:
    explicit Writer(QIODevice* device);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void write(const bank::Question& question);
    // Closes the document; false when the device failed.
    bool finish();

private:
    QXmlStreamWriter* m_xml;
};

} // namespace admin::moodle
