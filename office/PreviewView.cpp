/*
 * Shows one import result at a time, as a summary line above a set of tabs. Each of the show
 * methods first calls reset() and then adds only the tabs its result needs, so nothing of the
 * previous result remains. The tables are made anew for each preview and deleted by reset(), while
 * the problems grid and the notes list are created once and put into the tabs when they have
 * something to list. Cell texts come from cellText(), which also keeps password values off the
 * screen.
 */
#include "office/PreviewView.h"

#include "core/ImportPreview.h"
#include "formats/Pictures.h"
#include "formats/Problems.h"
#include "office/ProblemsModel.h"
#include "office/Texts.h"
#include "office/Widgets.h"

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace office {

namespace {

constexpr int kPictureRowHeight = 44;
// A picture's thumbnail in its cell, before its format and size.
const QSize kThumbnail(100, kPictureRowHeight - 6);

// The desk's names of the tables and columns an import writes; the database's own stand in the
// tooltips.
QString tableTitle(const QString& table)
{
    static const QHash<QString, QString> titles{
        {u"TicketQuestions"_s, u"Вопросы билетов"_s},
        {u"Questions"_s, u"Таблица вопросов"_s},
        {u"UsersU"_s, u"Пользователи"_s},
    };
    // A table without a title here is shown under its database name.
    return titles.value(table, table);
}

QString columnTitle(const QString& column)
{
    static const QHash<QString, QString> titles{
        {u"ID"_s, u"Ключ"_s},           {u"Ticket"_s, u"Билет"_s},       {u"Number"_s, u"Номер"_s},
        {u"Question"_s, u"Вопрос"_s},   {u"RightAnswer"_s, u"Верный"_s}, {u"PictureID"_s, u"Рисунок"_s},
        {u"Comment"_s, u"Пояснение"_s}, {u"NameU"_s, u"Логин"_s},        {u"PassU"_s, u"Пароль"_s},
        {u"GroupU"_s, u"Группа"_s},     {u"DostupU"_s, u"Доступ"_s},     {u"TriesU"_s, u"Попыток"_s},
        {u"BestU"_s, u"Лучший"_s},
    };
    // "Answer3" becomes "Ответ 3": the six letters of the prefix are cut off and the number stays.
    // "RightAnswer" does not begin with the prefix and is found in the table above.
    if (column.startsWith(u"Answer"_s))
        return u"Ответ "_s + column.mid(6);
    return titles.value(column, column);
}

int columnWidth(const QString& column, const QFontMetrics& metrics)
{
    // Widths are counted in a wide Cyrillic letter of the grid's own font, so they follow the
    // font's size.
    const int em = metrics.horizontalAdvance(u'М');
    if (column == u"Question"_s)
        return 24 * em;
    if (column.startsWith(u"Answer"_s))
        return 12 * em;
    if (column == u"Comment"_s)
        return 16 * em;
    // Room for the thumbnail and for a long caption of the form cellText() writes, with a margin.
    if (column == u"PictureID"_s)
        return kThumbnail.width() + metrics.horizontalAdvance(u"WEBP 0000 × 0000, 000,0 КБ"_s) + 24;
    if (column == u"NameU"_s || column == u"PassU"_s)
        return 9 * em;
    // Other columns get at least five letters' width, and more when their title needs it.
    return std::max(5 * em, metrics.horizontalAdvance(columnTitle(column)) + 24);
}

QTableWidgetItem* cellItem(const QString& column, const QVariant& value)
{
    auto* item = new QTableWidgetItem(PreviewView::cellText(column, value));
    if (value.typeId() == QMetaType::QByteArray) {
        QImage image = QImage::fromData(value.toByteArray());
        // The picture is fitted into 132 × 38 with its proportions kept, so one of 400 × 200
        // becomes 76 × 38. Bytes that QImage cannot read leave the cell with its caption alone.
        if (!image.isNull())
            item->setIcon(QPixmap::fromImage(image.scaled(kPictureRowHeight * 3, kPictureRowHeight - 6,
                                                          Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else if (value.isNull() || column == u"PassU"_s) {
        // Grey marks words that are not the stored value: the dash of a null and the fixed text of
        // a password. The password must stay out of the branch below, whose tooltip would show it.
        item->setForeground(Qt::gray);
    } else {
        // The tooltip holds the whole text with its line breaks, which the one-line cell cannot
        // show.
        item->setToolTip(value.toString());
    }
    return item;
}

} // namespace

PreviewView::PreviewView(QWidget* parent)
    : QWidget(parent), m_summary(named(new QLabel(this), u"importSummary"_s, u"Итог проверки или загрузки"_s)),
      m_tabs(named(new QTabWidget(this), u"previewTabs"_s, u"Что будет записано"_s)),
      m_problems(new ProblemsModel(this)),
      m_problemsGrid(named(new QTableView(this), u"importProblems"_s, u"Проблемы файла"_s)),
      m_notes(named(new QListWidget(this), u"importNotes"_s, u"Замечания"_s))
{
    setObjectName(u"previewView"_s);
    setAccessibleName(u"Предпросмотр загрузки"_s);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problemsGrid->setModel(m_problems);
    m_problemsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_problemsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_problemsGrid->setAlternatingRowColors(true);
    m_problemsGrid->setWordWrap(false);
    m_problemsGrid->verticalHeader()->hide();
    m_problemsGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_problemsGrid->verticalHeader()->setDefaultSectionSize(m_problemsGrid->fontMetrics().height() + 8);
    const QFontMetrics metrics = m_problemsGrid->fontMetrics();
    // As wide as the place of a record far down a file, in the words the problems use.
    m_problemsGrid->horizontalHeader()->resizeSection(ProblemsModel::Where,
                                                      metrics.horizontalAdvance(formats::lineText(99999, 99990)) + 24);
    m_problemsGrid->horizontalHeader()->resizeSection(ProblemsModel::ColumnName,
                                                      metrics.horizontalAdvance(u"RightAnswer"_s) + 24);
    m_problemsGrid->horizontalHeader()->setStretchLastSection(true);
    // The grid and the notes have no place in the layout below, so they stay hidden until a tab
    // takes them in.
    m_problemsGrid->hide();
    m_notes->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_summary);
    layout->addWidget(m_tabs, 1);
    // Takes up the free height while the tabs are hidden, which keeps the summary at the top.
    layout->addStretch(0);
}

void PreviewView::reset()
{
    // Removing a tab does not delete its page, so the problems grid and the notes can be used
    // again. The remaining tabs move down, hence index 0 each time.
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    // Deleted at once and not later, so that rowsOf() cannot find an old table under the name a
    // new one is about to get.
    qDeleteAll(m_tables);
    m_tables.clear();
    m_problems->setProblems({});
    m_problemsGrid->hide();
    m_notes->clear();
    m_notes->hide();
    m_tabs->hide();
}

void PreviewView::showText(const QString& text)
{
    reset();
    m_summary->setText(text);
}

void PreviewView::showPreview(const core::ImportPreview& preview, const ImportOutcome& outcome, const QString& text)
{
    reset();
    m_summary->setText(outcome.summary + u' ' + text);
    // The count is passed apart from the rows, since a preview may carry only the first of them.
    for (const core::ImportPreview::Table& table : preview.tables())
        addTable(table.name, table.columns, table.rows, table.count);
    addNotes(outcome.notes);
}

void PreviewView::showRefusal(const QString& text, const formats::Problems& problems)
{
    reset();
    m_summary->setText(text);
    // Without a list of problems the text stands alone and the tabs stay hidden as reset() left
    // them.
    if (problems.isEmpty())
        return;
    m_problems->setProblems(problems);
    m_problemsGrid->show();
    m_tabs->addTab(m_problemsGrid, u"Проблемы: %1"_s.arg(russianNumber(problems.count())));
    m_tabs->show();
}

void PreviewView::showDone(const ImportOutcome& outcome, const QString& text)
{
    reset();
    m_summary->setText(outcome.summary + u' ' + text);
    addNotes(outcome.notes);
}

QTableWidget* PreviewView::rowsOf(const QString& table) const
{
    // Relies on the object name given in addTable(). The search goes through all levels of
    // children, because the tab widget becomes the parent of the grids it holds.
    return findChild<QTableWidget*>(u"previewRows-"_s + table);
}

QString PreviewView::cellText(const QString& column, const QVariant& value)
{
    // No window shows a password or its hash.
    if (column == u"PassU"_s)
        return u"хеш пароля"_s;
    // The password column is answered before this test, so a null password reads the same as any
    // other.
    if (value.isNull())
        return u"—"_s;
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        const QImage image = QImage::fromData(bytes);
        // A picture of 640 × 480 gives its format in capitals, then "640 × 480" and the size of
        // its bytes; if QImage cannot read it, the dimensions are 0 × 0.
        return u"%1 %2 × %3, %4"_s.arg(QString::fromLatin1(formats::pictures::formatOf(bytes)).toUpper())
            .arg(image.width())
            .arg(image.height())
            .arg(sizeText(bytes.size()));
    }
    // A line break of a text shows as a mark in its one line.
    return value.toString().replace(u'\n', u" ⏎ "_s);
}

void PreviewView::addTable(const QString& name, const QStringList& columns, const QList<QVariantList>& rows,
                           qint64 count)
{
    auto* grid = named(new QTableWidget(int(rows.size()), int(columns.size()), this), u"previewRows-"_s + name,
                       u"Первые строки: %1, как они будут записаны"_s.arg(tableTitle(name)));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One picture column raises all rows of the table, as they share one fixed height.
    const bool pictures = columns.contains(u"PictureID"_s);
    grid->verticalHeader()->setDefaultSectionSize(pictures ? kPictureRowHeight : grid->fontMetrics().height() + 8);
    grid->setIconSize(kThumbnail);
    grid->verticalHeader()->hide();
    for (int c = 0; c < columns.size(); ++c) {
        auto* header = new QTableWidgetItem(columnTitle(columns.at(c)));
        header->setToolTip(u"%1 в базе"_s.arg(columns.at(c)));
        grid->setHorizontalHeaderItem(c, header);
        grid->horizontalHeader()->resizeSection(c, columnWidth(columns.at(c), grid->fontMetrics()));
    }
    for (int r = 0; r < rows.size(); ++r) {
        // A row shorter than the column list leaves its last cells empty, and values beyond the
        // columns are passed over.
        for (int c = 0; c < columns.size() && c < rows.at(r).size(); ++c)
            grid->setItem(r, c, cellItem(columns.at(c), rows.at(r).at(c)));
    }
    // reset() deletes the grids through this list, so a grid left out of it would outlive its
    // preview.
    m_tables.append(grid);
    // With 800 rows in all and 20 given, the title reads "Вопросы билетов: 800 (первые 20)"; when
    // all rows are given, the bracket is left out.
    const QString title = count > rows.size()
                              ? u"%1: %2 (первые %3)"_s.arg(tableTitle(name), russianNumber(count)).arg(rows.size())
                              : u"%1: %2"_s.arg(tableTitle(name), russianNumber(count));
    m_tabs->addTab(grid, title);
    m_tabs->show();
}

void PreviewView::addNotes(const QStringList& notes)
{
    // Without notes the tabs are left as they were, so after showDone() they stay hidden.
    if (notes.isEmpty())
        return;
    m_notes->addItems(notes);
    m_notes->show();
    m_tabs->addTab(m_notes, u"Замечания: %1"_s.arg(notes.size()));
    m_tabs->show();
}

} // namespace office
