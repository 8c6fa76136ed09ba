#pragma once

#include "formats/QuestionRows.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QIODevice;
class QXmlStreamWriter;

// Question banks in Moodle XML, the exchange format of the Moodle LMS: a <quiz> of <question>
// elements. Ours are multichoice questions with a single right answer among four.
namespace formats::moodle {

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

// A file embedded in a question's text (<file name="..." encoding="base64">), as the LMS exports
// the pictures of a question.
struct Embedded {
    QString name;
    QByteArray bytes; // empty when the content is not base64
};

struct Bank {
    QList<bank::Question> questions; // each with its origin: position among the questions, name, line
    // In step with `questions`: the first file embedded in each question's text, if it has one
    // (the LMS keeps a question's pictures so), and its general feedback as plain text.
    QList<std::optional<Embedded>> pictures;
    QStringList feedback;
    QList<Unfit> unfit;
};

// Reads every question of the file; <question type="category"> entries are not questions and are
// passed over. A text marked format="html" (as the LMS exports it: <p>, entities, CDATA) becomes
// plain text, with its images left out (they are the embedded files); any other format is taken
// as written. The texts and files are not checked here.
Bank read(const QByteArray& bytes);

// Writes questions as multichoice, single, with the right answer at fraction 100 and the others
// at 0, every text format="plain_text".
class Writer {
public:
    explicit Writer(QIODevice* device);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // `right` is the number of the right answer, 1 to 4, as the exam reads the question's. A text
    // XML cannot carry (a control character) is an Error naming the question and its column.
    void write(const bank::Question& question, int right);
    // Closes the document; false when the device failed.
    bool finish();

private:
    QXmlStreamWriter* m_xml;
};

} // namespace formats::moodle
