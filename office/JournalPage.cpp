/*
 * Shows the journal of exam attempts with filters above the grid and commands below it. A search
 * turns the boxes into a filter and opens the JournalModel with it; from then on the grid, the
 * count, a refresh and the CSV export follow the model's filter, not the boxes. Opening, printing
 * and saving protocols start from the rows chosen in the grid and pass attempt ids on, so the
 * records are loaded anew by id. Printing, PDF and CSV need the right to protocols, which is
 * checked both when the buttons are shown and when a command runs.
 */
#include "office/JournalPage.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "core/JournalCsv.h"
#include "db/Errors.h"
#include "office/AttemptDialog.h"
#include "office/Dialogs.h"
#include "office/JournalModel.h"
#include "office/ProgressWindow.h"
#include "office/Protocols.h"
#include "office/Texts.h"
#include "office/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
using core::officerights::Area;

namespace office {

namespace {

// Starts disabled because its check box starts unchecked; the constructor ties the two together.
QDateEdit* dateEdit(QWidget* parent, const QString& name, const QString& accessible)
{
    auto* edit = named(new QDateEdit(QDate::currentDate(), parent), name, accessible);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(u"dd.MM.yyyy"_s);
    edit->setEnabled(false);
    // The sample has one digit more than a real date, and 40 pixels are added, so the text is not
    // cut beside the drop-down button.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(u"00.00.00000"_s) + 40);
    return edit;
}

} // namespace

JournalPage::JournalPage(const db::Connection& connection, const SignedIn& user, QWidget* parent)
    : QWidget(parent), m_connection(connection), m_user(user),
      m_fromOn(named(new QCheckBox(u"с"_s, this), u"fromOn"_s, u"Ограничить начало периода"_s)),
      m_from(dateEdit(this, u"from"_s, u"Начало периода"_s)),
      m_toOn(named(new QCheckBox(u"по"_s, this), u"toOn"_s, u"Ограничить конец периода"_s)),
      m_to(dateEdit(this, u"to"_s, u"Конец периода"_s)), m_login(named(new QLineEdit(this), u"login"_s, u"Логин"_s)),
      m_workstation(named(new QLineEdit(this), u"workstation"_s, u"Рабочее место"_s)),
      m_mode(named(new QComboBox(this), u"mode"_s, u"Вид экзамена"_s)),
      m_verdict(named(new QComboBox(this), u"verdict"_s, u"Итог"_s)),
      m_search(named(new QPushButton(u"Найти"_s, this), u"search"_s, u"Найти"_s)),
      m_clear(named(new QPushButton(u"Сбросить"_s, this), u"clearFilter"_s, u"Сбросить фильтр"_s)),
      m_model(new JournalModel(this)), m_grid(named(new QTableView(this), u"journalGrid"_s, u"Журнал попыток"_s)),
      m_count(named(new QLabel(this), u"count"_s, u"Найдено попыток"_s)),
      m_open(named(new QPushButton(u"Открыть…"_s, this), u"openAttempt"_s, u"Открыть попытку"_s)),
      m_print(named(new QPushButton(u"Печать…"_s, this), u"printProtocols"_s, u"Печать протоколов"_s)),
      m_pdf(named(new QPushButton(u"Сохранить PDF…"_s, this), u"saveProtocols"_s, u"Сохранить протоколы в PDF"_s)),
      m_csv(named(new QPushButton(u"Экспорт CSV…"_s, this), u"exportCsv"_s, u"Экспорт журнала в CSV"_s)),
      m_refresh(named(new QPushButton(u"Обновить"_s, this), u"refresh"_s, u"Обновить журнал"_s))
{
    setObjectName(u"journalPage"_s);
    setAccessibleName(u"Журнал"_s);
    // Each item carries its enum value as an int, which filterInBoxes casts back. "любой" must
    // stay first in both lists: resetting a box means choosing index 0.
    m_mode->addItem(u"любой"_s, QVariant::fromValue(int(core::journal::Mode::Any)));
    m_mode->addItem(u"по всем вопросам"_s, QVariant::fromValue(int(core::journal::Mode::All)));
    m_mode->addItem(u"по билетам"_s, QVariant::fromValue(int(core::journal::Mode::Tickets)));
    m_verdict->addItem(u"любой"_s, QVariant::fromValue(int(core::journal::Verdict::Any)));
    m_verdict->addItem(u"сдан"_s, QVariant::fromValue(int(core::journal::Verdict::Passed)));
    m_verdict->addItem(u"не сдан"_s, QVariant::fromValue(int(core::journal::Verdict::Failed)));
    // The width is bounded by sample names: at least a short workstation name, at most a long one.
    // The upper bound also limits how far the stretch in buildFilters can widen the boxes.
    for (QLineEdit* edit : {m_login, m_workstation}) {
        edit->setClearButtonEnabled(true);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(u"КАБИНЕТ-00"_s) + 40);
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(u"КАБИНЕТ-00-ПК-ЭКЗАМЕН"_s) + 40);
    }

    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    // Rows of one height and columns sized once: nothing measures every row of a long journal.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    // The verdict, being the last column, takes the width left over, so sizeColumnsOnce sets no
    // width for it.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setHighlightSections(false);

    // Group 4 looks at the journal and changes nothing: no protocols, no export.
    const bool protocols = m_user.may(Area::Protocols);
    // Hiding is only for the eye; requireProtocols checks the same right inside the commands.
    for (QPushButton* b : {m_print, m_pdf, m_csv})
        b->setVisible(protocols);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFilters());
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildActions());

    // An unchecked bound keeps its date in the disabled box, but filterInBoxes leaves it out.
    connect(m_fromOn, &QCheckBox::toggled, m_from, &QWidget::setEnabled);
    connect(m_toOn, &QCheckBox::toggled, m_to, &QWidget::setEnabled);
    // The verdict goes back to "любой" before its box is disabled, because filterInBoxes reads
    // that box even while it is disabled.
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] {
        // The exam over every question has no verdict to choose.
        const bool all = m_mode->currentData().toInt() == int(core::journal::Mode::All);
        if (all)
            m_verdict->setCurrentIndex(0);
        m_verdict->setEnabled(!all);
    });
    // These commands may throw, for instance on a database error, and Qt does not support
    // exceptions passing through its event loop. They are therefore connected through
    // connectGuarded, while the plain connects above only touch widgets.
    for (QLineEdit* edit : {m_login, m_workstation})
        controls::connectGuarded(edit, &QLineEdit::returnPressed, this, [this] { search(); });
    controls::connectGuarded(m_search, &QPushButton::clicked, this, [this](bool) { search(); });
    controls::connectGuarded(m_clear, &QPushButton::clicked, this, [this](bool) { clearFilter(); });
    // Repeats the last search rather than reading the boxes, so text typed but not yet searched
    // for does not change the list.
    controls::connectGuarded(m_refresh, &QPushButton::clicked, this, [this](bool) {
        WaitCursor wait;
        m_model->open(m_connection, m_model->filter());
        showCount();
    });
    controls::connectGuarded(m_open, &QPushButton::clicked, this, [this](bool) { openCurrent(); });
    controls::connectGuarded(m_grid, &QTableView::activated, this, [this](const QModelIndex&) { openCurrent(); });
    controls::connectGuarded(m_print, &QPushButton::clicked, this, [this](bool) { printChosen(); });
    controls::connectGuarded(m_pdf, &QPushButton::clicked, this, [this](bool) { saveChosenAsPdf(); });
    controls::connectGuarded(m_csv, &QPushButton::clicked, this, [this](bool) { exportCsv(); });
    // Nothing has been read at this point: the page opens with an empty grid and a count of zero
    // until a search or a refresh.
    showCount();
}

QWidget* JournalPage::buildFilters()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(u"filters"_s);
    // Two rows, so that the filters fit a window 1280 wide with room for a long login: who and
    // when above, what kind of exam and its outcome below, with the commands.
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    auto* bottom = new QHBoxLayout;
    rows->addLayout(top);
    rows->addLayout(bottom);
    // The buddy gets the focus when the letter after & is pressed with Alt. The period label has
    // no such letter, as its caption covers several boxes.
    auto label = [bar](const QString& text, const QString& name, QWidget* buddy) {
        auto* l = new QLabel(text, bar);
        l->setObjectName(name);
        l->setBuddy(buddy);
        return l;
    };
    top->addWidget(label(u"Окончание:"_s, u"periodLabel"_s, m_fromOn));
    top->addWidget(m_fromOn);
    top->addWidget(m_from);
    top->addWidget(m_toOn);
    top->addWidget(m_to);
    top->addSpacing(12);
    top->addWidget(label(u"&Логин:"_s, u"loginLabel"_s, m_login));
    // The login and the workstation share the spare width with the stretch at the end of the row,
    // up to their maximum width.
    top->addWidget(m_login, 1);
    top->addSpacing(12);
    top->addWidget(label(u"&Рабочее место:"_s, u"workstationLabel"_s, m_workstation));
    top->addWidget(m_workstation, 1);
    top->addStretch(1);
    bottom->addWidget(label(u"&Экзамен:"_s, u"modeLabel"_s, m_mode));
    bottom->addWidget(m_mode);
    bottom->addSpacing(12);
    bottom->addWidget(label(u"&Итог:"_s, u"verdictLabel"_s, m_verdict));
    bottom->addWidget(m_verdict);
    bottom->addSpacing(12);
    bottom->addWidget(m_search);
    bottom->addWidget(m_clear);
    bottom->addStretch(1);
    return bar;
}

QWidget* JournalPage::buildActions()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(u"actions"_s);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // The count takes all the spare width, which keeps the buttons at the right edge.
    row->addWidget(m_count, 1);
    for (QPushButton* b : {m_refresh, m_open, m_print, m_pdf, m_csv})
        row->addWidget(b);
    return bar;
}

// Bounds that are not checked stay at the filter's defaults, and spaces around the login and the
// workstation are dropped, so a box holding only spaces counts as empty.
core::journal::Filter JournalPage::filterInBoxes() const
{
    core::journal::Filter f;
    if (m_fromOn->isChecked())
        f.from = m_from->date();
    if (m_toOn->isChecked())
        f.to = m_to->date();
    f.login = m_login->text().trimmed();
    f.workstation = m_workstation->text().trimmed();
    f.mode = core::journal::Mode(m_mode->currentData().toInt());
    f.verdict = core::journal::Verdict(m_verdict->currentData().toInt());
    return f;
}

void JournalPage::search()
{
    const core::journal::Filter filter = filterInBoxes();
    // The order is checked only when both ends are set; equal dates pass and mean a single day. On
    // a wrong period the grid keeps its former rows, since the model has not been touched yet.
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to) {
        controls::messageBoxes().showMessage(u"Начало периода позже его конца."_s);
        return;
    }
    // Set only after the check above, so the message box does not appear under a wait cursor.
    WaitCursor wait;
    m_model->open(m_connection, filter);
    showCount();
    sizeColumnsOnce();
    // Makes the newest attempt current, so that opening works at once without a click in the grid.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

// Choosing index 0 for the exam also enables the verdict box again, through the handler in the
// constructor. The final search reads the journal anew with the emptied boxes.
void JournalPage::clearFilter()
{
    m_fromOn->setChecked(false);
    m_toOn->setChecked(false);
    m_login->clear();
    m_workstation->clear();
    m_mode->setCurrentIndex(0);
    m_verdict->setCurrentIndex(0);
    search();
}

void JournalPage::showCount()
{
    m_count->setText(u"Найдено попыток: %1"_s.arg(russianNumber(m_model->total())));
}

// Runs after every search but acts once, on the first that finds rows, so later searches keep the
// widths the user has set.
void JournalPage::sizeColumnsOnce()
{
    if (m_sized || m_model->rowCount() == 0)
        return;
    m_sized = true;
    // From sample texts of each column, not from the rows: the first page may be untypical.
    const QFontMetrics metrics = m_grid->fontMetrics();
    // One sample for each column in the order of JournalModel::Column, without the verdict, which
    // stretches.
    const QStringList samples{u"0000000"_s,          u"00.00.0000 00:00:00"_s, u"ИвановИванИв"_s, u"КАБИНЕТ-00-ПК"_s,
                              u"по всем вопросам"_s, u"00,00,00,00"_s,         u"00 из 00"_s};
    for (int c = 0; c < samples.size(); ++c) {
        const int title = metrics.horizontalAdvance(m_model->headerData(c, Qt::Horizontal).toString());
        // The wider of title and sample wins, plus 24 pixels: a title of 60 and a sample of 52
        // give 84.
        m_grid->horizontalHeader()->resizeSection(c, std::max(title, metrics.horizontalAdvance(samples.at(c))) + 24);
    }
}

// Returns the ids of the selected attempts in the order of the grid. It is empty only when nothing
// is selected and there is no current row.
QList<qint64> JournalPage::chosenAttempts() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
        rows.append(index.row());
    // A row can be current without being selected, for example after Ctrl and a click have
    // deselected it; it then counts as the choice.
    if (rows.isEmpty() && m_grid->currentIndex().isValid())
        rows.append(m_grid->currentIndex().row());
    // The selection model promises no order by row. Rows selected as 7, 2, 5 become 2, 5, 7, so
    // protocols come out as the journal lists them.
    std::sort(rows.begin(), rows.end());
    QList<qint64> ids;
    for (const int row : std::as_const(rows))
        ids.append(m_model->entry(row).id);
    return ids;
}

// Called first in each command that prints or exports, before any dialog opens, so a user without
// the right is not asked for a file first.
void JournalPage::requireProtocols() const
{
    if (!m_user.may(Area::Protocols))
        throw db::DatabaseError(u"Группе «%1» печать и выгрузка протоколов не разрешены"_s.arg(m_user.group));
}

void JournalPage::openCurrent()
{
    const QModelIndex current = m_grid->currentIndex();
    // Without a current row, as in an empty grid, the button does nothing.
    if (!current.isValid())
        return;
    AttemptDialog dialog(m_connection, m_model->entry(current.row()).id, m_user, this);
    dialog.exec();
}

void JournalPage::printChosen()
{
    requireProtocols();
    const QList<qint64> ids = chosenAttempts();
    if (ids.isEmpty()) {
        controls::messageBoxes().showMessage(u"Выберите в журнале попытки, протоколы которых нужно напечатать."_s);
        return;
    }
    // Loading is handed over as a function instead of being done here. It captures ids by
    // reference, so printAfterDialog has to call it before returning and must not store it.
    protocols::printAfterDialog(this, [&] { return protocols::loadAll(m_connection.database(), ids); });
}

void JournalPage::saveChosenAsPdf()
{
    requireProtocols();
    const QList<qint64> ids = chosenAttempts();
    if (ids.isEmpty()) {
        controls::messageBoxes().showMessage(u"Выберите в журнале попытки, протоколы которых нужно сохранить."_s);
        return;
    }
    // One attempt gets a dialog for its file name, with the protocol's own name suggested; several
    // get a folder, where each file is named by protocols::fileName.
    if (ids.size() == 1) {
        // Loaded before the dialog because the suggested name comes from the document. The result
        // can be empty if the attempt is no longer in the database, and then the error names its
        // number.
        const std::optional<protocols::Document> document = protocols::load(m_connection.database(), ids.first());
        if (!document)
            throw db::DatabaseError(u"Попытка №%1 не найдена в записях экзаменов"_s.arg(ids.first()));
        const QString file =
            dialogs().saveFile(this, u"Сохранить протокол"_s, protocols::fileName(*document), u"PDF (*.pdf)"_s);
        if (file.isEmpty())
            return;
        WaitCursor wait;
        // savePdf reports failure by its text: an empty string means success.
        const QString error = protocols::savePdf(*document, file);
        if (!error.isEmpty())
            controls::messageBoxes().showError(error);
        return;
    }
    const QString folder = dialogs().chooseFolder(this, u"Папка для протоколов"_s);
    if (folder.isEmpty())
        return;
    WaitCursor wait;
    for (const protocols::Document& document : protocols::loadAll(m_connection.database(), ids)) {
        const QString error = protocols::savePdf(document, QDir(folder).filePath(protocols::fileName(document)));
        // The first failure ends the loop. Files saved before it stay in the folder, and the
        // closing message with the count is not shown.
        if (!error.isEmpty()) {
            controls::messageBoxes().showError(error);
            return;
        }
    }
    controls::messageBoxes().showMessage(
        u"Протоколов сохранено: %1, в папке %2."_s.arg(ids.size()).arg(QDir::toNativeSeparators(folder)));
}

// Exports every attempt matching the filter last opened in the model, whatever rows are selected
// and however many pages the grid has read so far.
void JournalPage::exportCsv()
{
    requireProtocols();
    const QString file = dialogs().saveFile(this, u"Экспорт журнала"_s, u"журнал.csv"_s, u"CSV (*.csv)"_s);
    if (file.isEmpty())
        return;
    ProgressWindow progress(this, u"Экспорт журнала в CSV"_s);
    qint64 rows = 0;
    // Cancelling is an ordinary end and gets a plain message; other exceptions go on to the
    // guarded connection that called this.
    try {
        rows = core::journal::exportCsv(m_connection, m_model->filter(), file, progress);
    } catch (const core::Cancelled&) {
        controls::messageBoxes().showMessage(u"Экспорт отменён, файл не записан."_s);
        return;
    }
    controls::messageBoxes().showMessage(
        u"В файл %1 записано попыток: %2."_s.arg(QDir::toNativeSeparators(file), russianNumber(rows)));
}

} // namespace office
