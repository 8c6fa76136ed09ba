#include "AttemptRows.h"
#include "OfficeHarness.h"
#include "PdfFiles.h"
#include "core/AttemptRecord.h"
#include "core/Hall.h"
#include "core/RunningExams.h"
#include "db/Errors.h"
#include "db/RecordsSchema.h"
#include "office/Desk.h"
#include "office/HallPage.h"
#include "office/OfficeWindow.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using core::running::RunningExam;

// The hall page of the desk as an examiner uses it: what runs and what just ended, live as the
// workstations write, an exam that will not end recorded as interrupted, a protocol printed.
namespace {

RunningExam runningExam(const TempDatabase& database, const QString& login, const QString& mode,
                        const QDateTime& startedAt)
{
    RunningExam exam;
    exam.key = core::startAttempt().key;
    exam.userId = database.exec(u"SELECT \"ID\" FROM \"UsersU\" WHERE \"NameU\" = ?"_s, {login}).value(0).toLongLong();
    exam.login = login;
    exam.workstation = u"КАБИНЕТ-%1"_s.arg(login);
    exam.mode = mode;
    exam.questions = 20;
    exam.startedAt = startedAt;
    exam.lastActivity = startedAt;
    if (mode == QString::fromLatin1(db::records::kModeTickets)) {
        exam.ticket = u"3,12,7,1"_s;
        exam.deadline = startedAt.addSecs(30 * 60);
    }
    return exam;
}

const QString kTickets = QString::fromLatin1(db::records::kModeTickets);
const QString kAll = QString::fromLatin1(db::records::kModeAll);

// Answers the next question of the exam, right or not, as its workstation would.
void answerNext(const db::Connection& connection, RunningExam& exam, bool right, const QDateTime& at)
{
    exam.answered += 1;
    exam.mistakes += right ? 0 : 1;
    exam.lastActivity = at;
    core::running::answer(
        connection, exam, exam.answered,
        {100 + exam.answered, u"Вопрос %1"_s.arg(exam.answered), right ? 2 : 3, u"2"_s, right, false});
}

QStringList rowTexts(const QTableWidget* table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts.append(table->item(row, c) ? table->item(row, c)->text() : QString());
    return texts;
}

int rowOf(const QTableWidget* table, const QString& login)
{
    for (int row = 0; row < table->rowCount(); ++row)
        for (int c = 0; c < table->columnCount(); ++c)
            if (table->item(row, c) && table->item(row, c)->text() == login)
                return row;
    return -1;
}

// The question a running exam of the login has reached as the page shows it; -1 when it shows none.
int reached(const QTableWidget* running, const QString& login)
{
    const int row = rowOf(running, login);
    return row < 0 ? -1 : running->item(row, 4)->text().section(u' ', 0, 0).toInt();
}

} // namespace

class TestOfficeHall : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<OfficeFixture>();
        for (const QString& login : {u"ivanov"_s, u"petrov"_s, u"sidorov"_s})
            m_fixture->database().addUser(login, u"x"_s, u"3"_s, u"-1"_s);
    }
    void cleanup() { m_fixture.reset(); }

    // A ticket exam answering, another gone silent, an exam over every question, one that ended
    // two minutes ago and one that ended an hour ago: the hall shows the first four, each as an
    // examiner reads it.
    void theHallShowsWhatRunsAndWhatJustEnded()
    {
        const db::Connection& connection = m_fixture->connection();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        RunningExam talking = runningExam(m_fixture->database(), u"ivanov"_s, kTickets, now.addSecs(-300));
        core::running::start(connection, talking);
        for (const bool right : {true, false, true})
            answerNext(connection, talking, right, now.addSecs(-10));
        RunningExam silent = runningExam(m_fixture->database(), u"petrov"_s, kTickets, now.addSecs(-600));
        core::running::start(connection, silent);
        answerNext(connection, silent, true, now.addSecs(-400));
        core::running::start(connection, runningExam(m_fixture->database(), u"sidorov"_s, kAll, now.addSecs(-60)));
        attemptrows::add(m_fixture->database(), {.login = u"kuznetsov"_s,
                                                 .finishedAt = now.toLocalTime().addSecs(-120),
                                                 .mode = kTickets,
                                                 .ticket = u"1,2,3,4"_s,
                                                 .passed = true,
                                                 .rightAnswers = 19});
        attemptrows::add(m_fixture->database(), {.login = u"old"_s, .finishedAt = now.toLocalTime().addSecs(-3600)});

        office::HallPage page(m_fixture->database().session(), connection, m_fixture->as(u"2"_s));
        page.refresh();

        QTableWidget* running = page.running();
        QCOMPARE(running->rowCount(), 3);
        const QStringList answering = rowTexts(running, rowOf(running, u"ivanov"_s));
        QCOMPARE(answering.mid(0, 6),
                 (QStringList{u"ivanov"_s, u"КАБИНЕТ-ivanov"_s, u"по билетам"_s, u"3,12,7,1"_s, u"3 из 20"_s, u"1"_s}));
        // 25 minutes left, less the second or two the test itself took.
        QVERIFY2(answering.at(6).startsWith(u"24:5"_s) || answering.at(6) == u"25:00"_s, qPrintable(answering.at(6)));
        QVERIFY2(!answering.at(7).contains(u"молчит"_s), qPrintable(answering.at(7)));
        const int silentRow = rowOf(running, u"petrov"_s);
        QVERIFY2(rowTexts(running, silentRow).at(7).endsWith(u" — молчит 6 мин"_s),
                 qPrintable(rowTexts(running, silentRow).at(7)));
        QVERIFY(running->item(silentRow, 0)->font().italic());
        QVERIFY(!running->item(rowOf(running, u"ivanov"_s), 0)->font().italic());
        const QStringList overAll = rowTexts(running, rowOf(running, u"sidorov"_s));
        QCOMPARE(overAll.at(2), u"по всем вопросам"_s);
        QCOMPARE(overAll.at(5), QString()); // no mistakes counted
        QCOMPARE(overAll.at(6), QString()); // and no time

        QCOMPARE(page.finished()->rowCount(), 1);
        const QStringList ended = rowTexts(page.finished(), 0);
        QCOMPARE(ended.mid(1),
                 (QStringList{u"kuznetsov"_s, u"КАБИНЕТ-1"_s, u"по билетам"_s, u"19 из 20"_s, u"сдан"_s}));
        const QString summary = page.findChild<QLabel*>(u"hallSummary"_s)->text();
        QVERIFY2(summary.startsWith(u"Идут экзаменов: 3, из них молчат: 1. Закончились за последние 10 минут: 1."_s),
                 qPrintable(summary));
    }

    // Another workstation starts, answers and leaves its exam; the page follows on its own, each
    // step within the two seconds an examiner waits at most.
    void theHallFollowsTheWorkstations()
    {
        office::HallPage page(m_fixture->database().session(), m_fixture->connection(), m_fixture->as(u"1"_s));
        page.refresh();
        QCOMPARE(page.running()->rowCount(), 0);

        const std::unique_ptr<db::Session> workstation = m_fixture->database().newWorkstation();
        const db::Connection& connection = workstation->connection(db::officeAlias());
        RunningExam exam = runningExam(m_fixture->database(), u"ivanov"_s, kTickets, QDateTime::currentDateTimeUtc());
        core::running::start(connection, exam);
        QTRY_COMPARE_WITH_TIMEOUT(page.running()->rowCount(), 1, 2000);
        answerNext(connection, exam, false, QDateTime::currentDateTimeUtc());
        QTRY_COMPARE_WITH_TIMEOUT(page.running()->item(0, 4)->text(), u"1 из 20"_s, 2000);
        QCOMPARE(page.running()->item(0, 5)->text(), u"1"_s);
        core::running::forget(connection, exam.key);
        QTRY_COMPARE_WITH_TIMEOUT(page.running()->rowCount(), 0, 2000);
        workstation->closeConnections();
    }

    // A workstation in a process of its own takes a ticket exam to its end: each answer it has
    // written shows in the hall within two seconds, and so does the exam's end, with its verdict.
    void aWorkstationProcessShowsInTheHall()
    {
        office::HallPage page(m_fixture->database().session(), m_fixture->connection(), m_fixture->as(u"2"_s));
        page.refresh();
        QProcess workstation;
        workstation.start(QStringLiteral(GAI_TICKET_WORKSTATION),
                          {m_fixture->database().folder(), u"sidorov"_s, u"7"_s, u"200"_s});
        QByteArray output;
        auto await = [&](const QByteArray& line) {
            QTRY_VERIFY_WITH_TIMEOUT((output += workstation.readAllStandardOutput()).contains(line), 20000);
        };
        for (const int n : {1, 6, 12, 20}) {
            await("ACK\tanswer\t" + QByteArray::number(n) + '\n');
            QTRY_VERIFY_WITH_TIMEOUT(reached(page.running(), u"sidorov"_s) >= n || output.contains("ACK\trecord"),
                                     2000);
        }
        await("ACK\trecord");
        QTRY_COMPARE_WITH_TIMEOUT(page.finished()->rowCount(), 1, 2000);
        QCOMPARE(page.running()->rowCount(), 0);
        QCOMPARE(page.finished()->item(0, 1)->text(), u"sidorov"_s);
        QTRY_COMPARE_WITH_TIMEOUT(workstation.state(), QProcess::NotRunning, 10000);
        QCOMPARE(workstation.exitStatus(), QProcess::NormalExit);
        QCOMPARE(workstation.exitCode(), 0);
    }

    // The examiner records a ticket exam whose workstation is gone: asked first, a "no" changes
    // nothing; a "yes" records it failed and interrupted with its answers, moves it to the ended,
    // and the examinee may start again on another workstation. An exam over every question has
    // nothing to record and cannot be chosen for it.
    void anExamThatWillNotEndIsRecordedAsInterrupted()
    {
        const db::Connection& connection = m_fixture->connection();
        RunningExam exam =
            runningExam(m_fixture->database(), u"petrov"_s, kTickets, QDateTime::currentDateTimeUtc().addSecs(-400));
        core::running::start(connection, exam);
        for (const bool right : {true, true, false, true})
            answerNext(connection, exam, right, QDateTime::currentDateTimeUtc().addSecs(-300));
        core::running::start(connection,
                             runningExam(m_fixture->database(), u"ivanov"_s, kAll, QDateTime::currentDateTimeUtc()));
        office::HallPage page(m_fixture->database().session(), connection, m_fixture->as(u"2"_s));
        page.refresh();
        auto* record = page.findChild<QPushButton*>(u"recordInterrupted"_s);
        QVERIFY(!record->isEnabled());
        page.running()->selectRow(rowOf(page.running(), u"ivanov"_s));
        QVERIFY(!record->isEnabled());
        page.running()->selectRow(rowOf(page.running(), u"petrov"_s));
        QVERIFY(record->isEnabled());

        m_fixture->boxes().answers = {false};
        QTest::mouseClick(record, Qt::LeftButton);
        QCOMPARE(m_fixture->boxes().shown,
                 QStringList{u"yes/no: Записать экзамен petrov на рабочем месте КАБИНЕТ-petrov как прерванный? Он "
                             "будет записан не сданным с 4 ответами, которые успел дать, и экзаменуемый сможет "
                             "начать новый экзамен."_s});
        QCOMPARE(m_fixture->database().exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{u"0"_s});
        QCOMPARE(page.running()->rowCount(), 2);

        m_fixture->boxes().answers = {true};
        QTest::mouseClick(record, Qt::LeftButton);
        QCOMPARE(m_fixture->boxes().shown.size(), 2);
        QCOMPARE(m_fixture->database().exec(
                     u"SELECT \"NameU\", \"Mode\", \"Interrupted\", \"RightAnswers\" FROM \"Attempts\" WHERE "
                     "\"AttemptKey\" = ?"_s,
                     {exam.key}),
                 QStringList{u"petrov|TICKETS|1|3"_s});
        QCOMPARE(m_fixture->database().exec(u"SELECT COUNT(*) FROM \"AttemptAnswers\""_s), QStringList{u"4"_s});
        QCOMPARE(page.running()->rowCount(), 1);
        QCOMPARE(page.finished()->rowCount(), 1);
        QCOMPARE(rowTexts(page.finished(), 0).mid(1, 2), (QStringList{u"petrov"_s, u"КАБИНЕТ-petrov"_s}));
        QCOMPARE(rowTexts(page.finished(), 0).at(5), u"не сдан (прервано)"_s);
        QVERIFY(!record->isEnabled());

        const RunningExam again =
            runningExam(m_fixture->database(), u"petrov"_s, kTickets, QDateTime::currentDateTimeUtc());
        core::running::start(connection, again);
        QCOMPARE(core::running::list(connection).size(), 2);
    }

    // A ticket exam past the latest it could run is recorded by the hall when it reads: it shows
    // among the ended, not as running on.
    void anExamPastItsTimeIsRecordedWhenTheHallReads()
    {
        const db::Connection& connection = m_fixture->connection();
        RunningExam exam =
            runningExam(m_fixture->database(), u"sidorov"_s, kTickets, QDateTime::currentDateTimeUtc().addSecs(-3600));
        core::running::start(connection, exam);
        answerNext(connection, exam, true, QDateTime::currentDateTimeUtc().addSecs(-3500));
        office::HallPage page(m_fixture->database().session(), connection, m_fixture->as(u"2"_s));
        page.refresh();
        QCOMPARE(page.running()->rowCount(), 0);
        QCOMPARE(m_fixture->database().exec(u"SELECT \"NameU\", \"Interrupted\" FROM \"Attempts\""_s),
                 QStringList{u"sidorov|1"_s});
        QCOMPARE(m_fixture->boxes().shown, QStringList());
    }

    // The protocol of an exam that just ended goes to the printer: the print dialog asked once, the
    // protocol names the examinee; with nothing chosen the page says what to choose.
    void theProtocolOfAnEndedExamIsPrinted()
    {
        const qint64 id = attemptrows::add(
            m_fixture->database(),
            {.login = u"kuznetsov"_s,
             .finishedAt = QDateTime::currentDateTime().addSecs(-60),
             .rightAnswers = 1,
             .answers = {{.questionId = 5, .question = u"Вопрос о разметке"_s, .chosen = 2, .correct = false}}});
        QVERIFY(id > 0);
        office::HallPage page(m_fixture->database().session(), m_fixture->connection(), m_fixture->as(u"2"_s));
        page.refresh();
        auto* print = page.findChild<QPushButton*>(u"printFinished"_s);
        QVERIFY(!print->isEnabled());
        page.printChosen();
        QCOMPARE(m_fixture->boxes().shown,
                 QStringList{u"message: Выберите закончившийся экзамен, протокол которого нужно напечатать."_s});

        QTemporaryDir dir;
        m_fixture->dialogs().printFile = dir.filePath(u"протокол.pdf"_s);
        page.finished()->selectRow(0);
        QVERIFY(print->isEnabled());
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(m_fixture->dialogs().asked.size(), 1);
        QVERIFY2(m_fixture->dialogs().asked.at(0).startsWith(u"print: "_s),
                 qPrintable(m_fixture->dialogs().asked.at(0)));
        QCOMPARE(m_fixture->boxes().shown.size(), 1);
        const QString text = pdffiles::text(m_fixture->dialogs().printFile);
        QVERIFY2(text.contains(u"kuznetsov"_s), qPrintable(text));
        QVERIFY2(text.contains(u"Вопрос о разметке"_s), qPrintable(text));
    }

    // The desk puts the hall first for the groups that watch it, and not at all for the others;
    // the page itself refuses a group that may not use it.
    void theHallIsForTheGroupsThatWatch_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("hall");
        QTest::addColumn<bool>("printing");
        QTest::newRow("administrators") << u"1"_s << true << true;
        QTest::newRow("examiners") << u"2"_s << true << true;
        QTest::newRow("inspectors") << u"4"_s << false << false;
    }
    void theHallIsForTheGroupsThatWatch()
    {
        QFETCH(QString, group);
        QFETCH(bool, hall);
        QFETCH(bool, printing);
        office::OfficeWindow window(m_fixture->connection(), m_fixture->as(group));
        office::HallPage* page = office::addHallPage(window, m_fixture->database().session(), m_fixture->as(group));
        QCOMPARE(page != nullptr, hall);
        if (page) {
            QCOMPARE(window.pages()->indexOf(page), 0);
            QCOMPARE(window.pages()->tabText(0), u"Зал"_s);
            QCOMPARE(window.pages()->currentWidget(), page);
            QCOMPARE(page->findChild<QPushButton*>(u"printFinished"_s)->isVisibleTo(page), printing);
        }
        office::HallPage direct(m_fixture->database().session(), m_fixture->connection(), m_fixture->as(group));
        bool refused = false;
        try {
            direct.refresh();
        } catch (const db::Error&) {
            refused = true;
        }
        QCOMPARE(refused, !hall);
    }

private:
    std::unique_ptr<OfficeFixture> m_fixture;
};

GAI_OFFICE_TEST_MAIN(TestOfficeHall)
#include "tst_officehall.moc"
