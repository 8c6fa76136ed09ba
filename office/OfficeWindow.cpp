/*
 * Builds the desk's tabs from the signed-in user's rights and fills them with data in a separate
 * step. The constructors create the pages; start() then prepares the journal's indexes and loads
 * the journal, the reports and the bank, and it runs again after a restore. A page whose area the
 * user may not use is not created and its pointer stays null, which start() tests before each
 * load.
 */
#include "office/OfficeWindow.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "core/JournalIndexes.h"
#include "db/Errors.h"
#include "office/BackupsPage.h"
#include "office/BankPage.h"
#include "office/FilesPage.h"
#include "office/JournalPage.h"
#include "office/OfficeApplication.h"
#include "office/ReportsPage.h"
#include "office/Widgets.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using core::officerights::Area;

namespace office {

OfficeWindow::OfficeWindow(const db::Connection& connection, const SignedIn& user, QWidget* parent)
    : QMainWindow(parent), m_connection(connection), m_user(user),
      m_pages(named(new QTabWidget(this), u"pages"_s, u"Разделы кабинета"_s)),
      m_userLabel(named(new QLabel(this), u"user"_s, u"Пользователь"_s))
{
    setObjectName(u"officeWindow"_s);
    setWindowTitle(deskTitle());
    setAccessibleName(deskTitle());
    setCentralWidget(m_pages);

    QMenu* menu = menuBar()->addMenu(u"&Кабинет"_s);
    menu->setObjectName(u"deskMenu"_s);
    QAction* exit = menu->addAction(u"&Выход"_s);
    exit->setObjectName(u"exitAction"_s);
    exit->setShortcut(QKeySequence::Quit);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    menuBar()->setObjectName(u"menuBar"_s);
    menuBar()->setAccessibleName(u"Меню"_s);

    if (m_user.may(Area::Journal)) {
        m_journal = new JournalPage(m_connection, m_user, this);
        m_pages->addTab(m_journal, u"Журнал"_s);
    }
    if (m_user.may(Area::Reports)) {
        m_reports = new ReportsPage(m_connection, this);
        m_pages->addTab(m_reports, u"Отчёты"_s);
    }
    if (m_user.may(Area::Bank)) {
        m_bank = new BankPage(m_connection, m_user, this);
        m_pages->addTab(m_bank, u"Банк билетов"_s);
    }
    if (m_user.may(Area::Files)) {
        m_files = new FilesPage(m_connection, this);
        m_pages->addTab(m_files, u"Файлы"_s);
    }
    // The three values go into one arg() call, which substitutes them in a single pass, so a "%2"
    // inside a login is not taken for a placeholder.
    m_userLabel->setText(u"Пользователь: %1 (группа %2)%3"_s.arg(
        m_user.login, m_user.group, m_user.may(Area::Protocols) ? QString() : u", журнал только для просмотра"_s));
    statusBar()->setObjectName(u"statusBar"_s);
    statusBar()->addWidget(m_userLabel);
    resize(1280, 900);
}

// The delegated constructor runs first, so the copies' tab comes after the other areas and m_user
// is already set when its right is tested here.
OfficeWindow::OfficeWindow(db::Session& session, const QString& folder, const SignedIn& user, QWidget* parent)
    : OfficeWindow(session.connection(db::officeAlias()), user, parent)
{
    if (!m_user.may(Area::Backups))
        return;
    // Both functions hold the session by reference, so it must outlive the page that may call
    // them.
    BackupsPage::DeskConnection desk{[&session] { session.closeConnections(); },
                                     [&session] { session.connection(db::officeAlias()); }};
    m_backups = new BackupsPage(m_connection, folder, std::move(desk), this);
    m_pages->addTab(m_backups, u"Копии базы"_s);
    // What the pages show came from the database that was replaced.
    connect(m_backups, &BackupsPage::restored, this, &OfficeWindow::start);
}

void OfficeWindow::start()
{
    {
        // The inner block limits the wait cursor to the work on the indexes; the pages load after
        // it is gone.
        WaitCursor wait;
        // The journal and the reports work without them, on a large journal more slowly.
        try {
            core::journalindexes::ensure(m_connection);
        } catch (const db::PermissionError&) {
            // Missing rights get a text of their own, which says who can create the indexes. Other
            // database errors are shown with their message, and in both cases the pages still
            // load.
            controls::messageBoxes().showMessage(indexesNotAllowedText());
        } catch (const db::Error& e) {
            controls::messageBoxes().showError(
                u"Индексы журнала не созданы, журнал и отчёты на большой базе будут открываться медленнее: %1"_s.arg(
                    e.translated()));
        }
    }
    // Each page loads under its own guard, so that a failed journal query does not keep the
    // reports or the bank from loading.
    if (m_journal)
        controls::guarded([this] { m_journal->search(); });
    if (m_reports)
        controls::guarded([this] { m_reports->build(); });
    if (m_bank)
        controls::guarded([this] { m_bank->refresh(); });
}

QString OfficeWindow::indexesNotAllowedText()
{
    return u"В базе нет индексов журнала, а у пользователя сервера нет права их создать. Их создаёт владелец "
           "таблиц командой «gai-admin create-tables»; до тех пор журнал и отчёты на большой базе открываются "
           "медленнее."_s;
}

void OfficeWindow::addPage(QWidget* page, const QString& title, int index)
{
    // QTabWidget appends a page whose index is out of range, so -1 needs no case of its own. The
    // tab widget becomes the page's parent.
    m_pages->insertTab(index, page, title);
}

} // namespace office
