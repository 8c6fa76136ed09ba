#include "AttemptRows.h"
#include "ImportCases.h"
#include "OfficeHarness.h"
#include "PngBytes.h"
#include "TicketBankFixture.h"
#include "Warnings.h"
#include "core/AttemptRecord.h"
#include "core/JournalIndexes.h"
#include "core/Language.h"
#include "core/RunningExams.h"
#include "db/RecordsSchema.h"
#include "db/Session.h"
#include "db/Settings.h"
#include "office/AttemptDialog.h"
#include "office/BackupsPage.h"
#include "office/BankPage.h"
#include "office/BankQuestionEditor.h"
#include "office/BarChart.h"
#include "office/Desk.h"
#include "office/FilesPage.h"
#include "office/HallPage.h"
#include "office/ImportPage.h"
#include "office/JournalModel.h"
#include "office/JournalPage.h"
#include "office/OfficeWindow.h"
#include "office/PictureView.h"
#include "office/QuestionPreview.h"
#include "office/ReportsPage.h"
#include "office/SignIn.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using attemptrows::local;

Q_DECLARE_METATYPE(QSize)

namespace {

bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTabWidget*>(w) || qobject_cast<const office::BarChart*>(w) ||
           qobject_cast<const office::PictureView*>(w);
}

// The controls a person works with, leaving out the parts Qt builds inside them (a combo box's
// line edit, a grid's headers and scroll bars, a tab widget's bar, the menu bar's overflow button);
// the pages of a tab widget are looked into.
QList<QWidget*> controlsOf(QWidget* window)
{
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!isControl(w) || w->objectName().startsWith(u"qt_"_s))
            continue;
        // A tab widget holds pages of controls of their own; only its bar is its inside.
        bool inner = false;
        for (QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
            inner =
                inner || qobject_cast<const QTabBar*>(up) || (isControl(up) && !qobject_cast<const QTabWidget*>(up));
        if (!inner)
            found.append(w);
    }
    return found;
}

// Every control has a name for tests and one for assistive technology; every one shown lies
// inside the window, no smaller than it needs to show its text.
void checkControls(QWidget* window)
{
    const QRect inside(QPoint(0, 0), window->size());
    const QList<QWidget*> controls = controlsOf(window);
    QVERIFY(!controls.isEmpty());
    for (QWidget* w : controls) {
        const QString what = u"%1 (%2)"_s.arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
        QVERIFY2(!w->objectName().isEmpty(), qPrintable(what + u" has no object name"_s));
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(what + u" has no accessible name"_s));
        if (!w->isVisible())
            continue;
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        QVERIFY2(inside.contains(at), qPrintable(what + u" lies outside the window"_s));
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w))
            QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(what + u" is cut"_s));
    }
}

void shoot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("GAI_OFFICE_SHOTS");
    if (!folder.isEmpty())
        widget->grab().save(QDir(folder).filePath(name + u".png"_s));
}

QByteArray sign()
{
    QImage image(300, 150, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 30, 30));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(150, 75), 60, 60);
    p.setBrush(Qt::white);
    p.drawRect(100, 65, 100, 20);
    p.end();
    return pngBytes(image);
}

QList<attemptrows::Answer> ticketAnswers(bool first, bool second)
{
    return {{.questionId = 101, .question = u"Что означает этот знак?"_s, .correct = first},
            {.questionId = 102,
             .question = u"Кто проезжает перекрёсток первым?"_s,
             .chosen = second ? 3 : 2,
             .rightAnswer = u"3"_s,
             .correct = second}};
}

QList<attemptrows::Answer> allAnswers(bool right)
{
    return {
        {.questionId = 7, .question = u"Что обозначает сплошная линия?"_s, .chosen = right ? 1 : 3, .correct = right}};
}

// A month of exams, the ticket exams with their answers and a picture.
qint64 addMonth(const TempDatabase& database)
{
    ticketbank::addQuestion(
        database, {1, 1, u"Что означает этот знак?"_s, {u"Въезд запрещён"_s, u"Стоянка"_s}, u"1"_s, sign(), {}});
    ticketbank::addQuestion(
        database,
        {1, 2, u"Кто проезжает перекрёсток первым?"_s, {u"Грузовой"_s, u"Легковой"_s, u"Трамвай"_s}, u"3"_s, {}, {}});
    const QStringList logins{u"ivanov"_s, u"petrov"_s, u"sidorova"_s, u"kuznetsov"_s, u"smirnova"_s};
    qint64 shown = 0;
    for (int day = 0; day < 28; ++day) {
        for (int i = 0; i < 1 + (day * 7) % 5; ++i) {
            const bool tickets = (day + i) % 3 != 0;
            const bool passed = (day * 3 + i) % 4 != 0;
            const qint64 id = attemptrows::add(
                database, {.login = logins.at((day + i) % logins.size()),
                           .workstation = u"КАБИНЕТ-%1"_s.arg(1 + i % 3),
                           .finishedAt = local(day, 9 + i, 10 * i),
                           .mode = tickets ? u"TICKETS"_s : u"ALL"_s,
                           .ticket = tickets ? u"1,1,1,1"_s : QString(),
                           .passed = tickets ? std::optional(passed) : std::nullopt,
                           .rightAnswers = tickets ? (passed ? 19 : 17) : 15 + i,
                           .answers = tickets ? ticketAnswers(passed, i % 2 == 0) : allAnswers(day % 4 == 0)});
            if (tickets && !passed)
                shown = id;
        }
    }
    return shown;
}

// A morning in the hall: five exams running, one of them silent, two ended a few minutes ago.
void addHall(TempDatabase& database)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const db::Connection& connection = database.session().connection(db::officeAlias());
    const QStringList logins{u"ivanov"_s, u"petrov"_s, u"sidorova"_s, u"kuznetsov"_s, u"smirnova"_s};
    for (int i = 0; i < logins.size(); ++i) {
        database.addUser(logins.at(i), u"x"_s, u"3"_s, u"-1"_s);
        core::running::RunningExam exam;
        exam.key = core::startAttempt().key;
        exam.userId =
            database.exec(u"SELECT \"ID\" FROM \"UsersU\" WHERE \"NameU\" = ?"_s, {logins.at(i)}).value(0).toLongLong();
        exam.login = logins.at(i);
        exam.workstation = u"КАБИНЕТ-%1"_s.arg(i + 1);
        exam.mode = QString::fromLatin1(i == 4 ? db::records::kModeAll : db::records::kModeTickets);
        exam.ticket = i == 4 ? QString() : u"%1,%2,%3,%4"_s.arg(i + 3).arg(i + 11).arg(i + 7).arg(i + 1);
        exam.startedAt = now.addSecs(-60 * (4 + 3 * i));
        exam.deadline = i == 4 ? std::nullopt : std::optional(exam.startedAt.addSecs(30 * 60));
        exam.questions = 20;
        exam.lastActivity = exam.startedAt;
        core::running::start(connection, exam);
        // The third workstation fell silent after its fifth answer, four minutes ago.
        const int answers = i == 2 ? 5 : 2 + 3 * i;
        const int lastAgo = i == 2 ? 240 : 5 + 7 * i;
        for (int n = 1; n <= answers; ++n) {
            exam.answered = n;
            exam.mistakes += n % 7 == 0 ? 1 : 0;
            exam.lastActivity = now.addSecs(-lastAgo - 25 * (answers - n));
            core::running::answer(connection, exam, n,
                                  {100 + n, u"Вопрос %1"_s.arg(n), n % 7 == 0 ? 3 : 2, u"2"_s, n % 7 != 0, false});
        }
    }
    attemptrows::add(database, {.login = u"orlova"_s,
                                .workstation = u"КАБИНЕТ-6"_s,
                                .finishedAt = QDateTime::currentDateTime().addSecs(-180),
                                .mode = u"TICKETS"_s,
                                .ticket = u"2,9,14,5"_s,
                                .passed = true,
                                .rightAnswers = 19});
    attemptrows::add(database, {.login = u"belov"_s,
                                .workstation = u"КАБИНЕТ-7"_s,
                                .finishedAt = QDateTime::currentDateTime().addSecs(-420),
                                .mode = u"TICKETS"_s,
                                .ticket = u"6,1,20,8"_s,
                                .passed = false,
                                .rightAnswers = 16});
}

} // namespace

// The desk's windows as a person sees them at the screens of an office: every control named for
// assistive technology and for the tests, nothing outside the window or cut. With
// GAI_OFFICE_SHOTS naming a folder, each window is kept there as a picture.
class TestOfficeWindow : public QObject {
    Q_OBJECT

private slots:
    // The texts of core and of the database layer the windows show, in Russian as the desk speaks.
    void initTestCase() { core::useLanguage(core::Language::Russian); }
    void init() { failOnUnexpectedWarnings(); }

    void windows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x1024") << QSize(1280, 1024);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void windows()
    {
        QFETCH(QSize, size);
        const QString suffix = u"-%1x%2"_s.arg(size.width()).arg(size.height());
        OfficeFixture fixture;
        const qint64 failed = addMonth(fixture.database());

        db::Session session;
        office::SignInDialog signIn(session, fixture.database().folder());
        signIn.show();
        QVERIFY(QTest::qWaitForWindowExposed(&signIn));
        checkControls(&signIn);
        shoot(&signIn, u"sign-in"_s);

        office::OfficeWindow window(fixture.database().session(), fixture.database().folder(), fixture.as(u"1"_s));
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.start();
        QCOMPARE(fixture.boxes().shown, QStringList());
        window.pages()->setCurrentWidget(window.journal());
        QTest::qWait(50);
        // Nothing in it asks for more room than the screen has.
        QCOMPARE(window.size(), size);
        checkControls(&window);
        shoot(&window, u"journal"_s + suffix);

        office::HallPage* hall = office::addHallPage(window, session, fixture.as(u"1"_s));
        addHall(fixture.database());
        hall->refresh();
        QCOMPARE(window.pages()->currentWidget(), hall);
        QTest::qWait(50);
        QCOMPARE(window.size(), size);
        checkControls(&window);
        shoot(&window, u"hall"_s + suffix);

        window.reports()->setPeriod(local(0, 0).date(), local(27, 0).date(), core::reports::Step::Day);
        window.reports()->build();
        window.pages()->setCurrentWidget(window.reports());
        QTest::qWait(50);
        QCOMPARE(window.size(), size);
        checkControls(&window);
        shoot(&window, u"reports"_s + suffix);

        // The files page with a check that found nothing wrong, and with one that found problems.
        QTemporaryDir files;
        office::ImportPage* import = window.files()->importPage();
        window.pages()->setCurrentWidget(window.files());
        for (const QString& name : {u"ticket from Moodle XML"_s, u"tickets CSV refused"_s}) {
            office::ImportChoice choice = importcases::make(name, files.path()).choice;
            // The month's exams above asked two questions of the bank.
            choice.append = true;
            import->setChoice(choice);
            import->check();
            QTest::qWait(50);
            QCOMPARE(window.size(), size);
            checkControls(&window);
            shoot(&window, (name.endsWith(u"refused"_s) ? u"files-problems"_s : u"files-preview"_s) + suffix);
        }
        QVERIFY(window.backups());
        window.pages()->setCurrentWidget(window.backups());
        if (!testengine::isPostgres())
            window.backups()->backupNow();
        QTest::qWait(50);
        QCOMPARE(window.size(), size);
        checkControls(&window);
        shoot(&window, u"backups"_s + suffix);
        QCOMPARE(fixture.boxes().shown, QStringList());

        // The bank's editor on a ticket with a picture and a question of five options.
        ticketbank::addStandardTickets(fixture.database(), 2, 3, sign());
        window.bank()->refresh();
        QVERIFY(window.bank()->showTicket(2, 3));
        window.pages()->setCurrentWidget(window.bank());
        QTest::qWait(50);
        QCOMPARE(window.size(), size);
        checkControls(&window);
        // The page's own controls: those of a page of the tab widget count as its parts above.
        checkControls(window.bank());
        shoot(&window, u"bank-question"_s + suffix);
        QVERIFY(window.bank()->showTicket(2, 1));
        QTest::qWait(50);
        QCOMPARE(window.size(), size);
        checkControls(&window);
        checkControls(window.bank());
        shoot(&window, u"bank-picture"_s + suffix);
        // The question on a screen of its own, as a station of the same size shows it.
        QDialog* screen = window.bank()->editor()->preview()->showOnScreen();
        screen->setWindowState(Qt::WindowNoState);
        screen->resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QTest::qWait(50);
        checkControls(screen);
        shoot(screen, u"bank-screen"_s + suffix);
        screen->close();

        office::AttemptDialog attempt(fixture.connection(), failed, fixture.as(u"1"_s), &window);
        const QSize attemptSize(std::min(size.width() - 100, 1200), std::min(size.height() - 100, 800));
        attempt.resize(attemptSize);
        attempt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&attempt));
        QCOMPARE(attempt.size(), attemptSize);
        checkControls(&attempt);
        QVERIFY(!attempt.picture()->image().isNull());
        shoot(&attempt, u"attempt"_s + suffix);
    }

    // On a server whose staff role has only the rights its work needs (db/Roles.h), the desk cannot
    // add its indexes: it says who can, and the journal works all the same; once the tables' owner
    // has made them, nothing is said.
    void staffRoleOnTheServer()
    {
        if (!testengine::isPostgres())
            QSKIP("roles are the server's");
        OfficeFixture fixture;
        addMonth(fixture.database());
        QTemporaryDir folder;
        testengine::makeRoleFolder(folder.path(), fixture.database().serverDatabase(),
                                   u"desk_"_s + fixture.database().serverDatabase(), false);
        db::forgetSettings();
        auto start = [&] {
            db::Session session;
            office::OfficeWindow window(db::openOfficeDatabase(session, folder.path()), fixture.as(u"1"_s));
            window.start();
            const int rows = window.journal()->model()->rowCount();
            session.closeConnections();
            return rows;
        };
        QCOMPARE(start(), 84);
        QCOMPARE(fixture.boxes().shown, QStringList{u"message: "_s + office::OfficeWindow::indexesNotAllowedText()});

        fixture.boxes().shown.clear();
        QCOMPARE(core::journalindexes::ensure(fixture.connection()), core::journalindexes::names());
        QCOMPARE(start(), 84);
        QCOMPARE(fixture.boxes().shown, QStringList());
    }
};

GAI_OFFICE_TEST_MAIN(TestOfficeWindow)
#include "tst_officewindow.moc"
