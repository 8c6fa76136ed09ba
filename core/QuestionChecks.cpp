/*
 * Decides whether a question read from a file can be stored, and adds a problem tied to the
 * question's line for what is wrong with it. Questions for the question table go through
 * checkQuestion, with column sizes taken from the schema; questions for a ticket go through
 * checkTicketQuestion, with fixed sizes and up to five options. Both send their texts through
 * checkLength. A bad question throws nothing here: the caller passes in a Problems list and has to
 * look at it afterwards.
 */
#include "core/QuestionChecks.h"

#include "core/Language.h"
#include "db/Convert.h"
#include "db/Errors.h"
#include "db/Schema.h"
#include "db/TicketSchema.h"

using namespace Qt::StringLiterals;
using formats::Problems;
using formats::bank::Question;

namespace core {

namespace {

// Both sides define this count for themselves; the build stops if the two drift apart.
static_assert(formats::tickets::kNumbersPerTicket == db::tickets::kNumbersPerTicket);

// `column` counts as bank::columns() does: 0 is the question text and 5 the right answer, which
// reads table column 6.
int sizeOf(int column)
{
    // Column 0 of the table is its key.
    return db::schema::questionsTable().columns.at(column + 1).size;
}

qsizetype characters(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is two units but one character, so the low half is stepped over. A
        // letter followed by an emoji is 3 units and counts 2; a lone surrogate counts 1.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

} // namespace

QString listedNumbers(const QList<int>& numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts.append(QString::number(n));
    // An empty list gives an empty text and a single number stands alone; takeLast() below needs
    // an element to take.
    if (texts.size() < 2)
        return texts.join(QString());
    const QString last = texts.takeLast();
    return texts.join(u", "_s) + Tr::tr(" and ") + last;
}

int rightAnswerNumber(const QString& text)
{
    // The exam's own reading of a number: what it scores against is what is checked here.
    try {
        const int n = db::convert::toInt(text);
        // 0 can stand for "none" because it lies outside the range: "7" reads as a number and
        // still gives 0.
        return n >= 1 && n <= 4 ? n : 0;
    } catch (const db::ConvertError&) {
        return 0;
    }
}

int rightAnswerOf(const QString& text)
{
    try {
        // No upper limit here, since a ticket may have an option 5; the caller looks the number up
        // among the options it found.
        return db::convert::toInt(text);
    } catch (const db::ConvertError&) {
        return 0;
    }
}

void checkLength(const Question& question, const QString& column, const QString& text, int size, Problems& problems)
{
    // Characters never outnumber UTF-16 units: most texts are settled without counting.
    if (text.size() <= size)
        return;
    // Only texts with more units than `size` get this far. With a size of 100, 104 units holding 5
    // surrogate pairs are 99 characters and pass.
    const qsizetype length = characters(text);
    if (length > size)
        problems.add(question.where(), column,
                     Tr::tr("the text is %n character(s) long, the column holds %1", nullptr, length).arg(size),
                     question.line);
}

void checkQuestion(const Question& question, bool asIs, Problems& problems, const QString& asIsName)
{
    const QStringList& columns = formats::bank::columns();
    if (QStringView(question.text).trimmed().isEmpty())
        problems.add(question.where(), columns.at(0), Tr::tr("the question text is empty"), question.line);
    checkQuestionLengths(question, problems);
    // `asIs` lifts only this rule; the length of the right answer's text has been checked above
    // either way.
    if (!asIs && rightAnswerNumber(question.right) == 0)
        problems.add(
            question.where(), columns.at(formats::bank::kRightColumn),
            Tr::tr("\"%1\" is not a number from 1 to 4 (%2 stores it as written)").arg(question.right, asIsName),
            question.line);
}

void checkQuestionLengths(const Question& question, Problems& problems)
{
    const QStringList& columns = formats::bank::columns();
    // One index picks the column name, the value and the size, so this order has to match both
    // bank::columns() and the table's columns after the key.
    const QString* values[] = {&question.text,       &question.answers[0], &question.answers[1],
                               &question.answers[2], &question.answers[3], &question.right};
    for (int c = 0; c < 6; ++c)
        checkLength(question, columns.at(c), *values[c], sizeOf(c), problems);
}

void checkTicketLengths(const formats::tickets::Row& row, Problems& problems)
{
    const Question& q = row.question;
    const QStringList& columns = formats::bank::columns();
    checkLength(q, columns.at(0), q.text, db::tickets::kTextSize, problems);
    for (int a = 0; a < 4; ++a)
        checkLength(q, columns.at(1 + a), q.answers[a], db::tickets::kTextSize, problems);
    // These two texts belong to the row, not to its question; `q` still supplies the place and
    // line for the message.
    checkLength(q, formats::tickets::answer5Column(), row.answer5, db::tickets::kTextSize, problems);
    checkLength(q, formats::tickets::commentColumn(), row.comment, db::tickets::kCommentSize, problems);
}

void checkTicketQuestion(const formats::tickets::Row& row, Problems& problems)
{
    const Question& q = row.question;
    const QStringList& columns = formats::bank::columns();
    if (QStringView(q.text).trimmed().isEmpty())
        problems.add(q.where(), columns.at(0), Tr::tr("the question text is empty"), q.line);
    checkTicketLengths(row, problems);
    // The exam shows the answers that are not blank, each under the number of its column.
    QList<int> options;
    // Blank answers leave a gap and the others keep their numbers: with Answer1, Answer2 and
    // Answer4 filled the options are 1, 2 and 4, and a right answer of 3 is refused below.
    for (int a = 0; a < 4; ++a) {
        if (!QStringView(q.answers[a]).trimmed().isEmpty())
            options.append(a + 1);
    }
    if (!QStringView(row.answer5).trimmed().isEmpty())
        options.append(5);
    if (options.size() < 2) {
        problems.add(q.where(),
                     Tr::tr("a question of a ticket needs 2 to 5 options (Answer1 to Answer5 not blank); this "
                            "one has %1")
                         .arg(options.size()),
                     q.line);
        // Stops here so that one lack of options is not reported a second time as a wrong right
        // answer.
        return;
    }
    // Text that is no number comes back as 0, which is not in the list because options start at 1.
    if (!options.contains(rightAnswerOf(q.right)))
        problems.add(q.where(), formats::bank::columns().at(formats::bank::kRightColumn),
                     Tr::tr("\"%1\" names none of the question's options (%2)").arg(q.right, listedNumbers(options)),
                     q.line);
}

} // namespace core
