/*
 * Lists the copies kept for the embedded database, takes a new one and puts one back, leaving the
 * copying itself to core. The constructor builds either the working page or, for PostgreSQL, a
 * single note. On the working page the buttons and the list lead to backupNow(), restore() and
 * refresh(), and the first two end by calling refresh() so the list follows the folder. The full
 * path of a copy travels in its row's first cell, from refresh() to restore(). Around a restore
 * the desk's connections are closed and then opened again through m_desk.
 */
#include "office/BackupsPage.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "core/Backup.h"
#include "core/BackupCopies.h"
#include "db/EngineConfig.h"
#include "office/Dialogs.h"
#include "office/Texts.h"
#include "office/Widgets.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace office {

namespace {

// The column order of the list: it has to agree with the header labels and with the column count
// of 3 given when the table is made.
enum CopyColumn { Taken, Size, File };

// The text can be selected with the mouse, so a path shown in a label can be copied out; long
// paths wrap instead of widening the page.
QLabel* textLabel(QWidget* parent, const QString& name, const QString& accessible)
{
    auto* label = named(new QLabel(parent), name, accessible);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

BackupsPage::BackupsPage(const db::Connection& connection, const QString& folder, DeskConnection desk, QWidget* parent)
    : QWidget(parent), m_connection(connection), m_folder(folder), m_desk(std::move(desk))
{
    setObjectName(u"backupsPage"_s);
    setAccessibleName(u"Копии базы"_s);
    auto* layout = new QVBoxLayout(this);
    // The early return leaves the buttons, the list and the other labels null, so refresh(),
    // backupNow() and restore() are only for a page built on the embedded database.
    if (m_connection.dialect == db::Dialect::Postgres) {
        QLabel* note = textLabel(this, u"serverNote"_s, u"Копии базы на сервере"_s);
        note->setText(serverText(m_connection.description.translated(),
                                 db::readEngineConfig(m_folder, db::officeAlias()).database));
        layout->addWidget(note);
        layout->addStretch(1);
        return;
    }
    m_database = textLabel(this, u"databaseFile"_s, u"Файл базы данных"_s);
    m_backup = named(new QPushButton(u"Сделать копию сейчас"_s, this), u"backupNow"_s, u"Сделать копию сейчас"_s);
    m_restore = named(new QPushButton(u"Восстановить…"_s, this), u"restore"_s, u"Восстановить базу из копии"_s);
    m_refresh = named(new QPushButton(u"Обновить список"_s, this), u"refreshCopies"_s, u"Обновить список копий"_s);
    m_copiesTitle = textLabel(this, u"copiesTitle"_s, u"Папка ежедневных копий"_s);
    m_copies = named(new QTableWidget(0, 3, this), u"copies"_s, u"Копии базы"_s);
    m_result = textLabel(this, u"backupResult"_s, u"Итог копирования или восстановления"_s);

    m_copies->setHorizontalHeaderLabels({u"Снята"_s, u"Размер"_s, u"Файл"_s});
    m_copies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_copies->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_copies->setSelectionMode(QAbstractItemView::SingleSelection);
    m_copies->setAlternatingRowColors(true);
    m_copies->verticalHeader()->hide();
    m_copies->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_copies->verticalHeader()->setDefaultSectionSize(m_copies->fontMetrics().height() + 8);
    const QFontMetrics metrics = m_copies->fontMetrics();
    // Widths come from sample texts in the list's own font: the date sample has the same shape as
    // the dd.MM.yyyy HH:mm:ss format used in refresh(), and 24 pixels are left for margins.
    m_copies->horizontalHeader()->resizeSection(Taken, metrics.horizontalAdvance(u"00.00.0000 00:00:00"_s) + 24);
    m_copies->horizontalHeader()->resizeSection(Size, metrics.horizontalAdvance(u"000,0 МБ"_s) + 24);
    m_copies->horizontalHeader()->setStretchLastSection(true);

    auto* actions = new QHBoxLayout;
    actions->addWidget(m_backup);
    actions->addWidget(m_restore);
    actions->addWidget(m_refresh);
    actions->addStretch(1);
    layout->addWidget(m_database);
    layout->addLayout(actions);
    layout->addWidget(m_result);
    layout->addWidget(m_copiesTitle);
    layout->addWidget(m_copies, 1);

    controls::connectGuarded(m_backup, &QPushButton::clicked, this, [this](bool) { backupNow(); });
    controls::connectGuarded(m_restore, &QPushButton::clicked, this, [this](bool) { restore(); });
    controls::connectGuarded(m_refresh, &QPushButton::clicked, this, [this](bool) { refresh(); });
    // Activating a row goes the same way as the button: restore() takes the current row and still
    // asks before anything is replaced.
    controls::connectGuarded(m_copies, &QTableWidget::itemActivated, this, [this](QTableWidgetItem*) { restore(); });
    // Comes last because refresh() writes into the labels and the list made above.
    refresh();
}

QString BackupsPage::serverText(const QString& description, const QString& database)
{
    // Both values go into one arg() call, so a percent sign followed by a digit inside the
    // description is not taken for a place to fill. An empty database name becomes the word БАЗА
    // in both commands.
    return u"База данных кабинета — на сервере PostgreSQL (%1). Её копии делают средства самого сервера: "
           "pg_dump снимает копию (pg_dump -Fc -f gai.dump %2), pg_restore возвращает её (pg_restore "
           "--clean -d %2 gai.dump). Кабинет копий базы на сервере не снимает и не восстанавливает."_s.arg(
               description, database.isEmpty() ? u"БАЗА"_s : database);
}

// Rebuilds the whole list from the folder each time. The table owns its items: setItem() deletes
// the item it replaces, and setRowCount() deletes those in rows that are dropped.
void BackupsPage::refresh()
{
    m_database->setText(u"База данных: %1."_s.arg(QDir::toNativeSeparators(db::embeddedFile(m_folder))));
    const QString folder = core::backupFolder(m_folder);
    const QList<core::BackupCopy> copies = core::backupCopies(m_folder);
    m_copiesTitle->setText(
        copies.isEmpty()
            ? u"В папке %1 копий нет. Ежедневные копии пишет туда служба gai-exam-backup."_s.arg(
                  QDir::toNativeSeparators(folder))
            : u"Копии в папке %1, новые сверху: %2."_s.arg(QDir::toNativeSeparators(folder)).arg(copies.size()));
    m_copies->setRowCount(int(copies.size()));
    for (int r = 0; r < copies.size(); ++r) {
        const core::BackupCopy& copy = copies.at(r);
        auto* taken = new QTableWidgetItem(copy.taken.toString(u"dd.MM.yyyy HH:mm:ss"_s));
        // The File column shows only the name, so the path that restore() needs is kept here,
        // under the first column's item.
        taken->setData(Qt::UserRole, copy.file);
        auto* size = new QTableWidgetItem(sizeText(copy.bytes));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_copies->setItem(r, Taken, taken);
        m_copies->setItem(r, Size, size);
        m_copies->setItem(r, File, new QTableWidgetItem(QFileInfo(copy.file).fileName()));
    }
}

// Returns the path to write to; backupNow() takes an empty one to mean that no copy is wanted.
QString BackupsPage::newCopyFile()
{
    const QString folder = core::backupFolder(m_folder);
    const QDateTime now = QDateTime::currentDateTime();
    // The copies beside the daily ones, where the list shows them; where the desk may not write
    // there (the package makes that folder for the daily service alone), where the person says.
    if (QDir().mkpath(folder) && QFileInfo(folder).isWritable()) {
        QString file = QDir(folder).filePath(core::backupFileName(now));
        // An existing copy is not overwritten: the plain name for this moment is tried first, then
        // the names numbered 2, 3 and so on, until one is not in the folder.
        for (int extra = 2; QFileInfo::exists(file); ++extra)
            file = QDir(folder).filePath(core::backupFileName(now, extra));
        return file;
    }
    return dialogs().saveFile(this, u"Куда сохранить копию базы"_s, QDir::home().filePath(core::backupFileName(now)),
                              u"База SQLite (*.sqlite)"_s);
}

void BackupsPage::backupNow()
{
    const QString target = newCopyFile();
    if (target.isEmpty())
        return;
    // If the copying throws, the lines after it are skipped, so the earlier result text and list
    // stay. The inner block ends the wait cursor before the page is updated.
    core::BackupTaken taken;
    {
        WaitCursor wait;
        taken = core::backupDatabase(m_folder, target);
    }
    m_result->setText(u"Копия базы %1 записана в %2; проверка целостности пройдена."_s.arg(
        taken.database, QDir::toNativeSeparators(target)));
    refresh();
}

void BackupsPage::restore()
{
    QString source;
    // The current row alone is not enough: it can remain after its selection has been taken off,
    // and then the person is asked for a file instead.
    const int chosen = m_copies->currentRow();
    if (chosen >= 0 && m_copies->selectionModel()->isRowSelected(chosen))
        source = m_copies->item(chosen, Taken)->data(Qt::UserRole).toString();
    else
        source = dialogs().openFile(this, u"Восстановить базу из копии"_s, core::backupFolder(m_folder),
                                    u"База SQLite (*.sqlite);;Все файлы (*)"_s);
    if (source.isEmpty())
        return;
    if (!controls::messageBoxes().confirmYesNo(
            u"Восстановить базу из копии %1?\n\nБаза %2 будет заменена этой копией, а сама сохранится рядом "
            "(gai.sqlite.replaced-…). Программы, которые работают с базой (экзамен, gai-admin, другие "
            "кабинеты), должны быть закрыты: пока открыта хоть одна, восстановление отклоняется и база "
            "не меняется."_s.arg(QDir::toNativeSeparators(source),
                                 QDir::toNativeSeparators(db::embeddedFile(m_folder)))))
        return;
    // Declared outside the block because the message below is made after the wait cursor has gone.
    core::BackupRestored done;
    {
        WaitCursor wait;
        // The desk's own connections would count as the database being open, so they are closed
        // first. From here each way out has to go through retake(), or the desk is left without
        // its connection.
        m_desk.release();
        try {
            done = core::restoreDatabase(m_folder, source);
        } catch (...) {
            // On failure the connection is opened again and the list read before the same
            // exception goes on to the caller; the success message and restored() are then
            // skipped.
            m_desk.retake();
            refresh();
            throw;
        }
        m_desk.retake();
    }
    QString text = u"База %1 восстановлена из %2."_s.arg(done.database, QDir::toNativeSeparators(source));
    // The name is empty when no replaced database was kept, and the sentence about it is left out.
    if (!done.kept.isEmpty())
        text += u" Заменённая база сохранена как %1."_s.arg(done.kept);
    m_result->setText(text);
    refresh();
    // Sent last, once the connection is open again, so receivers can read the replaced database
    // straight away.
    emit restored();
}

} // namespace office
