/*
 * Fills the ticket bank with questions whose contents, apart from the picture, follow from ticket
 * and number, so a test can work out the expected texts and right option without reading the
 * table. standardQuestion() only builds a question, addQuestion() writes any question given to it,
 * and addStandardTickets() joins the two over a range.
 */
#include "TicketBankFixture.h"

#include "db/TicketSchema.h"

using namespace Qt::StringLiterals;

namespace ticketbank {

void addQuestion(const TempDatabase& database, const Question& q)
{
    // Ticket 3, number 7 gets key 307. Numbers must stay below 100, or keys of neighbouring
    // tickets would meet.
    const qint64 id = qint64(q.ticket) * 100 + q.number;
    // No option, no picture and no comment are no values, as the import writes them.
    QVariantList values{id, q.ticket, q.number, q.text};
    // Five values are appended however many answers there are, to match the fixed placeholders of
    // the INSERT below.
    for (int i = 0; i < 5; ++i) {
        const QString answer = q.answers.value(i);
        values.append(answer.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(answer));
    }
    bool ok = false;
    const int right = q.rightAnswer.toInt(&ok);
    // A right answer that is not a number is stored as 0, which matches no option, as they count
    // from 1.
    values.append(ok ? right : 0);
    values.append(q.picture.isEmpty() ? QVariant(QMetaType::fromType<qlonglong>())
                                      : QVariant(db::tickets::storePicture(database.secondConnection(), q.picture)));
    values.append(q.comment.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(q.comment));
    database.exec(u"INSERT INTO \"TicketQuestions\" (\"ID\", \"Ticket\", \"Number\", \"Question\", \"Answer1\", "
                  "\"Answer2\", \"Answer3\", \"Answer4\", \"Answer5\", \"RightAnswer\", \"PictureID\", \"Comment\") "
                  "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                  values);
    // Keys written by hand, as a copy writes them: the server's generator goes on after the highest.
    if (testengine::isPostgres())
        database.exec(u"SELECT setval(pg_get_serial_sequence('\"TicketQuestions\"', 'ID'), (SELECT MAX(\"ID\") FROM "
                      "\"TicketQuestions\"))"_s);
}

Question standardQuestion(int ticket, int number, const QByteArray& picture)
{
    const int options = number % 5 == 2 ? 2 : number % 5 == 3 ? 5 : 4;
    Question q;
    q.ticket = ticket;
    q.number = number;
    q.text = u"Билет %1, вопрос %2"_s.arg(ticket).arg(number);
    for (int i = 1; i <= options; ++i)
        q.answers.append(u"%1.%2.%3"_s.arg(ticket).arg(number).arg(i));
    // The remainder keeps the result between 1 and `options`: ticket 3, number 7 has 2 options,
    // and 10 % 2 + 1 makes the first one right.
    q.rightAnswer = QString::number((ticket + number) % options + 1);
    if (number % 5 == 1)
        q.picture = picture;
    q.comment = u"Пояснение %1.%2"_s.arg(ticket).arg(number);
    return q;
}

// Both bounds are included; a `first` above `last` adds nothing.
void addStandardTickets(const TempDatabase& database, int first, int last, const QByteArray& picture, int numbers)
{
    for (int ticket = first; ticket <= last; ++ticket) {
        for (int number = 1; number <= numbers; ++number)
            addQuestion(database, standardQuestion(ticket, number, picture));
    }
}

} // namespace ticketbank
