/*
 * Holds an exam that walks through the question table row by row, with four options to a question.
 * startExam() starts the exam object afresh and opens the query; each press of Button1 then passes
 * the choice and the current row's right answer to the exam, reports progress and moves on, until
 * the last row finishes and records the exam. Query1 and the screen have to stay in step: the row
 * shown is the one the next press answers. While m_unrecorded is set, the next press after the
 * end, or the next start, tries the recording again.
 */
#include "forms/Unit3.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "db/Convert.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "forms/ExamRecording.h"
#include "forms/FormHelpers.h"
#include "forms/Program.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using forms::placed;

TForm3* Form3 = nullptr;

namespace {

namespace questions = db::schema::questions;
namespace users = db::schema::users;

} // namespace

TForm3::TForm3(QWidget* parent)
    : QWidget(parent), Label1(placed(new QLabel(u"Label1"_s, this), u"Label1"_s, 8, 8, 633, 73)),
      RadioButton1(placed(new QRadioButton(this), u"RadioButton1"_s, 8, 96, 641, 17)),
      RadioButton2(placed(new QRadioButton(this), u"RadioButton2"_s, 8, 120, 641, 25)),
      RadioButton3(placed(new QRadioButton(this), u"RadioButton3"_s, 8, 152, 641, 17)),
      RadioButton4(placed(new QRadioButton(this), u"RadioButton4"_s, 8, 176, 641, 17)),
      Button1(placed(new QPushButton(u"Ответить"_s, this), u"Button1"_s, 8, 208, 137, 33)),
      StatusBar1(new QStatusBar(this)), Query1(new db::Query(this)), m_options(new QButtonGroup(this))
{
    setObjectName(u"Form3"_s);
    setWindowTitle(u"Экзамен"_s);
    resize(696, 480);

    // The question is shown as it is stored, cut at the label's edges: no markup, no wrapping.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(false);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_options->setObjectName(u"Options"_s);
    m_options->setExclusive(true);
    // The ids are the option numbers that checkedOption() hands to the exam, so they have to
    // follow the order in which showQuestion() fills the buttons.
    m_options->addButton(RadioButton1, 1);
    m_options->addButton(RadioButton2, 2);
    m_options->addButton(RadioButton3, 3);
    m_options->addButton(RadioButton4, 4);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, RadioButton3);
    setTabOrder(RadioButton3, RadioButton4);
    setTabOrder(RadioButton4, Button1);

    StatusBar1->setObjectName(u"StatusBar1"_s);
    const std::array<QString, 3> designTexts{u"Попыток:"_s, u"Максимально правильных ответов:"_s,
                                             u"Текущее правильных ответов:"_s};
    const std::array<int, 2> fixedWidths{100, 250};
    for (int i = 0; i < 3; ++i) {
        Panels[i] = new QLabel(designTexts[i], StatusBar1);
        Panels[i]->setObjectName(u"Panel%1"_s.arg(i));
        Panels[i]->setTextFormat(Qt::PlainText);
        Panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i < 2)
            Panels[i]->setFixedWidth(fixedWidths[i]);
        // Stretch 0 keeps the first two panels at 100 and 250 pixels; the third, with stretch 1,
        // takes the rest of the bar.
        StatusBar1->addWidget(Panels[i], i < 2 ? 0 : 1);
    }
    // The controls keep their design places; only the status bar follows the bottom edge.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(StatusBar1);

    Query1->setObjectName(u"Query1"_s);
    Query1->setRequestLive(false);

    controls::connectGuarded(Button1, &QPushButton::clicked, this, [this](bool) { Button1Click(); });
}

QString TForm3::statement() const
{
    // There is no ORDER BY, so the questions come in whatever order the database returns them.
    return u"SELECT * FROM \":GAI:Questions.DB\""_s;
}

void TForm3::startExam()
{
    // The panels and the count come before the questions are opened, so a question table that
    // fails to open still leaves the new start's texts and a zero count.
    // The last exam first: a new start would otherwise drop it.
    if (m_unrecorded)
        recordExam(true);
    const db::Query* user = Form2->Query1;
    Panels[0]->setText(u"Попыток: "_s + user->fieldText(users::TriesU));
    Panels[1]->setText(u"Максимальный результат: "_s + user->fieldText(users::BestU));
    Panels[2]->setText(u"Текущие правильные ответы: 0"_s);
    // Started before tellStart(), which copies the key, workstation and start time from the new
    // attempt. The query is opened in between because tellStart() also needs its record count.
    m_exam.start();
    Form1->openWorkWindow(this, Query1, statement());
    Query1->first();
    showQuestion();
    tellStart(*user);
}

void TForm3::tellStart(const db::Query& user)
{
    core::running::RunningExam running;
    running.key = m_exam.attempt().key;
    running.userId = user.fieldText(users::ID).toLongLong();
    running.login = user.fieldText(users::NameU);
    running.workstation = m_exam.attempt().workstation;
    running.startedAt = m_exam.attempt().startedAt;
    running.lastActivity = running.startedAt;
    running.questions = Query1->recordCount();
    // An exam of this window left for a new one goes from the hall: it is never recorded.
    m_progress.start(running);
}

void TForm3::tellAnswer()
{
    // Has to run after m_exam.answer(), as constLast() below needs a list that is not empty.
    const QList<core::AnswerRecord>& answers = m_exam.attempt().answers;
    int mistakes = 0;
    // Counted afresh over the whole list: after three answers with only the second one wrong,
    // mistakes is 1 and the progress is given a size of 3.
    for (const core::AnswerRecord& a : answers)
        mistakes += a.correct ? 0 : 1;
    m_progress.answer(int(answers.size()), answers.constLast(), Query1->recordCount(), int(answers.size()), mistakes);
}

void TForm3::showQuestion()
{
    Label1->setText(Query1->fieldText(questions::Question));
    const std::array<QRadioButton*, 4> options{RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    // Answer1 + i relies on the four answer fields having consecutive numbers in the schema.
    for (int i = 0; i < 4; ++i)
        options[i]->setText(Query1->fieldText(questions::Answer1 + i));
}

int TForm3::checkedOption() const
{
    // checkedId() is -1 when nothing is chosen; that becomes 0, an id no button has. A press
    // without a choice is therefore still passed on as an answer.
    return qMax(m_options->checkedId(), 0);
}

void TForm3::Button1Click()
{
    // Once the exam is over, the button serves only to retry a recording that is still open;
    // without one the press does nothing.
    if (!m_exam.running()) {
        if (m_unrecorded)
            recordExam(true);
        return;
    }
    // Converted first: a right answer that is not an integer leaves the press without effect.
    const QString rightText = Query1->fieldText(questions::RightAnswer);
    const int rightAnswer = db::convert::toInt(rightText);
    // The question's id, wording and right answer are taken from the row now, because next() below
    // moves the query off it.
    m_exam.answer(checkedOption(), rightAnswer,
                  {Query1->fieldText(questions::ID).toLongLong(), Query1->fieldText(questions::Question), rightText});
    Panels[2]->setText(u"Текущие правильные ответы:"_s + QString::number(m_exam.count()));
    tellAnswer();
    // Record numbers run up to the count, so with 20 questions the twentieth press finds 20 == 20
    // and finishes; next() is not called on the last row.
    if (Query1->recNo() == Query1->recordCount()) {
        finishExam();
        return;
    }
    Query1->next();
    showQuestion();
}

void TForm3::finishExam()
{
    // Ended before recording, so a later press takes the retry branch of Button1Click() instead of
    // answering the last question again.
    m_exam.finish();
    recordExam(false);
}

void TForm3::recordExam(bool again)
{
    // The flag again is false for the first try at the end of an exam and true for the retries
    // from startExam() and Button1Click(). The attempt and the count in the message come from
    // m_exam, which is why startExam() retries before it calls m_exam.start().
    forms::recordExam(*Form2->Query1, m_exam.attempt(), again, m_unrecorded, [this] {
        controls::messageBoxes().showMessage(u"Закончено, правильных ответов: "_s + QString::number(m_exam.count()));
    });
}
