#include "forms/TicketExamForm.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "core/TicketAttempt.h"
#include "db/Session.h"
#include "forms/ExamRecording.h"
#include "forms/Program.h"
#include "forms/WorkWindowHost.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
namespace tickets = core::tickets;

namespace {

// A picture as large as its place allows, its aspect ratio kept. The pixmap never sizes the
// label, so a large picture cannot push the question and its options off the window.
class ScaledPicture : public QLabel {
public:
    explicit ScaledPicture(QWidget* parent) : QLabel(parent)
    {
        setAlignment(Qt::AlignCenter);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        setMinimumSize(1, 1);
    }

    void setPicture(const QPixmap& picture)
    {
        m_picture = picture;
        setVisible(!picture.isNull());
        rescale();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        rescale();
    }

private:
    void rescale()
    {
        if (m_picture.isNull())
            clear();
        else
            setPixmap(m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

    QPixmap m_picture;
};

template <class Widget> Widget* named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// "Осталось 19:42"; a part of a second left counts as a second, so 0:00 shows only at the end.
QString remainingText(qint64 ms)
{
    const qint64 seconds = (ms + 999) / 1000;
    return u"Осталось %1:%2"_s.arg(seconds / 60, 2, 10, QChar(u'0')).arg(seconds % 60, 2, 10, QChar(u'0'));
}

// An option as the person saw it: its place among the options shown and its text.
QString optionText(const tickets::TicketQuestion& question, int number)
{
    for (int place = 0; place < question.options.size(); ++place) {
        if (question.options.at(place).number == number)
            return u"%1. %2"_s.arg(place + 1).arg(question.options.at(place).text);
    }
    return u"нет ответа"_s;
}

const QString kRules =
    u"Экзамен по билетам.\n\n"
    "Билет: 20 вопросов, четыре блока по 5 вопросов; время — 20 минут. Вопрос можно пропустить и вернуться к "
    "нему позже. Ответ окончательный; правильные ответы показываются только в конце.\n"
    "Одна ошибка добавляет 5 дополнительных вопросов и 5 минут, ошибки в двух разных блоках — 10 вопросов и "
    "10 минут; в дополнительных вопросах ошибаться нельзя.\n"
    "Вариант ответа выбирается мышью или клавишами 1–5, ответ — кнопкой «Ответить» или клавишей Enter.\n\n"
    "Внимание: если закрыть это окно или завершить программу во время экзамена, экзамен засчитывается как "
    "не сданный и записывается как попытка."_s;

} // namespace

TicketExamForm::TicketExamForm(forms::WorkWindowHost& host, db::Query& user, QWidget* parent)
    : QWidget(parent), Pages(named(new QStackedWidget(this), u"Pages"_s)),
      StartPage(named(new QWidget(Pages), u"StartPage"_s)),
      StartText(named(new QLabel(kRules, StartPage), u"StartText"_s)),
      StartButton(named(new QPushButton(u"Начать экзамен"_s, StartPage), u"StartButton"_s)),
      ExamPage(named(new QWidget(Pages), u"ExamPage"_s)), TimeLabel(named(new QLabel(ExamPage), u"TimeLabel"_s)),
      NumberStrip(named(new QWidget(ExamPage), u"NumberStrip"_s)),
      PictureLabel(named(new ScaledPicture(ExamPage), u"PictureLabel"_s)),
      QuestionLabel(named(new QLabel(ExamPage), u"QuestionLabel"_s)),
      AnswerButton(named(new QPushButton(u"Ответить"_s, ExamPage), u"AnswerButton"_s)),
      SkipButton(named(new QPushButton(u"Пропустить"_s, ExamPage), u"SkipButton"_s)),
      ResultPage(named(new QWidget(Pages), u"ResultPage"_s)),
      VerdictLabel(named(new QLabel(ResultPage), u"VerdictLabel"_s)),
      ReasonsLabel(named(new QLabel(ResultPage), u"ReasonsLabel"_s)),
      MistakesText(named(new QPlainTextEdit(ResultPage), u"MistakesText"_s)),
      Timer(named(new QTimer(this), u"Timer"_s)), m_host(host), m_user(user),
      m_random(QRandomGenerator::securelySeeded()), m_options(named(new QButtonGroup(this), u"Options"_s))
{
    setObjectName(u"TicketExamForm"_s);
    setWindowTitle(u"Экзамен по билетам"_s);
    resize(696, 480);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);

    StartText->setTextFormat(Qt::PlainText);
    StartText->setWordWrap(true);
    StartText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* start = new QVBoxLayout(StartPage);
    start->addWidget(StartText);
    start->addWidget(StartButton, 0, Qt::AlignLeft);
    start->addStretch();

    QFont timeFont = TimeLabel->font();
    timeFont.setBold(true);
    timeFont.setPointSizeF(timeFont.pointSizeF() * 1.3);
    TimeLabel->setFont(timeFont);
    auto* strip = new QHBoxLayout(NumberStrip);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(2);
    QuestionLabel->setTextFormat(Qt::PlainText);
    QuestionLabel->setWordWrap(true);
    QFont questionFont = QuestionLabel->font();
    questionFont.setPointSizeF(questionFont.pointSizeF() * 1.15);
    QuestionLabel->setFont(questionFont);
    m_options->setExclusive(true);
    auto* exam = new QVBoxLayout(ExamPage);
    exam->addWidget(TimeLabel);
    exam->addWidget(NumberStrip);
    exam->addWidget(PictureLabel, 1);
    exam->addWidget(QuestionLabel);
    for (int place = 1; place <= tickets::kMaxOptions; ++place) {
        // The circle carries the key's number; the text beside it wraps, and a click on it
        // chooses the option as a click on the circle does.
        QRadioButton* option = named(new QRadioButton(u"%1."_s.arg(place), ExamPage), u"Option%1"_s.arg(place));
        QLabel* text = named(new QLabel(ExamPage), u"OptionText%1"_s.arg(place));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        text->installEventFilter(this);
        Options.at(place - 1) = option;
        OptionTexts.at(place - 1) = text;
        m_options->addButton(option, place);
        auto* row = new QHBoxLayout;
        row->addWidget(option, 0, Qt::AlignTop);
        row->addWidget(text, 1, Qt::AlignTop);
        exam->addLayout(row);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AnswerButton);
    buttons->addWidget(SkipButton);
    buttons->addStretch();
    exam->addLayout(buttons);
    // The picture takes the room left; without one, the room stays below the buttons.
    exam->addStretch(0);

    QFont verdictFont = VerdictLabel->font();
    verdictFont.setBold(true);
    verdictFont.setPointSizeF(verdictFont.pointSizeF() * 1.6);
    VerdictLabel->setFont(verdictFont);
    ReasonsLabel->setTextFormat(Qt::PlainText);
    ReasonsLabel->setWordWrap(true);
    MistakesText->setReadOnly(true);
    MistakesText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MistakesText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* result = new QVBoxLayout(ResultPage);
    result->addWidget(VerdictLabel);
    result->addWidget(ReasonsLabel);
    result->addWidget(MistakesText, 1);

    Pages->addWidget(StartPage);
    Pages->addWidget(ExamPage);
    Pages->addWidget(ResultPage);

    Timer->setInterval(1000);
    controls::connectGuarded(Timer, &QTimer::timeout, this, [this](auto&&...) { timerTick(); });
    controls::connectGuarded(StartButton, &QPushButton::clicked, this, [this](bool) { startClick(); });
    controls::connectGuarded(AnswerButton, &QPushButton::clicked, this, [this](bool) { answerClick(); });
    controls::connectGuarded(SkipButton, &QPushButton::clicked, this, [this](bool) { skipClick(); });
    connect(m_options, &QButtonGroup::idToggled, this,
            [this](int, bool) { AnswerButton->setEnabled(m_options->checkedId() > 0); });
    // However the program ends, a running exam is recorded as failed before the session goes.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { controls::guarded([this] { abandonExam(); }); });
}

TicketExamForm::~TicketExamForm() = default;

void TicketExamForm::setClock(const tickets::ExamClock* clock)
{
    m_clock = clock;
}

void TicketExamForm::openExam()
{
    // The last exam first, when the server or a lock kept it out: a new one would drop it. Its
    // result page was shown at its end.
    if (m_unrecorded)
        forms::recordExam(m_user, m_finished, true, m_unrecorded, [] {});
    if (m_state != State::Running) {
        tickets::Bank bank = tickets::loadBank(forms::session().connection(u"GAI"_s));
        const QString shortage = tickets::bankShortage(bank);
        if (!shortage.isEmpty()) {
            controls::messageBoxes().showMessage(shortage);
            return;
        }
        m_bank = std::move(bank);
        m_state = State::Ready;
        Pages->setCurrentWidget(StartPage);
    }
    m_host.showWorkWindow(this);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame != m_frame) {
        m_frame = frame;
        frame->installEventFilter(this);
    }
    if (m_state == State::Ready)
        StartButton->setFocus();
}

void TicketExamForm::startClick()
{
    if (m_state != State::Ready)
        return;
    const tickets::ExamClock& clock = m_clock ? *m_clock : tickets::steadyClock();
    m_exam = std::make_unique<tickets::TicketExam>(
        tickets::drawTicket(m_bank, m_random),
        [this](int group, const QList<int>& shown) { return tickets::drawExtraBlock(m_bank, group, shown, m_random); },
        clock);
    m_started = core::startAttempt();
    m_state = State::Running;
    m_shown = -1;
    rebuildStrip();
    Pages->setCurrentWidget(ExamPage);
    Timer->start();
    refresh();
}

void TicketExamForm::answerClick()
{
    if (m_state != State::Running || m_shown < 0)
        return;
    const int place = m_options->checkedId();
    const tickets::TicketQuestion& question = m_exam->question(m_shown);
    if (place < 1 || place > question.options.size())
        return;
    m_exam->answer(question.options.at(place - 1).number);
    refresh();
}

void TicketExamForm::skipClick()
{
    if (m_state != State::Running)
        return;
    m_exam->skip();
    refresh();
}

void TicketExamForm::numberClick(int index)
{
    if (m_state != State::Running)
        return;
    m_exam->show(index);
    refresh();
}

void TicketExamForm::chooseOption(int place)
{
    if (m_state != State::Running || place < 1 || place > tickets::kMaxOptions)
        return;
    QRadioButton* option = Options.at(place - 1);
    if (option->isVisible())
        option->setChecked(true);
}

void TicketExamForm::timerTick()
{
    if (m_state != State::Running)
        return;
    m_exam->update();
    refresh();
}

void TicketExamForm::abandonExam()
{
    if (m_state != State::Running)
        return;
    m_exam->abandon();
    finishExam();
}

void TicketExamForm::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_state == State::Running && key >= Qt::Key_1 && key <= Qt::Key_5) {
        controls::guarded([&] { chooseOption(key - Qt::Key_0); });
        return;
    }
    // Enter answers, so the keyboard alone takes the exam; the buttons of the window do not take
    // it as a click outside a dialog.
    if (m_state == State::Running && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (AnswerButton->isEnabled())
            controls::guarded([this] { answerClick(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TicketExamForm::eventFilter(QObject* watched, QEvent* event)
{
    // The frame's close button: the main window minimizes the frame after this has run.
    if (watched == m_frame && event->type() == QEvent::Close)
        controls::guarded([this] { abandonExam(); });
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto text = std::find(OptionTexts.begin(), OptionTexts.end(), watched);
        if (text != OptionTexts.end())
            controls::guarded([&] { chooseOption(int(text - OptionTexts.begin()) + 1); });
    }
    return QWidget::eventFilter(watched, event);
}

void TicketExamForm::refresh()
{
    if (m_exam->finished()) {
        finishExam();
        return;
    }
    if (m_exam->questionCount() != m_numbers.size())
        rebuildStrip();
    TimeLabel->setText(remainingText(m_exam->remainingMs()));
    const int current = m_exam->current();
    for (int i = 0; i < m_numbers.size(); ++i) {
        QToolButton* number = m_numbers.at(i);
        const bool answered = m_exam->chosen(i) != 0;
        number->setEnabled(!answered);
        number->setProperty("answered", answered);
        number->setChecked(i == current);
        // The style sheet follows a property only when it is applied again.
        number->style()->unpolish(number);
        number->style()->polish(number);
    }
    if (current != m_shown)
        showQuestion(current);
}

void TicketExamForm::showQuestion(int index)
{
    m_shown = index;
    const tickets::TicketQuestion& question = m_exam->question(index);
    QPixmap picture;
    if (!question.picture.isEmpty())
        picture.loadFromData(question.picture);
    static_cast<ScaledPicture*>(PictureLabel)->setPicture(picture);
    QuestionLabel->setText(u"Вопрос %1. %2"_s.arg(index + 1).arg(question.text));
    for (int place = 0; place < tickets::kMaxOptions; ++place) {
        const bool shown = place < question.options.size();
        const QString text = shown ? question.options.at(place).text : QString();
        Options.at(place)->setVisible(shown);
        Options.at(place)->setAccessibleName(text);
        OptionTexts.at(place)->setVisible(shown);
        OptionTexts.at(place)->setText(text);
    }
    clearChoice();
}

void TicketExamForm::clearChoice()
{
    m_options->setExclusive(false);
    for (QRadioButton* option : Options)
        option->setChecked(false);
    m_options->setExclusive(true);
    AnswerButton->setEnabled(false);
}

void TicketExamForm::rebuildStrip()
{
    auto* strip = static_cast<QHBoxLayout*>(NumberStrip->layout());
    while (QLayoutItem* item = strip->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_numbers.clear();
    NumberStrip->setStyleSheet(u"QToolButton[answered=\"true\"] { background: palette(mid); }"_s);
    for (int i = 0; m_exam && i < m_exam->questionCount(); ++i) {
        if (i == tickets::kMainQuestions) {
            auto* extras = named(new QLabel(u"Дополнительные:"_s, NumberStrip), u"ExtrasLabel"_s);
            strip->addSpacing(8);
            strip->addWidget(extras);
        }
        auto* number = named(new QToolButton(NumberStrip), u"Number%1"_s.arg(i + 1));
        number->setText(QString::number(i + 1));
        number->setCheckable(true);
        number->setFocusPolicy(Qt::NoFocus);
        number->setToolTip(m_exam->isExtra(i) ? u"Дополнительный вопрос"_s : QString());
        controls::connectGuarded(number, &QToolButton::clicked, this, [this, i](bool) { numberClick(i); });
        strip->addWidget(number);
        m_numbers.append(number);
    }
    strip->addStretch();
}

void TicketExamForm::finishExam()
{
    if (m_state != State::Running)
        return;
    m_state = State::Over;
    Timer->stop();
    showResult();
    m_finished = core::ticketAttempt(*m_exam, m_started);
    forms::recordExam(m_user, m_finished, false, m_unrecorded, [this] { Pages->setCurrentWidget(ResultPage); });
}

void TicketExamForm::showResult()
{
    const bool passed = m_exam->outcome() == tickets::Outcome::Passed;
    VerdictLabel->setText(passed ? u"Экзамен сдан"_s : u"Экзамен не сдан"_s);
    ReasonsLabel->setText(tickets::verdictReasons(*m_exam).join(u'\n'));

    QStringList mistakes;
    for (int i = 0; i < m_exam->questionCount(); ++i) {
        const tickets::TicketQuestion& question = m_exam->question(i);
        const int chosen = m_exam->chosen(i);
        // An unanswered question is a mistake only when its time ran out.
        const bool timedOut =
            m_exam->isExtra(i) ? m_exam->failReason() == tickets::FailReason::TimeOut : m_exam->mainTimeOver();
        if (chosen == question.rightAnswer || (chosen == 0 && !timedOut))
            continue;
        QString text =
            u"Вопрос %1 (билет %2, номер %3). %4\nВаш ответ: %5\nПравильный ответ: %6"_s.arg(i + 1)
                .arg(question.ticket)
                .arg(question.number)
                .arg(question.text, optionText(question, chosen), optionText(question, question.rightAnswer));
        if (!question.comment.isEmpty())
            text += u"\nПояснение: "_s + question.comment;
        mistakes.append(text);
    }
    MistakesText->setPlainText(mistakes.isEmpty() ? u"Ошибок нет."_s : u"Ошибки:\n\n"_s + mistakes.join(u"\n\n"_s));
}
