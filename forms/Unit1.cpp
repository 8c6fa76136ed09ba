/*
 * Builds the frame window with its menu, keeps it off the screen until the sign-in is done, and
 * opens the work windows as children of its MDI area. The first setVisible(true) runs FormShow(),
 * which blocks in the login dialog; the dialog calls applyRights() on success or closes the frame
 * on cancel. A menu command that opens a window passes allowed() first, then either shows a form
 * and runs its query through openWorkWindow() or hands over to an exam. Ending goes through
 * closeEvent(), whose m_ending flag also tells setVisible(), FormShow() and eventFilter() that the
 * program is leaving.
 */
#include "forms/Unit1.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "core/OfficeSettings.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "forms/Program.h"
#include "forms/TicketExamForm.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;
using core::rights::Item;

TForm1* Form1 = nullptr;

namespace {

QAction* named(QAction* action, const QString& name)
{
    action->setObjectName(name);
    return action;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), MdiArea(new QMdiArea(this))
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Form1"_s);
    setGeometry(333, 108, 696, 480);
    MdiArea->setObjectName(u"MdiArea"_s);
    setCentralWidget(MdiArea);

    // No shortcuts and no window list: the captions carry no access letters.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(u"MainMenu1"_s);
    MainMenu1->setNativeMenuBar(false);

    N1Menu = MainMenu1->addMenu(u"Меню"_s);
    N1Menu->setObjectName(u"N1"_s);
    N1 = named(N1Menu->menuAction(), u"N1"_s);
    N2 = named(N1Menu->addAction(u"Экзамен"_s), u"N2"_s);
    N3 = named(N1Menu->addSeparator(), u"N3"_s);
    N4 = named(N1Menu->addAction(u"Выход"_s), u"N4"_s);

    N5Menu = MainMenu1->addMenu(u"Настройки"_s);
    N5Menu->setObjectName(u"N5"_s);
    N5 = named(N5Menu->menuAction(), u"N5"_s);
    N6 = named(N5Menu->addAction(u"Редактор админов (база юзеров)"_s), u"N6"_s);
    N7 = named(N5Menu->addSeparator(), u"N7"_s);
    N9 = named(N5Menu->addAction(u"Редактор ГАИ (база админов)"_s), u"N9"_s);
    N8 = named(N5Menu->addAction(u"База вопросов"_s), u"N8"_s);

    controls::connectGuarded(N2, &QAction::triggered, this, [this](bool) { N2Click(); });
    controls::connectGuarded(N4, &QAction::triggered, this, [this](bool) { N4Click(); });
    controls::connectGuarded(N6, &QAction::triggered, this, [this](bool) { N6Click(); });
    controls::connectGuarded(N8, &QAction::triggered, this, [this](bool) { N8Click(); });
    controls::connectGuarded(N9, &QAction::triggered, this, [this](bool) { N9Click(); });

    controls::guarded([this] { FormCreate(); });
}

void TForm1::FormCreate()
{
    setWindowState(Qt::WindowMaximized);
}

void TForm1::setVisible(bool visible)
{
    if (visible && !m_shown) {
        // Set before FormShow() runs, because Form2 calls Form1->show() from inside it. That
        // nested call finds m_shown and m_inFormShow both true and returns below; otherwise it
        // would start a second login.
        m_shown = true;
        m_inFormShow = true;
        controls::guarded([this] { FormShow(); });
        m_inFormShow = false;
        // Cancelling the login has already run closeEvent() by now, so the frame must not appear
        // at all.
        if (m_ending)
            return;
    } else if (visible && m_inFormShow) {
        // The sign-in asks to show the frame; it comes onto the screen when FormShow returns.
        return;
    }
    QMainWindow::setVisible(visible);
}

void TForm1::FormShow()
{
    Form3->close();
    Form4->close();
    Form5->close();
    Form6->close();
    Form2->exec();
    // However the dialog went away, without a sign-in the program ends.
    if (!Form2->isSignedIn() && !m_ending)
        close();
}

void TForm1::FormClose()
{
    // A ticket exam running when the program ends is failed and recorded.
    if (m_ticketExam)
        controls::guarded([this] { m_ticketExam->abandonExam(); });
    Form2->close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Raised before FormClose(): from here on eventFilter() lets sub-windows close instead of
    // minimizing them, and FormShow() does not call close() a second time.
    m_ending = true;
    controls::guarded([this] { FormClose(); });
    event->accept();
    QCoreApplication::exit(0);
}

void TForm1::setTicketExamWindow(std::function<TicketExamForm*()> make)
{
    m_makeTicketExam = std::move(make);
}

TicketExamForm* TForm1::ticketExamWindow()
{
    // Null until a maker has been set, so setTicketExamWindow() has to run before the first ticket
    // exam is opened. FormClose() reads the pointer directly instead, so that ending the program
    // does not create the window.
    if (!m_ticketExam && m_makeTicketExam)
        m_ticketExam = m_makeTicketExam();
    return m_ticketExam;
}

void TForm1::destroyTicketExamWindow()
{
    // The QPointer turns null by itself, and deleting a null pointer does nothing, so a window
    // never made or already gone needs no check.
    delete m_ticketExam;
}

void TForm1::applyRights(int group)
{
    m_group = group;
    // Only disables: no item is enabled again here, so a later call with a wider group would not
    // give items back.
    for (Item item : core::rights::disabledItems(group))
        action(item)->setEnabled(false);
}

QAction* TForm1::action(Item item) const
{
    switch (item) {
    case Item::N2:
        return N2;
    case Item::N5:
        return N5;
    case Item::N6:
        return N6;
    case Item::N8:
        return N8;
    case Item::N9:
        return N9;
    }
    return nullptr;
}

bool TForm1::allowed(Item item)
{
    // Before a sign-in m_group is empty and every item is refused.
    if (m_group && core::rights::mayUse(*m_group, item))
        return true;
    controls::messageBoxes().showMessage(u"Не разрешено"_s);
    return false;
}

void TForm1::showWorkWindow(QWidget* window)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    // A form gets its sub-window once; later calls find it as the form's parent. The explicit
    // show() is needed because FormShow() closed the work forms, and a widget hidden that way does
    // not appear along with its parent.
    if (!sub) {
        sub = MdiArea->addSubWindow(window);
        sub->setObjectName(window->objectName() + u"Frame"_s);
        sub->installEventFilter(this);
        window->show();
    }
    sub->showMaximized();
    MdiArea->setActiveSubWindow(sub);
}

void TForm1::openWorkWindow(QWidget* window, db::Query* query, const QString& statement)
{
    // The window comes up before the query runs, so it is on the screen even when open() fails.
    showWorkWindow(window);
    query->setSession(&forms::session());
    query->close();
    query->clearSql();
    query->addSql(statement);
    query->open();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A work window is never closed while the program runs: its close button minimizes it.
    if (event->type() == QEvent::Close && !m_ending) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
            event->ignore();
            sub->showMinimized();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::N2Click()
{
    if (!allowed(Item::N2))
        return;
    // Access, attempts and best result as the table holds them now: staff may have switched the
    // access off, or another workstation recorded an exam, since the sign-in.
    Form2->Query1->refreshRecord();
    // Only the exact text "0" denies the exam.
    if (Form2->Query1->fieldText(db::schema::users::DostupU) == u"0"_s) {
        controls::messageBoxes().showMessage(u"Не разрешено"_s);
        return;
    }
    // Asked for at each click rather than kept from start-up, as this decides which of the two
    // exams opens.
    if (core::readOfficeSettings(forms::databaseFolder()).examMode == core::ExamMode::Tickets)
        ticketExamWindow()->openExam();
    else
        Form3->startExam();
}

void TForm1::N4Click()
{
    close();
}

void TForm1::N6Click()
{
    if (allowed(Item::N6))
        openWorkWindow(Form4, Form4->Query1, Form4->statement());
}

void TForm1::N8Click()
{
    if (allowed(Item::N8))
        openWorkWindow(Form6, Form6->Query1, Form6->statement());
}

void TForm1::N9Click()
{
    if (allowed(Item::N9))
        openWorkWindow(Form5, Form5->Query1, Form5->statement());
}
