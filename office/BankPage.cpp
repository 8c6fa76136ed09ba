/*
 * Shows the tickets of the bank with the state of their blocks, the questions of one ticket, and
 * an editor for one question, and adds, copies and removes tickets. A choice in either grid goes
 * through showTicket(), which first asks about unsaved edits, then reads the ticket, fills both
 * grids and opens the question in the editor. m_ticket and m_number say what is shown, and
 * m_ticketRows turns a grid row into a ticket number. m_newTickets holds tickets that were added
 * here but have no stored question yet. While code fills the grids, m_updating keeps their signals
 * from being taken for the person's choice.
 */
#include "office/BankPage.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "core/BankTickets.h"
#include "db/Errors.h"
#include "office/BankQuestionEditor.h"
#include "office/Widgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
using core::bankedit::Question;
using core::officerights::Area;
namespace tickets = core::tickets;

namespace office {

namespace {

// The flags leave out editing and dragging; the vertical centring is added here, so callers pass
// only the horizontal alignment.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// The column count is set first because the header sections resized at the end must exist. Each
// column starts as wide as its title plus 24 pixels; callers widen or stretch some of them
// afterwards.
void prepareGrid(QTableWidget* grid, const QStringList& titles)
{
    grid->setColumnCount(int(titles.size()));
    grid->setHorizontalHeaderLabels(titles);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setHighlightSections(false);
    const QFontMetrics metrics = grid->fontMetrics();
    for (int c = 0; c < titles.size(); ++c)
        grid->horizontalHeader()->resizeSection(c, metrics.horizontalAdvance(titles.at(c)) + 24);
}

// A group's block as the list shows it: whole (the exam draws it), how much of it there is, or none.
QString blockText(int held, bool whole)
{
    // A whole block is named as such whatever the count. Otherwise 0 gives a dash, and 3 gives "3
    // из" followed by the block size.
    if (whole)
        return u"полный"_s;
    return held == 0 ? u"—"_s : u"%1 из %2"_s.arg(held).arg(tickets::kBlockSize);
}

} // namespace

// The constructor only builds and connects; the grids get their contents when refresh() is called.
BankPage::BankPage(const db::Connection& connection, const SignedIn& user, QWidget* parent)
    : QWidget(parent), m_connection(connection), m_user(user),
      m_ticketsTitle(named(new QLabel(u"Билеты"_s, this), u"ticketsTitle"_s, u"Билеты"_s)),
      m_tickets(named(new QTableWidget(this), u"ticketGrid"_s, u"Билеты и их блоки"_s)),
      m_shortage(named(new QLabel(this), u"bankShortage"_s, u"Можно ли начать экзамен"_s)),
      m_add(named(new QPushButton(u"Новый билет"_s, this), u"addTicket"_s, u"Добавить билет"_s)),
      m_remove(named(new QPushButton(u"Удалить билет…"_s, this), u"removeTicket"_s, u"Удалить билет"_s)),
      m_refresh(named(new QPushButton(u"Обновить"_s, this), u"refreshBank"_s, u"Прочитать банк билетов заново"_s)),
      m_copyTo(named(new QSpinBox(this), u"copyTarget"_s, u"Номер билета для копии"_s)),
      m_copy(named(new QPushButton(u"Копировать"_s, this), u"copyTicket"_s, u"Копировать билет"_s)),
      m_ticketStatus(named(new QLabel(this), u"ticketStatus"_s, u"Что сделано с билетами"_s)),
      m_questionsTitle(named(new QLabel(this), u"questionsTitle"_s, u"Вопросы билета"_s)),
      m_questions(named(new QTableWidget(this), u"questionGrid"_s, u"Вопросы билета"_s)),
      m_editor(new BankQuestionEditor(connection, user, this))
{
    setObjectName(u"bankPage"_s);
    setAccessibleName(u"Банк билетов"_s);
    // Columns 2 to 5 stand for the blocks: fillTickets() writes group 0 into column 2, group 1
    // into column 3 and so on, so the titles must keep that order.
    prepareGrid(m_tickets, {u"Билет"_s, u"Вопросов"_s, u"1–5"_s, u"6–10"_s, u"11–15"_s, u"16–20"_s});
    // A block's column as wide as the longest of what it says.
    const int block = std::max(m_tickets->fontMetrics().horizontalAdvance(blockText(4, false)),
                               m_tickets->fontMetrics().horizontalAdvance(blockText(5, true))) +
                      16;
    // Takes the larger of the two widths, so neither the block's text nor the title set by
    // prepareGrid() is cut.
    for (int c = 2; c < 6; ++c)
        m_tickets->horizontalHeader()->resizeSection(c, std::max(block, m_tickets->horizontalHeader()->sectionSize(c)));
    m_tickets->horizontalHeader()->setStretchLastSection(true);
    prepareGrid(m_questions, {u"№"_s, u"Вопрос"_s, u"Вариантов"_s, u"Рисунок"_s});
    m_questions->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The rows are fixed, one for each main question, so a question missing from the ticket still
    // has a row where it can be chosen and written.
    m_questions->setRowCount(tickets::kMainQuestions);
    m_copyTo->setRange(1, 9999);
    for (QLabel* label : {m_shortage, m_ticketStatus}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    for (QLabel* title : {m_ticketsTitle, m_questionsTitle}) {
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
    }

    // Spare width goes to the editor, at index 1; the ticket side is held between the limits set
    // in buildTicketSide().
    auto* splitter = named(new QSplitter(Qt::Horizontal, this), u"bankSplitter"_s, u"Билеты и вопрос"_s);
    splitter->addWidget(buildTicketSide());
    splitter->addWidget(m_editor);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // This signal also comes when code moves the current cell, not only when the person does, so
    // both handlers look at m_updating first.
    connect(m_tickets, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) { controls::guarded([&] { ticketChosen(row, previous); }); });
    connect(m_questions, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) { controls::guarded([&] { numberChosen(row, previous); }); });
    controls::connectGuarded(m_add, &QPushButton::clicked, this, [this](bool) { addTicket(); });
    controls::connectGuarded(m_remove, &QPushButton::clicked, this, [this](bool) { removeTicket(); });
    controls::connectGuarded(m_copy, &QPushButton::clicked, this, [this](bool) { copyTicket(); });
    // Opening the original again gives up the edits. It has to come before refresh(), which sets
    // m_ticket to 0 and so makes showTicket() check for unsaved edits once more.
    controls::connectGuarded(m_refresh, &QPushButton::clicked, this, [this](bool) {
        if (mayLeaveQuestion()) {
            m_editor->open(m_editor->original());
            refresh();
        }
    });
    // The numbers are set before the grids are filled, because the fill methods select their rows
    // by them. showTicket() is not used here: it would open the question in the editor again.
    connect(m_editor, &BankQuestionEditor::bankChanged, this, [this](int ticket, int number) {
        controls::guarded([&] {
            m_ticket = ticket;
            m_number = number;
            // The editor shows the question as stored now; the lists follow it.
            m_overview = core::bankview::readOverview(m_connection);
            m_ticketQuestions = core::bankedit::readTicket(m_connection, m_ticket);
            fillTickets();
            fillQuestions();
        });
    });
}

// Needs the widgets made in the constructor's initialiser list; adding them to this layout makes
// them children of the side widget. Spare height is shared 2 to 3 between the tickets and the
// questions.
QWidget* BankPage::buildTicketSide()
{
    auto* side = new QWidget(this);
    side->setObjectName(u"ticketSide"_s);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_ticketsTitle);
    column->addWidget(m_tickets, 2);
    column->addWidget(m_shortage);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    buttons->addWidget(m_refresh);
    column->addLayout(buttons);
    auto* copy = new QHBoxLayout;
    auto* copyLabel = new QLabel(u"Копия в билет"_s, side);
    copyLabel->setBuddy(m_copyTo);
    copy->addWidget(copyLabel);
    copy->addWidget(m_copyTo);
    copy->addWidget(m_copy);
    copy->addStretch();
    column->addLayout(copy);
    column->addWidget(m_ticketStatus);
    column->addWidget(m_questionsTitle);
    column->addWidget(m_questions, 3);
    side->setMinimumWidth(360);
    side->setMaximumWidth(480);
    return side;
}

// Called first by the methods that add, copy or remove a ticket, before they change anything;
// looking through the bank does not need this right.
void BankPage::requireBank() const
{
    if (!m_user.may(Area::Bank))
        throw db::DatabaseError(u"Группе «%1» изменять банк билетов не разрешено"_s.arg(m_user.group));
}

// Reads the bank again and keeps the same ticket and question if the ticket is still listed,
// otherwise goes to the first ticket. With tickets 1 and 3 listed and 2 shown before, ticket 1 is
// opened. A ticket found in the bank is no longer new, so it leaves m_newTickets.
void BankPage::refresh()
{
    WaitCursor wait;
    m_overview = core::bankview::readOverview(m_connection);
    for (const core::bankview::TicketState& state : std::as_const(m_overview.tickets))
        m_newTickets.remove(state.ticket);
    fillTickets();
    int ticket = m_ticket;
    // m_ticketRows has just been rebuilt by fillTickets(), so this checks against the list as it
    // is now.
    if (!m_ticketRows.contains(ticket))
        ticket = m_ticketRows.isEmpty() ? 0 : m_ticketRows.constFirst();
    if (ticket > 0) {
        // Whatever the editor held has been given up by now.
        m_ticket = 0;
        showTicket(ticket, m_number);
    }
}

// Joins the stored tickets with the new ones, which get a row with no questions. The map keeps
// them in ascending order, so the keys put into m_ticketRows match the grid rows one for one and
// the last key is the highest number.
void BankPage::fillTickets()
{
    QMap<int, core::bankview::TicketState> shown;
    for (const core::bankview::TicketState& state : std::as_const(m_overview.tickets))
        shown.insert(state.ticket, state);
    for (int ticket : std::as_const(m_newTickets)) {
        if (!shown.contains(ticket))
            shown.insert(ticket, {ticket, 0, {}, {}});
    }
    // Set before the row count changes: dropping rows can move the current cell while m_ticketRows
    // still describes the old rows.
    m_updating = true;
    m_tickets->setRowCount(int(shown.size()));
    m_ticketRows = shown.keys();
    int row = 0;
    for (const core::bankview::TicketState& state : std::as_const(shown)) {
        m_tickets->setItem(row, 0, cell(QString::number(state.ticket), Qt::AlignRight));
        m_tickets->setItem(row, 1, cell(QString::number(state.questions), Qt::AlignRight));
        for (int group = 0; group < tickets::kGroups; ++group)
            m_tickets->setItem(row, 2 + group, cell(blockText(state.held.at(group), state.whole.at(group))));
        ++row;
    }
    if (const int at = int(m_ticketRows.indexOf(m_ticket)); at >= 0)
        m_tickets->setCurrentCell(at, 0);
    m_updating = false;
    m_shortage->setText(m_overview.shortage.isEmpty()
                            ? u"Экзамен по билетам можно начать: в каждой группе не меньше двух полных блоков."_s
                            : m_overview.shortage);
    // Offers the number after the highest, without filling gaps: tickets 1, 2 and 5 give 6, and
    // once a copy is stored there the next offer is 7. The spin box holds the value within its
    // range.
    const int last = m_ticketRows.isEmpty() ? 0 : m_ticketRows.constLast();
    m_copyTo->setValue(last + 1);
    // Both buttons act on the ticket shown, so m_ticket has to be set before this method is
    // called.
    m_remove->setEnabled(m_ticket > 0);
    m_copy->setEnabled(m_ticket > 0);
}

void BankPage::fillQuestions()
{
    m_questionsTitle->setText(m_ticket > 0 ? u"Вопросы билета %1"_s.arg(m_ticket) : u"Вопросы билета"_s);
    m_updating = true;
    for (int number = 1; number <= tickets::kMainQuestions; ++number) {
        // Looked up by number and not by position, since a ticket may lack some questions: with
        // only 1 and 3 stored, question 3 is second in the list but belongs in row 2, counted from
        // 0.
        const auto found = std::find_if(m_ticketQuestions.cbegin(), m_ticketQuestions.cend(),
                                        [number](const Question& q) { return q.number == number; });
        const int row = number - 1;
        m_questions->setItem(row, 0, cell(QString::number(number), Qt::AlignRight));
        if (found == m_ticketQuestions.cend()) {
            m_questions->setItem(row, 1, cell(u"— нет вопроса —"_s));
            m_questions->setItem(row, 2, cell(QString()));
            m_questions->setItem(row, 3, cell(QString()));
            continue;
        }
        // The first line of the text: the grid's rows keep one height.
        m_questions->setItem(row, 1, cell(found->text.section(u'\n', 0, 0)));
        // The cell holds only the first line; the whole text is in the tooltip.
        m_questions->item(row, 1)->setToolTip(found->text);
        m_questions->setItem(row, 2, cell(QString::number(tickets::optionsOf(found->answers).size()), Qt::AlignRight));
        m_questions->setItem(row, 3, cell(found->picture.isEmpty() ? QString() : u"есть"_s));
    }
    // Still under m_updating, so putting the cell on the shown question does not open it again.
    m_questions->setCurrentCell(m_number - 1, 1);
    m_updating = false;
}

// The one way to another question. Returns false, with nothing changed, when the person chooses to
// stay with unsaved edits; callers then put back what they had altered. A call for the question
// already shown does not ask.
bool BankPage::showTicket(int ticket, int number)
{
    if (ticket != m_ticket || number != m_number) {
        if (!mayLeaveQuestion())
            return false;
    }
    m_ticket = ticket;
    // A number out of range goes to the nearest end, so 0 becomes 1. The ticket and number are set
    // before the fill methods, which select by them.
    m_number = std::clamp(number, 1, tickets::kMainQuestions);
    m_ticketQuestions = core::bankedit::readTicket(m_connection, ticket);
    fillTickets();
    fillQuestions();
    const auto found = std::find_if(m_ticketQuestions.cbegin(), m_ticketQuestions.cend(),
                                    [this](const Question& q) { return q.number == m_number; });
    Question shown;
    if (found != m_ticketQuestions.cend()) {
        shown = *found;
    } else {
        // With no stored question the editor gets a blank one that carries its ticket and number,
        // so what is entered belongs to the chosen place.
        shown.ticket = m_ticket;
        shown.number = m_number;
    }
    m_editor->open(shown);
    return true;
}

bool BankPage::showNumber(int number)
{
    return showTicket(m_ticket, number);
}

// Only asks; the edits are dropped when the caller opens another question.
bool BankPage::mayLeaveQuestion()
{
    if (!m_editor->isModified())
        return true;
    // The numbers come from the question in the editor, because m_ticket may already be 0 when
    // refresh() leads here.
    const Question& q = m_editor->original();
    return controls::messageBoxes().confirmYesNo(
        u"Вопрос %1 билета %2 изменён и не сохранён. Перейти к другому, не сохраняя изменений?"_s.arg(q.number).arg(
            q.ticket));
}

// Passes over changes made by code, the absence of a row, and moves between cells of the ticket
// already shown. Another ticket opens at its question 1.
void BankPage::ticketChosen(int row, int previousRow)
{
    if (m_updating || row < 0 || row >= m_ticketRows.size() || m_ticketRows.at(row) == m_ticket)
        return;
    if (!showTicket(m_ticketRows.at(row), 1)) {
        // The person stayed, so the grid returns to the row it left; without the flag this move
        // would come back as a new choice.
        m_updating = true;
        m_tickets->setCurrentCell(previousRow, 0);
        m_updating = false;
    }
}

// Row 4 is question 5. Moving along the columns of one row keeps the number and is passed over; a
// refused move is undone as in ticketChosen().
void BankPage::numberChosen(int row, int previousRow)
{
    if (m_updating || row < 0 || row + 1 == m_number)
        return;
    if (!showNumber(row + 1)) {
        m_updating = true;
        m_questions->setCurrentCell(previousRow, 1);
        m_updating = false;
    }
}

// Nothing is written to the database here. The number is one above the highest listed, new tickets
// included: after 1, 2 and 7 comes 8, and a second call gives 9.
void BankPage::addTicket()
{
    requireBank();
    const int ticket = (m_ticketRows.isEmpty() ? 0 : m_ticketRows.constLast()) + 1;
    // Goes in before showTicket(), whose fillTickets() makes the row from this set; if the person
    // stays with the question being edited, it is taken out again.
    m_newTickets.insert(ticket);
    if (!showTicket(ticket, 1)) {
        m_newTickets.remove(ticket);
        return;
    }
    m_ticketStatus->setText(u"Билет %1 добавлен: он появится в банке с первым сохранённым вопросом."_s.arg(ticket));
}

// Copies the ticket as stored: only its number is handed over, so unsaved text in the editor is
// not part of the copy.
void BankPage::copyTicket()
{
    requireBank();
    if (m_ticket <= 0)
        return;
    const int to = m_copyTo->value();
    int copied = 0;
    try {
        WaitCursor wait;
        // A refusal is shown in the status line with its problems, one to a line, and the lists
        // stay as they are; other exceptions go on to the caller.
        copied = core::bankedit::copyTicket(m_connection, m_ticket, to);
    } catch (const core::bankedit::Refused& e) {
        m_ticketStatus->setText(u"Билет не скопирован:\n"_s + e.problems().lines().join(u'\n'));
        return;
    }
    // The ticket shown stays, and so does whatever the editor holds.
    m_newTickets.remove(to);
    m_overview = core::bankview::readOverview(m_connection);
    fillTickets();
    m_ticketStatus->setText(u"Билет %1 скопирован в билет %2: %3 вопросов."_s.arg(m_ticket).arg(to).arg(copied));
}

void BankPage::removeTicket()
{
    requireBank();
    if (m_ticket <= 0)
        return;
    // Kept apart because m_ticket becomes 0 before the last message is made.
    const int ticket = m_ticket;
    const int held = int(m_ticketQuestions.size());
    if (!controls::messageBoxes().confirmYesNo(
            u"Удалить билет %1 со всеми его вопросами (%2)? Записи прошедших экзаменов останутся как были."_s
                .arg(ticket)
                .arg(held)))
        return;
    const int removed = core::bankedit::removeTicket(m_connection, ticket);
    m_newTickets.remove(ticket);
    // The editor is emptied before refresh(), so edits to a question that has just been removed do
    // not bring up the unsaved-changes prompt.
    m_editor->open(Question{});
    // No ticket has number 0, so refresh() does not find it listed and opens the first one left.
    m_ticket = 0;
    refresh();
    m_ticketStatus->setText(u"Билет %1 удалён: вопросов удалено — %2."_s.arg(ticket).arg(removed));
}

} // namespace office
