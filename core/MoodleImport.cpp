#include "core/MoodleImport.h"

#include "core/Language.h"
#include "core/QuestionChecks.h"
#include "core/TicketBank.h"
#include "formats/MoodleXml.h"
#include "formats/Pictures.h"

using namespace Qt::StringLiterals;
using formats::Problems;
namespace bank = formats::bank;
namespace moodle = formats::moodle;
namespace pictures = formats::pictures;

namespace core {

namespace {

// The question table's answers: Answer1 to Answer4.
constexpr int kTableAnswers = 4;

bank::Question tableQuestion(const moodle::Question& m)
{
    bank::Question q;
    q.origin = m.origin;
    q.key = m.key;
    q.text = m.text;
    for (int a = 0; a < kTableAnswers; ++a)
        q.answers[a] = m.answers.value(a);
    q.right = QString::number(m.right);
    return q;
}

formats::tickets::Row ticketRow(const moodle::Question& m, int ticket)
{
    formats::tickets::Row row;
    row.question = tableQuestion(m);
    row.question.key = QString();
    row.answer5 = m.answers.value(kTableAnswers);
    row.ticket = ticket;
    row.comment = m.feedback;
    return row;
}

// "column Answer2: the text is 256 characters long, the column holds 255; ..."
QString described(const Problems& problems)
{
    QStringList texts;
    for (const formats::Problem& p : problems.all())
        texts.append(p.column.isEmpty() ? p.text : Tr::tr("column %1: %2").arg(p.column, p.text));
    return texts.join(u"; "_s);
}

// The first picture among the files embedded in the question; every other file is named in
// `leftOut`. With `keep` (a ticket's question keeps its picture) each file is decoded whole, and
// one that is a damaged picture or not base64 at all is a problem; without, knowing the format is
// enough, as every file is left out. Returns whether the question has a picture.
bool takePicture(const moodle::Question& q, bool keep, QByteArray& picture, Problems& problems, QStringList& leftOut)
{
    bool found = false;
    for (const moodle::Embedded& file : q.files) {
        if (!file.base64) {
            if (keep)
                problems.add(q.origin, Tr::tr("its file %1 is not in base64").arg(file.name));
            continue;
        }
        pictures::Check check;
        if (keep) {
            check = pictures::check(file.bytes);
        } else {
            check.format = pictures::formatOf(file.bytes);
            check.kind = check.format.isEmpty() ? pictures::Check::NoPicture : pictures::Check::Picture;
        }
        switch (check.kind) {
        case pictures::Check::NoPicture:
            leftOut.append(Tr::tr("%1: %2 is not a picture; left out").arg(q.origin, file.name));
            break;
        case pictures::Check::Damaged:
            problems.add(q.origin, pictures::problem(file.name, check));
            break;
        case pictures::Check::Picture:
            if (found && keep) {
                leftOut.append(Tr::tr("%1: %2 left out; a question keeps one picture").arg(q.origin, file.name));
            } else if (!found) {
                found = true;
                if (keep)
                    picture = file.bytes;
            }
            break;
        }
    }
    return found;
}

} // namespace

MoodleQuestions readMoodleQuestions(const QuestionImport& import, const QByteArray& bytes)
{
    const bool ticket = import.ticket > 0;
    Problems problems;
    MoodleQuestions result;
    try {
        const moodle::Bank read = moodle::read(bytes, ticket ? tickets::kMinOptions : kTableAnswers,
                                               ticket ? tickets::kMaxOptions : kTableAnswers);
        for (const moodle::Unfit& unfit : read.unfit) {
            if (import.skipUnfit)
                result.skipped.append(u"%1: %2"_s.arg(unfit.origin, unfit.reason));
            else
                problems.add(unfit.origin,
                             unfit.reason + Tr::tr(" (%1 skips such questions)").arg(import.names.skipUnfit));
        }
        QList<const moodle::Question*> kept;
        for (const moodle::Question& m : read.questions) {
            // Too long for where it goes: passed over like a question of another type, if asked to.
            Problems lengths;
            if (ticket)
                checkTicketLengths(ticketRow(m, import.ticket), lengths);
            else
                checkQuestionLengths(tableQuestion(m), lengths);
            if (!lengths.isEmpty() && import.skipUnfit) {
                result.skipped.append(u"%1: %2"_s.arg(m.origin, described(lengths)));
                continue;
            }
            kept.append(&m);
        }
        constexpr int kNumbers = formats::tickets::kNumbersPerTicket;
        if (ticket && kept.size() > kNumbers)
            problems.add(
                Tr::tr("the file"),
                Tr::tr("it holds %n question(s), and a ticket has %1 places", nullptr, kept.size()).arg(kNumbers));
        bank::KeyCheck keyCheck;
        Problems keyProblems;
        result.keys = !ticket && !kept.isEmpty();
        for (const moodle::Question* m : std::as_const(kept)) {
            QByteArray picture;
            result.pictures += takePicture(*m, ticket, picture, problems, result.leftOut) ? 1 : 0;
            if (ticket) {
                formats::tickets::Row row = ticketRow(*m, import.ticket);
                row.number = result.rows.size() < kNumbers ? int(result.rows.size()) + 1 : 0;
                row.picture = picture;
                checkTicketQuestion(row, problems);
                result.rows.append(std::move(row));
                continue;
            }
            bank::Question q = tableQuestion(*m);
            checkQuestion(q, import.asIs, problems, import.names.asIs);
            if (q.key.isNull())
                result.keys = false;
            else if (result.keys)
                keyCheck.check(q, keyProblems);
            result.questions.append(std::move(q));
        }
        // An LMS numbers its questions its own way: idnumbers that are no keys are not ours.
        result.keys = result.keys && keyProblems.isEmpty();
    } catch (const moodle::Error& e) {
        problems.add(formats::lineText(e.line), e.message, e.line);
    }
    if (!problems.isEmpty())
        throw ImportRefused(import.file, problems);
    return result;
}

} // namespace core
