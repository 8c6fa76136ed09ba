/*
 * Shows the running and the recently finished exams in two tables and lets the examiner act on the
 * chosen row. Data comes in by refresh(), which reads the hall into m_hall on a signal of the
 * watch, on the button or after an exam was recorded. display() then draws m_hall; a timer calls
 * it each second as well, so times move on without a database read. The key stored in the first
 * cell of a row ties the table to m_hall: the selection, the buttons and both actions go by it.
 */
#include "office/HallPage.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "core/AttemptReport.h"
#include "db/Errors.h"
#include "db/RecordsSchema.h"
#include "office/Protocols.h"
#include "office/Widgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using core::officerights::Area;
using core::running::RunningExam;

namespace office {

namespace {

// The clock of the hall between its reads: the time left and the silent move on their own.
constexpr int kTickMs = 1000;

// There are two texts only: a mode other than the ticket one reads as an exam on all the
// questions.
QString modeText(const QString& mode)
{
    return mode == QString::fromLatin1(db::records::kModeTickets) ? u"по билетам"_s : u"по всем вопросам"_s;
}

// Minutes are not folded into hours: 125 seconds give 02:05, and 3725 seconds give 62:05.
QString clockText(qint64 seconds)
{
    return u"%1:%2"_s.arg(seconds / 60, 2, 10, QChar(u'0')).arg(seconds % 60, 2, 10, QChar(u'0'));
}

// Builds an empty table that cannot be edited and in which one whole row is chosen at a time.
// chosenKey() relies on that when it takes the current row for the choice.
QTableWidget* table(QWidget* parent, const QString& name, const QString& accessible, const QStringList& headers)
{
    auto* t = named(new QTableWidget(0, int(headers.size()), parent), name, accessible);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    // Each column as wide as what it holds, the last one taking the rest: the hall holds a few rows.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setWordWrap(false);
    t->setAlternatingRowColors(true);
    return t;
}

// Makes a cell and, when a key is given, keeps it under Qt::UserRole, where chosenKey() looks for
// it. The table takes ownership once the item is set into it.
QTableWidgetItem* cell(const QString& text, const QVariant& key = {})
{
    auto* item = new QTableWidgetItem(text);
    if (key.isValid())
        item->setData(Qt::UserRole, key);
    return item;
}

// The key kept with a row's first cell, or an invalid value when no row is chosen.
QVariant chosenKey(const QTableWidget* t)
{
    const int row = t->currentRow();
    if (row < 0 || !t->item(row, 0))
        return {};
    return t->item(row, 0)->data(Qt::UserRole);
}

} // namespace

HallPage::HallPage(db::Session& session, const db::Connection& connection, const SignedIn& user, QWidget* parent)
    : QWidget(parent), m_session(session), m_connection(connection), m_user(user), m_watch(connection),
      m_summary(named(new QLabel(this), u"hallSummary"_s, u"Сводка по залу"_s)),
      m_running(table(this, u"runningExams"_s, u"Экзамены, идущие сейчас"_s,
                      {u"Логин"_s, u"Рабочее место"_s, u"Экзамен"_s, u"Билеты"_s, u"Вопрос"_s, u"Ошибок"_s,
                       u"Осталось"_s, u"Последний ответ"_s})),
      m_finished(table(this, u"finishedExams"_s, u"Экзамены, закончившиеся за последние минуты"_s,
                       {u"Окончание"_s, u"Логин"_s, u"Рабочее место"_s, u"Экзамен"_s, u"Результат"_s, u"Итог"_s})),
      m_interrupt(named(new QPushButton(u"Записать как прерванный…"_s, this), u"recordInterrupted"_s,
                        u"Записать выбранный экзамен как прерванный"_s)),
      m_print(named(new QPushButton(u"Печать протокола…"_s, this), u"printFinished"_s,
                    u"Напечатать протокол выбранного закончившегося экзамена"_s)),
      m_refresh(named(new QPushButton(u"Обновить"_s, this), u"refreshHall"_s, u"Обновить зал"_s))
{
    setObjectName(u"hallPage"_s);
    setAccessibleName(u"Зал"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    auto* runningLabel = new QLabel(u"Идут сейчас:"_s, this);
    runningLabel->setObjectName(u"runningLabel"_s);
    runningLabel->setBuddy(m_running);
    layout->addWidget(runningLabel);
    layout->addWidget(m_running, 3);
    auto* finishedLabel =
        new QLabel(u"Закончились за последние %1 минут:"_s.arg(core::hall::kFinishedSeconds / 60), this);
    finishedLabel->setObjectName(u"finishedLabel"_s);
    finishedLabel->setBuddy(m_finished);
    layout->addWidget(finishedLabel);
    layout->addWidget(m_finished, 2);
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_interrupt);
    actions->addWidget(m_print);
    actions->addStretch();
    actions->addWidget(m_refresh);
    layout->addLayout(actions);
    // The button is only hidden here; printChosen() checks the right again, since it can be called
    // without the button.
    m_print->setVisible(m_user.may(Area::Protocols));

    controls::connectGuarded(m_interrupt, &QPushButton::clicked, this, [this](bool) { recordChosenAsInterrupted(); });
    controls::connectGuarded(m_print, &QPushButton::clicked, this, [this](bool) { printChosen(); });
    controls::connectGuarded(m_refresh, &QPushButton::clicked, this, [this](bool) { refresh(); });
    // The watch says when; a failure to read is shown on the page, never as a box at every change.
    connect(&m_watch, &core::hall::Watch::changed, this, [this] {
        // This slot is connected without the guard, so it has to deal with database errors itself.
        try {
            refresh();
        } catch (const db::Error& e) {
            m_summary->setText(u"Зал не обновлён: %1"_s.arg(e.translated()));
        }
    });
    connect(m_running, &QTableWidget::itemSelectionChanged, this, &HallPage::updateActions);
    connect(m_finished, &QTableWidget::itemSelectionChanged, this, &HallPage::updateActions);
    m_clock.setInterval(kTickMs);
    // Redraws what was read last with a new time: the time left shrinks and a workstation may turn
    // silent, though m_hall stays the same.
    connect(&m_clock, &QTimer::timeout, this, [this] { display(QDateTime::currentDateTimeUtc()); });
    m_clock.start();
    // Nothing is chosen yet, so this turns both action buttons off until a row is selected.
    updateActions();
}

// Being public, this checks the right itself before it touches the database. The hall is read into
// a local value first, and the page changes only at the end.
void HallPage::refresh()
{
    if (!m_user.may(Area::Hall))
        throw db::Error(u"Залом пользуются только группы 1 и 2."_s);
    // One moment serves the reading, the test for expired exams and the drawing, so they cannot
    // disagree about which exam is over.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    core::hall::Hall hall = core::hall::read(m_connection, now);
    // A ticket exam past the latest it can run will not end on its workstation: the hall records it,
    // as any program that opens the database would.
    const bool expired = std::any_of(hall.running.cbegin(), hall.running.cend(),
                                     [&](const RunningExam& e) { return e.deadline && *e.deadline < now; });
    // The first reading still lists the expired exams as running. If at least one was recorded
    // just now, the hall is read again to show the new state; if none was, the first reading still
    // holds.
    if (expired && core::running::recordExpired(m_session, m_connection, now) > 0)
        hall = core::hall::read(m_connection, now);
    // Reached only when all the reading and recording succeeded: an exception before this line
    // leaves the former hall in place.
    m_hall = std::move(hall);
    display(now);
}

// Fills both tables anew from m_hall for the given moment. It runs each second, so it must keep
// the examiner's choice and must not read the database.
void HallPage::display(const QDateTime& now)
{
    // The chosen keys are taken before the cells are replaced, because they are stored in those
    // cells. They find the same exam again even if it has moved to another row.
    const QVariant runningKey = chosenKey(m_running);
    const QVariant finishedKey = chosenKey(m_finished);
    m_running->setRowCount(int(m_hall.running.size()));
    int silent = 0;
    for (int row = 0; row < m_hall.running.size(); ++row) {
        const RunningExam& e = m_hall.running.at(row);
        const bool tickets = e.mode == QString::fromLatin1(db::records::kModeTickets);
        const bool quiet = core::hall::isSilent(e, now);
        silent += quiet ? 1 : 0;
        // No value means there is no time limit to show, and the cell stays empty.
        const std::optional<qint64> left = core::hall::secondsLeft(e, now);
        // Whole minutes, rounded down: a workstation last heard of 119 seconds ago and counted as
        // silent shows 1 minute.
        const QString last = e.lastActivity.toLocalTime().toString(u"HH:mm:ss"_s) +
                             (quiet ? u" — молчит %1 мин"_s.arg(e.lastActivity.secsTo(now) / 60) : QString());
        // The order must match the eight headers given to the running table in the constructor.
        // Mistakes are shown for ticket exams only; for other exams the cell is empty.
        const QStringList texts{e.login,
                                e.workstation,
                                modeText(e.mode),
                                e.ticket,
                                u"%1 из %2"_s.arg(e.answered).arg(e.questions),
                                tickets ? QString::number(e.mistakes) : QString(),
                                left ? clockText(*left) : QString(),
                                last};
        // Only column 0 carries the key, since chosenKey() reads that cell whichever column was
        // clicked.
        for (int c = 0; c < texts.size(); ++c) {
            QTableWidgetItem* item = cell(texts.at(c), c == 0 ? QVariant(e.key) : QVariant());
            if (quiet) {
                // Told apart by more than colour: the words say it too.
                QFont font = item->font();
                font.setItalic(true);
                item->setFont(font);
                item->setForeground(QColor(0xa0, 0x30, 0x00));
            }
            m_running->setItem(row, c, item);
        }
        if (e.key == runningKey.toString())
            m_running->selectRow(row);
    }
    m_finished->setRowCount(int(m_hall.finished.size()));
    for (int row = 0; row < m_hall.finished.size(); ++row) {
        const core::hall::FinishedExam& e = m_hall.finished.at(row);
        // verdictText() takes an AttemptSummary, so one is filled with the two facts the hall has
        // about the outcome; its other fields keep their defaults.
        core::AttemptSummary summary;
        summary.passed = e.passed;
        summary.interrupted = e.interrupted;
        // These six texts follow the order of the headers of the finished table.
        const QStringList texts{e.finishedAt.toLocalTime().toString(u"HH:mm:ss"_s),
                                e.login,
                                e.workstation,
                                modeText(e.mode),
                                u"%1 из %2"_s.arg(e.rightAnswers).arg(e.questions),
                                core::verdictText(summary)};
        for (int c = 0; c < texts.size(); ++c)
            m_finished->setItem(row, c, cell(texts.at(c), c == 0 ? QVariant(e.id) : QVariant()));
        // The validity test matters: with no row chosen toLongLong() gives 0, which must not be
        // taken for an id.
        if (finishedKey.isValid() && e.id == finishedKey.toLongLong())
            m_finished->selectRow(row);
    }
    // The part about silent workstations is left out when there are none. With 5 running and 2
    // silent the line begins «Идут экзаменов: 5, из них молчат: 2».
    m_summary->setText(
        u"Идут экзаменов: %1%2. Закончились за последние %3 минут: %4. Обновлено в %5."_s.arg(m_hall.running.size())
            .arg(silent > 0 ? u", из них молчат: %1"_s.arg(silent) : QString())
            .arg(core::hall::kFinishedSeconds / 60)
            .arg(m_hall.finished.size())
            .arg(now.toLocalTime().toString(u"HH:mm:ss"_s)));
    // Needed even when the selection has not moved: the same row may now hold another exam.
    updateActions();
}

// An exam can be recorded as interrupted only if it is a ticket exam, so the chosen key is looked
// up in m_hall for its mode. Printing needs no more than a chosen finished row.
void HallPage::updateActions()
{
    const QVariant running = chosenKey(m_running);
    bool ticketExam = false;
    for (const RunningExam& e : std::as_const(m_hall.running))
        ticketExam =
            ticketExam || (e.key == running.toString() && e.mode == QString::fromLatin1(db::records::kModeTickets));
    m_interrupt->setEnabled(ticketExam);
    m_print->setEnabled(chosenKey(m_finished).isValid());
}

void HallPage::recordChosenAsInterrupted()
{
    if (!m_user.may(Area::Hall))
        throw db::Error(u"Залом пользуются только группы 1 и 2."_s);
    // A copy of the key, which stays good whatever happens to the tables while the question is
    // open.
    const QString key = chosenKey(m_running).toString();
    const auto exam = std::find_if(m_hall.running.cbegin(), m_hall.running.cend(),
                                   [&](const RunningExam& e) { return e.key == key; });
    // Covers three cases with one message: no row chosen, an exam no longer in m_hall, and an exam
    // that is not on tickets.
    if (exam == m_hall.running.cend() || exam->mode != QString::fromLatin1(db::records::kModeTickets)) {
        controls::messageBoxes().showMessage(
            u"Выберите в зале экзамен по билетам, который нужно записать как прерванный."_s);
        return;
    }
    // The iterator is used for the text of the question and not after it: a refresh while the
    // question is open would replace m_hall and leave it dangling. From here on only the key
    // counts.
    if (!controls::messageBoxes().confirmYesNo(
            u"Записать экзамен %1 на рабочем месте %2 как прерванный? Он будет записан не сданным с %3 "
            "ответами, которые успел дать, и экзаменуемый сможет начать новый экзамен."_s
                .arg(exam->login, exam->workstation)
                .arg(exam->answered)))
        return;
    WaitCursor wait;
    core::running::recordInterrupted(m_session, m_connection, key);
    // Shows the result at once, without waiting for the watch to report the change.
    refresh();
}

void HallPage::printChosen()
{
    if (!m_user.may(Area::Protocols))
        throw db::Error(u"Протоколы печатают только группы 1 и 2."_s);
    const QVariant id = chosenKey(m_finished);
    if (!id.isValid()) {
        controls::messageBoxes().showMessage(u"Выберите закончившийся экзамен, протокол которого нужно напечатать."_s);
        return;
    }
    // The loading is passed as a function, so printAfterDialog() decides when the protocol is
    // read. The lambda refers to the local id, so it must be called before this method returns.
    protocols::printAfterDialog(this, [&] { return protocols::loadAll(m_connection.database(), {id.toLongLong()}); });
}

} // namespace office
