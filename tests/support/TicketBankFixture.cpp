/*
 * Writes ticket questions into a test database, each as a Questions row and a QuestionDetails row
 * that share a computed key. Standard questions follow from ticket and number alone, apart from
 * the picture passed in, so a test can work out the expected texts and answer itself.
 */
#include "TicketBankFixture.h"

using namespace Qt::StringLiterals;

namespace ticketbank {

void addQuestion(const TempDatabase& database, const Question& q)
{
    // Ticket 3, number 7 gets key 307; numbers have to stay below 100, or keys of neighbouring
    // tickets would collide.
    const qint64 id = qint64(q.ticket) * 100 + q.number;
    database.exec(
        u"INSERT INTO \"Questions\" (\"ID\", \"Question\", \"Answer1\", \"Answer2\", \"Answer3\", "
        "\"Answer4\", \"RightAnswer\") VALUES (?,?,?,?,?,?,?)"_s,
        {id, q.text, q.answers.value(0), q.answers.value(1), q.answers.value(2), q.answers.value(3), q.rightAnswer});
    // A null picture, not empty bytes, where there is none: as the import writes it.
    database.exec(u"INSERT INTO \"QuestionDetails\" (\"QuestionID\", \"Ticket\", \"Number\", \"Answer5\", "
                  "\"Picture\", \"Comment\") VALUES (?,?,?,?,?,?)"_s,
                  {id, q.ticket, q.number, q.answers.value(4),
                   q.picture.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(q.picture), q.comment});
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
    // The remainder plus 1 stays within 1 to options: ticket 1, number 2 has 2 options, and 3 % 2
    // + 1 makes the second one right.
    q.rightAnswer = QString::number((ticket + number) % options + 1);
    if (number % 5 == 1)
        q.picture = picture;
    q.comment = u"Пояснение %1.%2"_s.arg(ticket).arg(number);
    return q;
}

void addStandardTickets(const TempDatabase& database, int first, int last, const QByteArray& picture, int numbers)
{
    for (int ticket = first; ticket <= last; ++ticket) {
        for (int number = 1; number <= numbers; ++number)
            addQuestion(database, standardQuestion(ticket, number, picture));
    }
}

} // namespace ticketbank
