/*
 * Operates the ticket exam window with simulated keys and clicks, and reads the exam behind it.
 * The window is reached through Form1, so the program must be up first, and an exam must exist
 * before exam() or placeOf() is used. answer() joins the steps: find a fitting place, choose it,
 * then confirm.
 */
#include "TicketWindowDriver.h"

#include "controls/ExamScreen.h"
#include "forms/TicketExamForm.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;
namespace tickets = core::tickets;

namespace ticketwindow {

void addExaminee(ProgramFixture& program, const QString& access)
{
    program.database().addUser(kLogin, db::passwords::hash(kPassword), u"3"_s, access, u"0"_s, u"0"_s);
}

TicketExamForm* ticketForm()
{
    return Form1->ticketExamWindow();
}

const tickets::TicketExam& exam()
{
    return *ticketForm()->exam();
}

void startTicketExam()
{
    Form1->N2->trigger();
    QTest::mouseClick(ticketForm()->StartButton, Qt::LeftButton);
}

int placeOf(bool right)
{
    const tickets::TicketQuestion& q = exam().question(exam().current());
    for (int place = 1; place <= q.options.size(); ++place) {
        if ((q.options.at(place - 1).number == q.rightAnswer) == right)
            return place;
    }
    // No option fits; 0 is not a place choose() can take.
    return 0;
}

void choose(int place, Input input)
{
    if (input == Input::Key) {
        // The digit key codes are consecutive, so place 3 sends Qt::Key_3.
        QTest::keyClick(ticketForm()->AnswerButton, Qt::Key(Qt::Key_0 + place));
    } else if (input == Input::Mouse) {
        QRadioButton* option = ticketForm()->Options.at(place - 1);
        // Aimed at the circle by the left edge, since a radio button ignores clicks on the empty
        // space beyond its contents.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    } else {
        QTest::mouseClick(ticketForm()->OptionTexts.at(place - 1), Qt::LeftButton);
    }
}

void answer(bool right, Input input)
{
    choose(placeOf(right), input);
    if (input == Input::Key)
        QTest::keyClick(ticketForm()->AnswerButton, Qt::Key_Return);
    else
        QTest::mouseClick(ticketForm()->AnswerButton, Qt::LeftButton);
}

controls::QuestionNumber* number(int n)
{
    return ticketForm()->NumberStrip->findChild<controls::QuestionNumber*>(u"Number%1"_s.arg(n));
}

} // namespace ticketwindow
