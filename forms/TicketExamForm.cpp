#include "forms/TicketExamForm.h"

#include "controls/ExamScreen.h"
#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "controls/QuestionPanel.h"
#include "core/TicketAttempt.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "forms/ExamProgress.h"
#include "forms/ExamRecording.h"
#include "forms/Program.h"
#include "forms/WorkWindowHost.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
namespace tickets = core::tickets;

namespace {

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

// The warning style of the time's last minute: white on dark red, a contrast of 6.6:1.
constexpr qint64 kLastMinuteMs = 60 * 1000;
const QColor kWarningGround(0xb3, 0x26, 0x1e);

// The margin of the pages and the space between their parts, in pixels.
constexpr int kMargin = controls::kExamMargin;

QFont sized(QFont font, qreal points, bool bold = false)
{
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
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
      StartPage(named(new QWidget(Pages), u"StartPage"_s)), NameLabel(named(new QLabel(StartPage), u"NameLabel"_s)),
      StartText(named(new QLabel(kRules, StartPage), u"StartText"_s)),
      StartButton(named(new QPushButton(u"Начать экзамен"_s, StartPage), u"StartButton"_s)),
      ExamPage(named(new QWidget(Pages), u"ExamPage"_s)), TimeLabel(named(new QLabel(ExamPage), u"TimeLabel"_s)),
      NumberStrip(named(new QWidget(ExamPage), u"NumberStrip"_s)),
      ExtrasLabel(named(new QLabel(u"Дополнительные:"_s, NumberStrip), u"ExtrasLabel"_s)),
      QuestionArea(named(new QScrollArea(ExamPage), u"QuestionArea"_s)), Panel(new controls::QuestionPanel),
      PictureLabel(Panel->PictureLabel), QuestionLabel(Panel->QuestionLabel),
      AnswerButton(named(new QPushButton(u"Ответить"_s, ExamPage), u"AnswerButton"_s)),
      SkipButton(named(new QPushButton(u"Пропустить"_s, ExamPage), u"SkipButton"_s)),
      ResultPage(named(new QWidget(Pages), u"ResultPage"_s)),
      VerdictLabel(named(new QLabel(ResultPage), u"VerdictLabel"_s)),
      ReasonsLabel(named(new QLabel(ResultPage), u"ReasonsLabel"_s)),
      MistakesText(named(new QTextEdit(ResultPage), u"MistakesText"_s)), Timer(named(new QTimer(this), u"Timer"_s)),
      m_host(host), m_user(user), m_random(QRandomGenerator::securelySeeded()), m_options(Panel->Choice),
      m_mainNumbers(new QHBoxLayout), m_extraNumbers(new QHBoxLayout), m_basePoint(QFontInfo(font()).pointSizeF())
{
    setObjectName(u"TicketExamForm"_s);
    setWindowTitle(u"Экзамен по билетам"_s);
    resize(696, 480);

    // The pages stand in a column in the middle of the window, no wider than lines of text that
    // are read with ease (fitText).
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(Pages, 1);
    layout->addStretch();

    NameLabel->setTextFormat(Qt::PlainText);
    NameLabel->setWordWrap(true);
    NameLabel->setAccessibleName(u"Экзаменуемый"_s);
    StartText->setTextFormat(Qt::PlainText);
    StartText->setWordWrap(true);
    StartText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StartText->setAccessibleName(u"Правила экзамена"_s);
    StartButton->setAccessibleName(u"Начать экзамен"_s);
    auto* start = new QVBoxLayout(StartPage);
    start->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    start->setSpacing(kMargin);
    start->addWidget(NameLabel);
    start->addWidget(StartText);
    start->addWidget(StartButton, 0, Qt::AlignLeft);
    start->addStretch();

    TimeLabel->setAccessibleName(u"Оставшееся время"_s);
    NumberStrip->setAccessibleName(u"Номера вопросов"_s);
    ExtrasLabel->setAccessibleName(u"Дополнительные вопросы"_s);
    auto* strip = new QVBoxLayout(NumberStrip);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(4);
    strip->addLayout(m_mainNumbers);
    strip->addLayout(m_extraNumbers);
    m_mainNumbers->setSpacing(3);
    m_mainNumbers->addStretch();
    m_extraNumbers->setSpacing(3);
    m_extraNumbers->addWidget(ExtrasLabel);
    m_extraNumbers->addSpacing(4);
    m_extraNumbers->addStretch();
    ExtrasLabel->hide();

    // The picture, the question right under it, and the options under that, from the top of the
    // area; what does not fit scrolls. A click anywhere on an option's row chooses it as a click on
    // its circle does.
    for (int place = 1; place <= tickets::kMaxOptions; ++place) {
        Panel->OptionRows.at(place - 1)->setOnClick([this, place] { controls::guarded([&] { chooseOption(place); }); });
        Options.at(place - 1) = Panel->Options.at(place - 1);
        OptionTexts.at(place - 1) = Panel->OptionTexts.at(place - 1);
        OptionRows.at(place - 1) = Panel->OptionRows.at(place - 1);
    }
    QuestionArea->setWidget(Panel);
    QuestionArea->setFrameShape(QFrame::NoFrame);
    QuestionArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QuestionArea->setAccessibleName(u"Вопрос и варианты ответа"_s);
    QuestionArea->installEventFilter(this);
    ExamPage->installEventFilter(this);

    AnswerButton->setAccessibleName(u"Ответить"_s);
    SkipButton->setAccessibleName(u"Пропустить"_s);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kMargin);
    buttons->addWidget(AnswerButton);
    buttons->addWidget(SkipButton);
    buttons->addStretch();
    // The buttons follow the options; a question longer than the window scrolls in the area
    // between the strip and the buttons, which stay in place (fitQuestionArea).
    auto* exam = new QVBoxLayout(ExamPage);
    exam->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    exam->setSpacing(kMargin);
    exam->addWidget(TimeLabel, 0, Qt::AlignLeft);
    exam->addWidget(NumberStrip);
    exam->addWidget(QuestionArea, 1);
    exam->addLayout(buttons);
    exam->addStretch();

    VerdictLabel->setAccessibleName(u"Итог экзамена"_s);
    ReasonsLabel->setTextFormat(Qt::PlainText);
    ReasonsLabel->setWordWrap(true);
    ReasonsLabel->setAccessibleName(u"Почему"_s);
    MistakesText->setReadOnly(true);
    MistakesText->setLineWrapMode(QTextEdit::WidgetWidth);
    MistakesText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MistakesText->setAccessibleName(u"Ошибки"_s);
    MistakesText->installEventFilter(this);
    auto* result = new QVBoxLayout(ResultPage);
    result->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    result->setSpacing(kMargin);
    result->addWidget(VerdictLabel);
    result->addWidget(ReasonsLabel);
    result->addWidget(MistakesText, 1);

    Pages->addWidget(StartPage);
    Pages->addWidget(ExamPage);
    Pages->addWidget(ResultPage);
    fitText();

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
        tickets::Bank bank = tickets::loadBank(forms::session().connection(db::officeAlias()));
        const QString shortage = tickets::bankShortage(bank);
        if (!shortage.isEmpty()) {
            controls::messageBoxes().showMessage(shortage);
            return;
        }
        m_bank = std::move(bank);
        m_state = State::Ready;
        NameLabel->setText(u"Экзаменуемый: "_s + m_user.fieldText(db::schema::users::NameU));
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
    try {
        m_progress.start(runningExam());
    } catch (const core::running::ExamRunningElsewhere&) {
        m_exam.reset();
        throw;
    }
    m_state = State::Running;
    m_shown = -1;
    m_seen.clear();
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
    const int chosen = question.options.at(place - 1).number;
    m_exam->answer(chosen);
    tellProgress(m_shown, chosen);
    refresh();
}

core::running::RunningExam TicketExamForm::runningExam() const
{
    core::running::RunningExam exam;
    exam.key = m_started.key;
    exam.userId = m_user.fieldText(db::schema::users::ID).toLongLong();
    exam.login = m_user.fieldText(db::schema::users::NameU);
    exam.workstation = m_started.workstation;
    exam.mode = QString::fromLatin1(db::records::kModeTickets);
    QStringList tickets;
    for (int ticket : m_exam->ticketNumbers())
        tickets.append(QString::number(ticket));
    exam.ticket = tickets.join(u',');
    exam.startedAt = m_started.startedAt;
    // The latest it can run, every extra block it may yet earn included: until then it may still be
    // going on a workstation that is only cut off for a while.
    exam.deadline = m_started.startedAt.addMSecs(tickets::kMainTimeMs + 2 * tickets::kExtraBlockTimeMs);
    exam.questions = m_exam->questionCount();
    exam.lastActivity = m_started.startedAt;
    return exam;
}

void TicketExamForm::tellProgress(int index, int chosen)
{
    int answered = 0;
    int mistakes = 0;
    for (int i = 0; i < m_exam->questionCount(); ++i) {
        if (const int c = m_exam->chosen(i); c != 0) {
            ++answered;
            mistakes += c == m_exam->question(i).rightAnswer ? 0 : 1;
        }
    }
    const tickets::TicketQuestion& q = m_exam->question(index);
    m_progress.answer(index + 1,
                      {q.id, q.text, chosen, q.rightAnswerText, chosen == q.rightAnswer, m_exam->isExtra(index)},
                      m_exam->questionCount(), answered, mistakes);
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

void TicketExamForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitText();
}

bool TicketExamForm::eventFilter(QObject* watched, QEvent* event)
{
    // The frame's close button: the main window minimizes the frame after this has run.
    if (watched == m_frame && event->type() == QEvent::Close)
        controls::guarded([this] { abandonExam(); });
    // The pages' sizes and the areas' widths, never their contents', decide the pictures' sizes,
    // so a scroll bar coming or going or an area fitted to its contents cannot change them again.
    if (event->type() == QEvent::Resize) {
        if (watched == ExamPage || (watched == QuestionArea &&
                                    static_cast<QResizeEvent*>(event)->oldSize().width() != QuestionArea->width())) {
            fitPicture();
            fitQuestionArea();
        } else if (watched == MistakesText)
            fitMistakePictures();
    }
    return QWidget::eventFilter(watched, event);
}

void TicketExamForm::fitText()
{
    // Text grows with the window, in points a 64th of its height or an 88th of its width, whichever
    // is less, and never below the program's own size: that size at the design size of 696 x 480,
    // and 14.5 points on a 1280 x 1024 screen (a window of about 1280 x 930 inside a maximized
    // frame with a title bar and a task bar).
    const qreal point = controls::examTextPoint(size(), m_basePoint);
    if (point == m_textPoint)
        return;
    m_textPoint = point;
    const QFont text = sized(QApplication::font(this), point);
    setFont(text);
    NameLabel->setFont(sized(text, point * 1.3, true));
    TimeLabel->setFont(sized(text, point * 1.25, true));
    Panel->setTextFont(text);
    VerdictLabel->setFont(sized(text, point * 1.6, true));
    const QFontMetrics metrics(text);
    Pages->setMaximumWidth(controls::examColumnWidth(text));
    const int line = metrics.height();
    for (QPushButton* button : {StartButton, AnswerButton, SkipButton}) {
        button->setMinimumHeight(line * 2);
        button->setMinimumWidth(std::max(line * 7, metrics.horizontalAdvance(button->text()) + line * 2));
    }
    TimeLabel->setMargin(line / 4);
    fitQuestionArea();
}

void TicketExamForm::fitPicture()
{
    // At most 40 % of the page's height, so the question and its first options show with it.
    Panel->fitPicture(QSize(questionWidth(), ExamPage->height() * 2 / 5));
}

int TicketExamForm::questionWidth() const
{
    // Narrower by the scroll bar whether it shows or not: what fits one way fits the other.
    return QuestionArea->width() -
           QuestionArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, QuestionArea);
}

void TicketExamForm::fitQuestionArea()
{
    // The panel is sized here, once for each question and width, rather than by the scroll area,
    // which would lay its texts out again for each size hint it asks for. The area is no taller
    // than the panel, so the buttons follow the last option.
    QWidget* panel = QuestionArea->widget();
    const int width = questionWidth();
    const int height = std::max(panel->heightForWidth(width), 1);
    panel->resize(width, height);
    QuestionArea->setMaximumHeight(height);
}

void TicketExamForm::fitMistakePictures()
{
    QTextDocument* document = MistakesText->document();
    const int margin = int(document->documentMargin()) * 2 + MistakesText->frameWidth() * 2;
    const int scrollBar = MistakesText->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, MistakesText);
    const QSize room(MistakesText->width() - margin - scrollBar, MistakesText->height() / 2);
    struct Place {
        int position;
        QTextImageFormat format;
    };
    QList<Place> places;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                places.append({fragment.position(), fragment.charFormat().toImageFormat()});
        }
    }
    for (Place& place : places) {
        const QImage picture = m_mistakePictures.value(place.format.name());
        const QSize size = controls::fittedPicture(picture.size(), room);
        if (size == QSize(int(place.format.width()), int(place.format.height())))
            continue;
        // Scaled here, smoothly, and drawn as it is: the text's own drawing would scale it coarsely.
        document->addResource(QTextDocument::ImageResource, QUrl(place.format.name()),
                              picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        place.format.setWidth(size.width());
        place.format.setHeight(size.height());
        QTextCursor cursor(document);
        cursor.setPosition(place.position);
        cursor.setPosition(place.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(place.format);
    }
}

void TicketExamForm::refresh()
{
    if (m_exam->finished()) {
        finishExam();
        return;
    }
    if (m_exam->questionCount() != m_numbers.size())
        rebuildStrip();
    showTime();
    const int current = m_exam->current();
    if (current != m_shown)
        showQuestion(current);
    using Number = controls::QuestionNumber;
    for (int i = 0; i < m_numbers.size(); ++i) {
        Number* number = m_numbers.at(i);
        const bool answered = m_exam->chosen(i) != 0;
        const Number::State state = i == current   ? Number::State::Current
                                    : answered     ? Number::State::Answered
                                    : m_seen.at(i) ? Number::State::Skipped
                                                   : Number::State::Open;
        if (state == number->state() && number->isEnabled() == !answered)
            continue;
        number->setState(state);
        number->setEnabled(!answered);
        number->setAccessibleName(numberName(i));
    }
}

QString TicketExamForm::numberName(int index) const
{
    using State = controls::QuestionNumber::State;
    static const QHash<State, QString> kStates{{State::Open, QString()},
                                               {State::Skipped, u": пропущен"_s},
                                               {State::Answered, u": отвечен"_s},
                                               {State::Current, u": на экране"_s}};
    return (m_exam->isExtra(index) ? u"Дополнительный вопрос %1"_s : u"Вопрос %1"_s).arg(index + 1) +
           kStates.value(m_numbers.at(index)->state());
}

void TicketExamForm::showTime()
{
    const qint64 left = m_exam->remainingMs();
    const bool lastMinute = left <= kLastMinuteMs;
    TimeLabel->setText(lastMinute ? remainingText(left) + u" — последняя минута"_s : remainingText(left));
    if (lastMinute == m_lastMinute)
        return;
    m_lastMinute = lastMinute;
    QPalette look;
    if (lastMinute) {
        look = TimeLabel->palette();
        look.setColor(QPalette::Window, kWarningGround);
        look.setColor(QPalette::WindowText, Qt::white);
    }
    TimeLabel->setPalette(look);
    TimeLabel->setAutoFillBackground(lastMinute);
}

void TicketExamForm::showQuestion(int index)
{
    m_shown = index;
    m_seen[index] = true;
    Panel->showQuestion(m_exam->question(index), index + 1);
    fitPicture();
    clearChoice();
    fitQuestionArea();
    QuestionArea->verticalScrollBar()->setValue(0);
}

void TicketExamForm::clearChoice()
{
    Panel->clearChoice();
    AnswerButton->setEnabled(false);
}

void TicketExamForm::rebuildStrip()
{
    qDeleteAll(m_numbers);
    m_numbers.clear();
    const int count = m_exam ? m_exam->questionCount() : 0;
    m_seen.resize(count, false);
    for (int i = 0; i < count; ++i) {
        auto* number = named(new controls::QuestionNumber(i + 1, NumberStrip), u"Number%1"_s.arg(i + 1));
        number->setToolTip(m_exam->isExtra(i) ? u"Дополнительный вопрос"_s : QString());
        controls::connectGuarded(number, &QAbstractButton::clicked, this, [this, i](bool) { numberClick(i); });
        // Before the stretch that ends each row.
        QHBoxLayout* row = i < tickets::kMainQuestions ? m_mainNumbers : m_extraNumbers;
        row->insertWidget(row->count() - 1, number);
        m_numbers.append(number);
        number->setAccessibleName(numberName(i));
    }
    ExtrasLabel->setVisible(count > tickets::kMainQuestions);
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

    // Each mistake: its heading and question, its picture, the option chosen, the right one and
    // the comment, each on a line of its own.
    QTextDocument* document = MistakesText->document();
    document->clear();
    m_mistakePictures.clear();
    QTextCursor cursor(document);
    QTextCharFormat plain;
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    const auto line = [&](const QString& text, const QTextCharFormat& format) {
        if (!cursor.atStart())
            cursor.insertBlock();
        cursor.insertText(text, format);
    };
    bool any = false;
    for (int i = 0; i < m_exam->questionCount(); ++i) {
        const tickets::TicketQuestion& question = m_exam->question(i);
        const int chosen = m_exam->chosen(i);
        // An unanswered question is a mistake only when its time ran out.
        const bool timedOut =
            m_exam->isExtra(i) ? m_exam->failReason() == tickets::FailReason::TimeOut : m_exam->mainTimeOver();
        if (chosen == question.rightAnswer || (chosen == 0 && !timedOut))
            continue;
        if (!any)
            line(u"Ошибки:"_s, plain);
        any = true;
        line(QString(), plain);
        line(u"Вопрос %1 (билет %2, номер %3). "_s.arg(i + 1).arg(question.ticket).arg(question.number), heading);
        cursor.insertText(question.text, plain);
        QImage picture;
        if (!question.picture.isEmpty() && picture.loadFromData(question.picture)) {
            const QString name = u"mistake-picture:%1"_s.arg(i + 1);
            m_mistakePictures.insert(name, picture);
            QTextImageFormat image;
            image.setName(name);
            cursor.insertBlock();
            cursor.insertImage(image);
        }
        line(u"Ваш ответ: "_s + optionText(question, chosen), plain);
        line(u"Правильный ответ: "_s + optionText(question, question.rightAnswer), plain);
        if (!question.comment.isEmpty())
            line(u"Пояснение: "_s + question.comment, plain);
    }
    if (!any)
        line(u"Ошибок нет."_s, plain);
    fitMistakePictures();
    // From the top: the edit's own cursor went along with the text inserted in front of it.
    MistakesText->moveCursor(QTextCursor::Start);
}
