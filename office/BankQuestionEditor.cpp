/*
 * Holds one bank question in input boxes and carries it to and from the bank through
 * core::bankedit. A question enters through open(), which keeps it in m_original as the baseline
 * and fills the boxes; edited() lays the boxes' contents over that baseline, and the difference
 * between the two decides what counts as a change. Edits to the boxes lead to follow(), which
 * redraws the preview and sets the buttons. Commands that succeed finish in a fixed order: open()
 * with the new state, then showStatus(), because open() clears the status line, then bankChanged
 * for whoever lists the bank.
 */
#include "office/BankQuestionEditor.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "db/Errors.h"
#include "formats/Problems.h"
#include "formats/QuestionRows.h"
#include "formats/TicketRows.h"
#include "office/QuestionPicture.h"
#include "office/QuestionPreview.h"
#include "office/Widgets.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
using core::bankedit::Question;
using core::officerights::Area;
namespace tickets = core::tickets;

namespace office {

namespace {

// A box marked for a problem the save found in it: a frame that shows it, and the problem's words
// for whoever does not see the frame.
const QString kMarked = u"QPlainTextEdit, QScrollArea, QLabel, QRadioButton { border: 2px solid #b3261e; }"_s;

// Tab leaves the box instead of being typed into it, so the form can be walked by keyboard. The
// height is fixed from the font: the given number of text lines, both frame edges and 10 pixels to
// spare; longer text scrolls.
QPlainTextEdit* textBox(QWidget* parent, const QString& name, const QString& accessible, int lines)
{
    auto* box = named(new QPlainTextEdit(parent), name, accessible);
    box->setTabChangesFocus(true);
    box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + 2 * box->frameWidth() + 10);
    return box;
}

} // namespace

BankQuestionEditor::BankQuestionEditor(const db::Connection& connection, const SignedIn& user, QWidget* parent)
    : QWidget(parent), m_connection(connection), m_user(user),
      m_place(named(new QLabel(this), u"questionPlace"_s, u"Место вопроса"_s)),
      m_text(textBox(this, u"questionText"_s, u"Текст вопроса"_s, 4)), m_rightGroup(new QButtonGroup(this)),
      m_comment(textBox(this, u"questionComment"_s, u"Пояснение к вопросу"_s, 3)), m_picture(new QuestionPicture(this)),
      m_save(named(new QPushButton(u"Сохранить"_s, this), u"saveQuestion"_s, u"Сохранить вопрос"_s)),
      m_revert(
          named(new QPushButton(u"Отменить изменения"_s, this), u"revertQuestion"_s, u"Отменить изменения вопроса"_s)),
      m_remove(named(new QPushButton(u"Удалить вопрос…"_s, this), u"removeQuestion"_s, u"Удалить вопрос"_s)),
      m_moveTicket(named(new QSpinBox(this), u"moveTicket"_s, u"Переместить в билет"_s)),
      m_moveNumber(named(new QSpinBox(this), u"moveNumber"_s, u"Переместить на номер"_s)),
      m_move(named(new QPushButton(u"Переместить"_s, this), u"moveQuestion"_s, u"Переместить вопрос"_s)),
      m_status(named(new QLabel(this), u"questionStatus"_s, u"Состояние вопроса"_s)),
      m_preview(new QuestionPreview(QuestionPreview::Scale::Room, this))
{
    setObjectName(u"bankQuestionEditor"_s);
    setAccessibleName(u"Вопрос билета"_s);
    m_rightGroup->setObjectName(u"rightOption"_s);
    for (int column = 1; column <= tickets::kMaxOptions; ++column) {
        m_options.at(column - 1) = textBox(this, u"option%1"_s.arg(column), u"Вариант %1"_s.arg(column), 2);
        m_right.at(column - 1) =
            named(new QRadioButton(u"верный"_s, this), u"right%1"_s.arg(column), u"Вариант %1 — верный"_s.arg(column));
        // The button's id is the option's number counted from 1, the same numbering as
        // Question::rightAnswer, so checkedId() can be stored as it is. The arrays count from 0,
        // hence column - 1.
        m_rightGroup->addButton(m_right.at(column - 1), column);
    }
    // Both labels show texts put together at run time, so they are held to plain text: anything in
    // them that looked like markup would otherwise be interpreted instead of shown.
    for (QLabel* label : {m_place, m_status}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_moveTicket->setRange(1, 9999);
    m_moveNumber->setRange(1, tickets::kMainQuestions);

    auto* splitter = named(new QSplitter(Qt::Horizontal, this), u"questionSplitter"_s, u"Вопрос и предпросмотр"_s);
    // buildForm() lays out boxes that already exist, so it has to come after the loop that fills
    // m_options and m_right.
    splitter->addWidget(buildForm());
    splitter->addWidget(m_preview);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 5);
    splitter->setStretchFactor(1, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    for (QPlainTextEdit* box : {m_text, m_comment})
        connect(box, &QPlainTextEdit::textChanged, this, [this] { follow(); });
    for (QPlainTextEdit* box : m_options)
        connect(box, &QPlainTextEdit::textChanged, this, [this] { follow(); });
    // Moving the choice from one option to another toggles two buttons, so follow() runs twice for
    // one click. That is harmless, as it works everything out again from the boxes.
    connect(m_rightGroup, &QButtonGroup::idToggled, this, [this](int, bool) { follow(); });
    controls::connectGuarded(m_save, &QPushButton::clicked, this, [this](bool) { save(); });
    controls::connectGuarded(m_revert, &QPushButton::clicked, this, [this](bool) { revert(); });
    controls::connectGuarded(m_remove, &QPushButton::clicked, this, [this](bool) { removeQuestion(); });
    controls::connectGuarded(m_move, &QPushButton::clicked, this, [this](bool) { moveQuestion(); });
    connect(m_picture, &QuestionPicture::changed, this, [this] {
        m_status->clear();
        follow();
    });
    connect(m_picture, &QuestionPicture::refused, this,
            [this](const QString& why) { showStatus(u"Рисунок не загружен:"_s, {why}); });
    m_save->setShortcut(QKeySequence::Save);
    // The empty page goes through the same path as a real question, so the texts, buttons and
    // preview agree from the start. While no ticket above 0 is named, open() leaves the whole
    // widget disabled.
    open(m_original);
}

// Arranges the boxes made in the constructor into one grid and returns it without a parent; the
// splitter it is added to takes ownership. The row counter moves on with the last item of each
// row, so with five options the place is row 0, the question 1, the options 2 to 6 and the comment
// 7.
QWidget* BankQuestionEditor::buildForm()
{
    auto* form = new QWidget;
    form->setObjectName(u"questionForm"_s);
    auto* grid = new QGridLayout(form);
    int row = 0;
    grid->addWidget(m_place, row++, 0, 1, 3);
    auto* textLabel = new QLabel(u"Вопрос"_s, form);
    textLabel->setBuddy(m_text);
    grid->addWidget(textLabel, row, 0, Qt::AlignTop);
    grid->addWidget(m_text, row++, 1, 1, 2);
    for (int column = 1; column <= tickets::kMaxOptions; ++column) {
        auto* label = new QLabel(u"Вариант %1"_s.arg(column), form);
        label->setBuddy(m_options.at(column - 1));
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(m_options.at(column - 1), row, 1);
        grid->addWidget(m_right.at(column - 1), row++, 2, Qt::AlignTop);
    }
    auto* commentLabel = new QLabel(u"Пояснение"_s, form);
    commentLabel->setBuddy(m_comment);
    grid->addWidget(commentLabel, row, 0, Qt::AlignTop);
    grid->addWidget(m_comment, row++, 1, 1, 2);

    auto* pictureLabel = new QLabel(u"Рисунок"_s, form);
    grid->addWidget(pictureLabel, row, 0, Qt::AlignTop);
    grid->addWidget(m_picture, row++, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_revert);
    buttons->addStretch();
    buttons->addWidget(m_remove);
    grid->addLayout(buttons, row++, 0, 1, 3);
    auto* move = new QHBoxLayout;
    auto* moveLabel = new QLabel(u"Переместить в билет"_s, form);
    moveLabel->setBuddy(m_moveTicket);
    move->addWidget(moveLabel);
    move->addWidget(m_moveTicket);
    auto* numberLabel = new QLabel(u"на номер"_s, form);
    numberLabel->setBuddy(m_moveNumber);
    move->addWidget(numberLabel);
    move->addWidget(m_moveNumber);
    move->addWidget(m_move);
    move->addStretch();
    grid->addLayout(move, row++, 0, 1, 3);
    // The boxes in the order a person fills them, whatever order they were made in.
    QList<QWidget*> order{m_text};
    for (int i = 0; i < tickets::kMaxOptions; ++i)
        order << m_options.at(i) << m_right.at(i);
    order << m_comment << m_picture << m_save << m_revert << m_remove << m_moveTicket << m_moveNumber << m_move;
    // Done after the layouts have taken the boxes into the form, since setTabOrder works only
    // between widgets of one window. Each call links a neighbouring pair, so the chain follows the
    // list.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    grid->addWidget(m_status, row, 0, 1, 3);
    grid->setRowStretch(row, 1);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    return form;
}

// Throws instead of returning a flag, so a command that calls it first stops before it touches the
// boxes, asks anything or writes to the bank. revert() does without it because it only reads.
void BankQuestionEditor::requireBank() const
{
    if (!m_user.may(Area::Bank))
        throw db::DatabaseError(u"Группе «%1» изменять банк билетов не разрешено"_s.arg(m_user.group));
}

// Makes the question the new baseline and fills every box from it, so isModified() starts again
// from this state. It also wipes the marks and the status, so a caller with something to report
// must call showStatus() afterwards.
void BankQuestionEditor::open(const Question& question)
{
    m_original = question;
    m_picture->setPicture(question.picture);
    // Each setPlainText and setChecked that changes a box signals follow(). The flag silences
    // those calls, or the preview would show mixtures of the old question and the new one; a
    // single follow() at the end replaces them.
    m_filling = true;
    m_text->setPlainText(question.text);
    for (int i = 0; i < tickets::kMaxOptions; ++i)
        m_options.at(i)->setPlainText(question.answers.value(i));
    // An exclusive group does not let its checked button be unchecked, so the previous question's
    // choice would stay when the new one has no right answer. The rule is lifted for the loop and
    // then restored. A rightAnswer of 3 checks m_right[2].
    m_rightGroup->setExclusive(false);
    for (int i = 0; i < tickets::kMaxOptions; ++i)
        m_right.at(i)->setChecked(i + 1 == question.rightAnswer);
    m_rightGroup->setExclusive(true);
    m_comment->setPlainText(question.comment);
    m_filling = false;
    // Whole blocks before this number, plus one. If a block held 5 questions, number 7 would give
    // 6 / 5 + 1 = group 2, and the text below would name its places as 6 to 10.
    const int group = (question.number - 1) / tickets::kBlockSize + 1;
    const QString place = question.ticket > 0 ? u"Билет %1, вопрос %2 (группа %3, вопросы %4–%5)"_s.arg(question.ticket)
                                                    .arg(question.number)
                                                    .arg(group)
                                                    .arg((group - 1) * tickets::kBlockSize + 1)
                                                    .arg(group * tickets::kBlockSize)
                                              : u"Выберите билет и номер вопроса слева."_s;
    // An empty `stored` marks a place with no question in the bank yet; revert(),
    // removeQuestion(), moveQuestion() and follow() test for the same thing.
    m_place->setText(question.stored.isEmpty() && question.ticket > 0
                         ? place + u" — места пока нет в билете: «Сохранить» добавит вопрос сюда"_s
                         : place);
    // The move target starts at the question's own place. The lower bound of 1 matches the spin
    // boxes' range when no ticket is chosen.
    m_moveTicket->setValue(std::max(1, question.ticket));
    m_moveNumber->setValue(std::max(1, question.number));
    clearMarks();
    m_status->clear();
    setEnabled(question.ticket > 0);
    follow();
}

// Starts from a copy of the baseline, so what has no box here, such as the ticket, the number, the
// id and `stored`, passes through unchanged.
Question BankQuestionEditor::edited() const
{
    Question q = m_original;
    q.text = m_text->toPlainText();
    for (int i = 0; i < tickets::kMaxOptions; ++i)
        q.answers[i] = m_options.at(i)->toPlainText();
    // checkedId() is -1 when nothing is chosen; that becomes 0, which no option has as its number.
    q.rightAnswer = std::max(0, m_rightGroup->checkedId());
    q.comment = m_comment->toPlainText();
    q.picture = m_picture->bytes();
    q.pictureFile = m_picture->file();
    return q;
}

// Compares contents rather than remembering that something was typed, so a letter added and
// deleted again leaves the question unmodified. pictureFile is left out: another file with the
// same bytes is no change.
bool BankQuestionEditor::isModified() const
{
    const Question now = edited();
    return now.text != m_original.text || now.answers != m_original.answers ||
           now.rightAnswer != m_original.rightAnswer || now.comment != m_original.comment ||
           now.picture != m_original.picture;
}

// Recomputes everything from the boxes, so it may be called at any time and any number of times.
// Saving and reverting depend on there being changes; removing and moving depend only on the
// question being stored. The move button therefore stays enabled during edits, with a tooltip, and
// moveQuestion() does the refusing.
void BankQuestionEditor::follow()
{
    if (m_filling)
        return;
    m_preview->showQuestion(core::bankedit::asAsked(edited()));
    const bool modified = isModified();
    const bool stored = !m_original.stored.isEmpty();
    m_save->setEnabled(modified);
    m_revert->setEnabled(modified);
    m_remove->setEnabled(stored);
    m_move->setEnabled(stored);
    m_move->setToolTip(modified ? u"Перемещается вопрос, каким он сохранён: сначала сохраните его или отмените "
                                  "изменения"_s
                                : QString());
}

void BankQuestionEditor::showStatus(const QString& text, const QStringList& more)
{
    QStringList lines{text};
    for (const QString& line : more)
        lines.append(u"• "_s + line);
    m_status->setText(lines.join(u'\n'));
}

// Translates a column name of the import into the boxes a person sees. Every widget returned here
// must also be in clearMarks(), or its mark would outlive the next save.
QList<QWidget*> BankQuestionEditor::boxesOf(const QString& column) const
{
    const QStringList& bank = formats::bank::columns(); // Question, Answer1..Answer4, RightAnswer
    if (column == bank.at(0))
        return {m_text};
    // The bank's own columns hold four answers after the question, so a = 2 is the column at index
    // 3 and the third option. The fifth answer has a column name of its own and is matched
    // separately below.
    for (int a = 0; a < 4; ++a) {
        if (column == bank.at(1 + a))
            return {m_options.at(a)};
    }
    if (column == formats::tickets::answer5Column())
        return {m_options.at(4)};
    // A wrong choice cannot be pinned on one button, so the whole row of them is marked.
    if (column == bank.at(formats::bank::kRightColumn))
        return {m_right.begin(), m_right.end()};
    if (column == formats::tickets::commentColumn())
        return {m_comment};
    if (column == formats::tickets::pictureColumn())
        return {m_picture->area()};
    if (column == formats::tickets::numberColumn() || column == formats::tickets::ticketColumn())
        return {m_place};
    // A problem of the question as a whole is one of its options: too few of them.
    return {m_options.begin(), m_options.end()};
}

// When two problems name the same box, the later one's words replace the earlier one's in the
// tooltip; the status line still lists them all. Old marks are not removed here, which is why
// save() clears them first.
void BankQuestionEditor::showProblems(const QString& heading, const formats::Problems& problems)
{
    for (const formats::Problem& problem : problems.all()) {
        for (QWidget* box : boxesOf(problem.column)) {
            box->setStyleSheet(kMarked);
            box->setToolTip(problem.text);
            box->setAccessibleDescription(problem.text);
        }
    }
    showStatus(heading, problems.lines());
}

void BankQuestionEditor::clearMarks()
{
    QList<QWidget*> boxes{m_text, m_comment, m_picture->area(), m_place};
    for (int i = 0; i < tickets::kMaxOptions; ++i)
        boxes << m_options.at(i) << m_right.at(i);
    for (QWidget* box : boxes) {
        box->setStyleSheet(QString());
        box->setToolTip(QString());
        box->setAccessibleDescription(QString());
    }
}

// If the bank call throws, open() is not reached, so the boxes and the baseline stay as they were
// and the person can correct and save again.
void BankQuestionEditor::save()
{
    requireBank();
    clearMarks();
    try {
        WaitCursor wait;
        // Both versions are handed over: the question as it was opened and as it is now.
        const core::bankedit::Saved saved = core::bankedit::save(m_connection, m_original, edited());
        open(saved.question);
        showStatus(saved.warnings.isEmpty() ? u"Сохранено."_s
                                            : u"Сохранено. Экзамен пока не возьмёт неполные блоки этого билета:"_s,
                   saved.warnings);
        emit bankChanged(saved.question.ticket, saved.question.number);
    } catch (const core::bankedit::Refused& e) {
        // A refusal ends here, since the marks and the status say all there is to say. The two
        // handlers below set the status and then rethrow, so the error still reaches the caller.
        showProblems(u"Не сохранено: вопрос остался в полях, как набран."_s, e.problems());
    } catch (const db::ConflictError&) {
        showStatus(u"Не сохранено: этот вопрос изменили или удалили на другом рабочем месте после того, как он был "
                   "открыт здесь. Набранное осталось в полях; «Отменить изменения» покажет вопрос, каким он стал."_s);
        throw;
    } catch (const db::Error&) {
        showStatus(u"Не сохранено: вопрос остался в полях, как набран."_s);
        throw;
    }
}

// Reads by id instead of restoring m_original, so changes made at another workplace appear and
// become the new baseline. A place that was never stored has nothing to read and is simply
// emptied.
void BankQuestionEditor::revert()
{
    if (m_original.stored.isEmpty()) {
        Question empty;
        empty.ticket = m_original.ticket;
        empty.number = m_original.number;
        open(empty);
        return;
    }
    const std::optional<Question> now = core::bankedit::readQuestion(m_connection, m_original.id);
    if (now) {
        open(*now);
        return;
    }
    // The row is gone, but its ticket and number are kept, so the page stays on the same place and
    // a save can add a question there. bankChanged is sent because the bank differs from what was
    // shown.
    Question empty;
    empty.ticket = m_original.ticket;
    empty.number = m_original.number;
    open(empty);
    showStatus(u"Этого вопроса больше нет в банке: его удалили на другом рабочем месте."_s);
    emit bankChanged(empty.ticket, empty.number);
}

// Removes the stored question; unsaved typing goes with it once open() shows the emptied place. An
// error from the bank passes straight to the caller, leaving the boxes alone.
void BankQuestionEditor::removeQuestion()
{
    requireBank();
    if (m_original.stored.isEmpty())
        return;
    if (!controls::messageBoxes().confirmYesNo(
            u"Удалить вопрос %1 билета %2? Записи прошедших экзаменов останутся как были."_s.arg(m_original.number)
                .arg(m_original.ticket)))
        return;
    const QStringList warnings = core::bankedit::remove(m_connection, m_original);
    Question empty;
    empty.ticket = m_original.ticket;
    empty.number = m_original.number;
    open(empty);
    showStatus(warnings.isEmpty() ? u"Вопрос удалён."_s
                                  : u"Вопрос удалён. Экзамен пока не возьмёт неполные блоки этого билета:"_s,
               warnings);
    emit bankChanged(empty.ticket, empty.number);
}

void BankQuestionEditor::moveQuestion()
{
    requireBank();
    if (m_original.stored.isEmpty())
        return;
    // The bank moves the stored version, and open() afterwards fills the boxes from the result, so
    // unsaved typing would be lost without this stop.
    if (isModified()) {
        controls::messageBoxes().showMessage(
            u"Перемещается вопрос, каким он сохранён. Сначала сохраните его или отмените изменения."_s);
        return;
    }
    const int ticket = m_moveTicket->value();
    const int number = m_moveNumber->value();
    core::bankedit::Saved moved;
    try {
        // The nested try is needed because the second move() runs inside the PlaceTaken handler: a
        // Refused thrown there can be caught only by an enclosing try, not by a handler beside it.
        // The first call passes false and reports an occupied place; true is passed only after the
        // person agrees to swap.
        try {
            moved = core::bankedit::move(m_connection, m_original, ticket, number, false);
        } catch (const core::bankedit::PlaceTaken& e) {
            if (!controls::messageBoxes().confirmYesNo(
                    u"Место %1 билета %2 занято вопросом «%3». Поменять вопросы местами?"_s.arg(number).arg(ticket).arg(
                        e.occupant().text.left(80))))
                return;
            moved = core::bankedit::move(m_connection, m_original, ticket, number, true);
        }
    } catch (const core::bankedit::Refused& e) {
        showProblems(u"Вопрос не перемещён:"_s, e.problems());
        return;
    }
    open(moved.question);
    const QString done = u"Вопрос перемещён: билет %1, номер %2."_s.arg(ticket).arg(number);
    showStatus(moved.warnings.isEmpty() ? done : done + u" Экзамен пока не возьмёт неполные блоки:"_s, moved.warnings);
    emit bankChanged(ticket, number);
}

} // namespace office
