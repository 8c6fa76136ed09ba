#include "ProgramHarness.h"
#include "db/Query.h"
#include "db/Settings.h"
#include "forms/Unit3.h"

#include <QButtonGroup>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QSysInfo>
#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString kLogin = u"ученик"_s;
const QString kPassword = u"pw"_s;

// The examinee of every test: group 3, with the given access, attempts and best result.
void addExaminee(ProgramFixture& program, const QString& access, const QString& tries = u"0"_s,
                 const QString& best = u"0"_s)
{
    program.database().addUser(kLogin, db::passwords::hash(kPassword), u"3"_s, access, tries, best);
}

// Questions "Вопрос <n>" with options "<n>.1" to "<n>.4", one for each right answer, in table order.
void addQuestions(const TempDatabase& database, const QStringList& rightAnswers)
{
    int number = database.exec(u"SELECT COUNT(*) FROM \"Questions\""_s).value(0).toInt();
    for (const QString& right : rightAnswers) {
        const QString n = QString::number(++number);
        database.addQuestion(u"Вопрос "_s + n, {n + u".1"_s, n + u".2"_s, n + u".3"_s, n + u".4"_s}, right);
    }
}

// The examinee's row as the table holds it: "TriesU|BestU".
QString triesAndBest(const TempDatabase& database)
{
    return database.exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\" WHERE \"NameU\" = ?"_s, {kLogin}).value(0);
}

QString wholeRow(const TempDatabase& database)
{
    return database.exec(u"SELECT * FROM \"UsersU\" WHERE \"NameU\" = ?"_s, {kLogin}).value(0);
}

// The recorded attempts, oldest first: "NameU|Questions|RightAnswers".
QStringList attempts(const TempDatabase& database)
{
    return database.exec(u"SELECT \"NameU\", \"Questions\", \"RightAnswers\" FROM \"Attempts\" ORDER BY \"ID\""_s);
}

std::array<QRadioButton*, 4> options()
{
    return {Form3->RadioButton1, Form3->RadioButton2, Form3->RadioButton3, Form3->RadioButton4};
}

// Checks an option as the person does, by clicking its circle; 0 clicks nothing.
void choose(int number)
{
    if (number == 0)
        return;
    QRadioButton* option = options()[number - 1];
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

void pressAnswer()
{
    QTest::mouseClick(Form3->Button1, Qt::LeftButton);
}

// The question as the window shows it: "<question> [<option 1>, ..., <option 4>]".
QString shownQuestion()
{
    QStringList texts;
    for (QRadioButton* option : options())
        texts.append(option->text());
    return Form3->Label1->text() + u" ["_s + texts.join(u", "_s) + u']';
}

// The numbers of the checked options, "" when none is checked.
QString checkedOptions()
{
    QString checked;
    for (int i = 0; i < 4; ++i) {
        if (options()[i]->isChecked())
            checked += QString::number(i + 1);
    }
    return checked;
}

QStringList panels()
{
    return {Form3->Panels[0]->text(), Form3->Panels[1]->text(), Form3->Panels[2]->text()};
}

QStringList startPanels(const QString& tries, const QString& best)
{
    return {u"Попыток: "_s + tries, u"Максимальный результат: "_s + best, u"Текущие правильные ответы: 0"_s};
}

QString endMessage(int count)
{
    return u"message: Закончено, правильных ответов: "_s + QString::number(count);
}

bool examWindowOpen()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(Form3->parentWidget());
    return frame && Form1->MdiArea->subWindowList().contains(frame) && Form3->isVisible();
}

// The fixture's boxes, noting the examinee's row as the table held it when each message went up.
class RowWatchingBoxes : public ScriptedMessageBoxes {
public:
    explicit RowWatchingBoxes(const TempDatabase& database) : m_database(database) {}
    void showMessage(const QString& text) override
    {
        ScriptedMessageBoxes::showMessage(text);
        rowsAtMessages.append(triesAndBest(m_database));
    }
    QStringList rowsAtMessages;

private:
    const TempDatabase& m_database;
};

} // namespace

class TestExam : public QObject {
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    // The window's controls as designed, and the window opened as the frame's maximized child
    // with the status bar along its bottom edge.
    void windowLayout()
    {
        ProgramFixture program;
        addExaminee(program, u"-1"_s);
        addQuestions(program.database(), {u"1"_s});
        QCOMPARE(Form3->windowTitle(), u"Экзамен"_s);
        QCOMPARE(Form3->size(), QSize(696, 480));
        QCOMPARE(Form3->Label1->geometry(), QRect(8, 8, 633, 73));
        QCOMPARE(Form3->Label1->text(), u"Label1"_s);
        QVERIFY(!Form3->Label1->wordWrap());
        QCOMPARE(Form3->Label1->textFormat(), Qt::PlainText);
        QCOMPARE(Form3->RadioButton1->geometry(), QRect(8, 96, 641, 17));
        QCOMPARE(Form3->RadioButton2->geometry(), QRect(8, 120, 641, 25));
        QCOMPARE(Form3->RadioButton3->geometry(), QRect(8, 152, 641, 17));
        QCOMPARE(Form3->RadioButton4->geometry(), QRect(8, 176, 641, 17));
        QCOMPARE(Form3->Button1->geometry(), QRect(8, 208, 137, 33));
        QCOMPARE(Form3->Button1->text(), u"Ответить"_s);
        QCOMPARE(panels(),
                 (QStringList{u"Попыток:"_s, u"Максимально правильных ответов:"_s, u"Текущее правильных ответов:"_s}));
        QCOMPARE(checkedOptions(), QString());
        QCOMPARE(Form3->Query1->objectName(), u"Query1"_s);
        QVERIFY(!Form3->Query1->requestLive());
        auto* group = Form3->findChild<QButtonGroup*>();
        QVERIFY(group);
        QVERIFY(group->exclusive());
        QCOMPARE(group->buttons().size(), 4);

        QStringList tabOrder;
        bool maximized = false;
        QRect statusBar;
        QRect client;
        std::array<QRect, 3> panelPlaces;
        QImage shot;
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            maximized = examWindowOpen() && Form3->parentWidget()->isMaximized();
            statusBar = Form3->StatusBar1->geometry();
            client = Form3->rect();
            for (int i = 0; i < 3; ++i)
                panelPlaces[i] = Form3->Panels[i]->geometry();
            // The order of the focus chain; within the exclusive group Qt itself keeps only the
            // focused option a Tab stop (arrow keys move between the options).
            for (QWidget* w = Form3->RadioButton1; tabOrder.size() < 5; w = w->nextInFocusChain()) {
                if (w->focusPolicy() != Qt::NoFocus)
                    tabOrder.append(w->objectName());
            }
            choose(2);
            QCoreApplication::processEvents();
            shot = Form1->grab().toImage();
        }));
        QCOMPARE(program.boxes().shown, QStringList());
        QVERIFY(maximized);
        QCOMPARE(tabOrder, (QStringList{u"RadioButton1"_s, u"RadioButton2"_s, u"RadioButton3"_s, u"RadioButton4"_s,
                                        u"Button1"_s}));
        QCOMPARE(statusBar.bottom(), client.bottom());
        QCOMPARE(statusBar.width(), client.width());
        QCOMPARE(panelPlaces[0].width(), 100);
        QCOMPARE(panelPlaces[1].width(), 250);
        QVERIFY(panelPlaces[1].left() > panelPlaces[0].right());
        QVERIFY(panelPlaces[2].left() > panelPlaces[1].right());
        // The last panel takes the rest of the bar, short of the size grip.
        QVERIFY2(panelPlaces[2].right() > statusBar.width() - 40, qPrintable(QString::number(panelPlaces[2].right())));
        QVERIFY(!shot.isNull());
        // Set GAI_SCREENSHOT_DIR to look at the window as the person sees it.
        const QString folder = qEnvironmentVariable("GAI_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            QVERIFY(shot.save(folder + u"/exam-window.png"_s));
    }

    // A whole exam over a few questions: the status texts after each press, the question shown
    // next, the end message at the last press, and the attempt and best result in the table,
    // recorded before the end message went up.
    void fullExam_data()
    {
        QTest::addColumn<QStringList>("rights"); // RightAnswer of each question, in table order
        QTest::addColumn<QList<int>>("choices"); // the option clicked before each press, 0 for none
        QTest::addColumn<QString>("before");     // TriesU|BestU at the start
        QTest::addColumn<QList<int>>("counts");  // the count after each press
        QTest::addColumn<QString>("after");      // TriesU|BestU recorded

        const QStringList three{u"2"_s, u"4"_s, u"1"_s};
        QTest::newRow("all right") << three << QList<int>{2, 4, 1} << u"0|0"_s << QList<int>{1, 2, 3} << u"1|3"_s;
        QTest::newRow("all wrong") << three << QList<int>{1, 1, 2} << u"4|2"_s << QList<int>{0, 0, 0} << u"5|2"_s;
        QTest::newRow("some right") << three << QList<int>{2, 3, 1} << u"0|0"_s << QList<int>{1, 1, 2} << u"1|2"_s;
        QTest::newRow("no option ever checked: 0 matches nothing")
            << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s} << QList<int>{0, 0, 0, 0} << u"0|0"_s
            << QList<int>{0, 0, 0, 0} << u"1|0"_s;
        QTest::newRow("a checked option stays checked for the next question")
            << QStringList{u"3"_s, u"3"_s, u"1"_s} << QList<int>{3, 0, 0} << u"2|1"_s << QList<int>{1, 2, 2}
            << u"3|2"_s;
        QTest::newRow("best equal to the count is kept")
            << QStringList{u"1"_s, u"2"_s} << QList<int>{1, 2} << u"3|2"_s << QList<int>{1, 2} << u"4|2"_s;
        QTest::newRow("best above the count is kept")
            << QStringList{u"1"_s, u"2"_s} << QList<int>{1, 3} << u"3|5"_s << QList<int>{1, 1} << u"4|5"_s;
        QTest::newRow("best one below the count is raised")
            << QStringList{u"1"_s, u"2"_s} << QList<int>{1, 2} << u"3|1"_s << QList<int>{1, 2} << u"4|2"_s;
        QTest::newRow("right answer 0 matches only before any option was checked")
            << QStringList{u"0"_s, u"0"_s} << QList<int>{0, 1} << u"0|0"_s << QList<int>{1, 1} << u"1|1"_s;
        QTest::newRow("right answer outside 1 to 4 never matches")
            << QStringList{u"5"_s, u"-1"_s} << QList<int>{0, 4} << u"0|0"_s << QList<int>{0, 0} << u"1|0"_s;
        QTest::newRow("right answers in other integer forms")
            << QStringList{u"$2"_s, u" +3"_s, u"0x4"_s} << QList<int>{2, 3, 4} << u"0|0"_s << QList<int>{1, 2, 3}
            << u"1|3"_s;
        QTest::newRow("attempts and best in other integer forms")
            << QStringList{u"1"_s} << QList<int>{1} << u" $A|+0"_s << QList<int>{1} << u"11|1"_s;
        QTest::newRow("one question") << QStringList{u"4"_s} << QList<int>{4} << u"0|0"_s << QList<int>{1} << u"1|1"_s;
    }
    void fullExam()
    {
        QFETCH(QStringList, rights);
        QFETCH(QList<int>, choices);
        QFETCH(QString, before);
        QFETCH(QList<int>, counts);
        QFETCH(QString, after);
        ProgramFixture program;
        RowWatchingBoxes boxes(program.database());
        addExaminee(program, u"-1"_s, before.section(u'|', 0, 0), before.section(u'|', 1, 1));
        addQuestions(program.database(), rights);

        QString checkedAtStart;
        QStringList atStart;
        QString firstQuestion;
        QStringList countTexts;
        QStringList questionsAfter;
        QStringList boxesAfter;
        QStringList panelsAtEnd;
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            checkedAtStart = checkedOptions();
            atStart = panels();
            firstQuestion = shownQuestion();
            for (int choice : choices) {
                choose(choice);
                pressAnswer();
                countTexts.append(Form3->Panels[2]->text());
                questionsAfter.append(Form3->Label1->text());
                boxesAfter.append(boxes.shown.join(u"; "_s));
            }
            panelsAtEnd = panels();
        }));
        QCOMPARE(checkedAtStart, QString());
        QCOMPARE(atStart, startPanels(before.section(u'|', 0, 0), before.section(u'|', 1, 1)));
        QCOMPARE(firstQuestion, u"Вопрос 1 [1.1, 1.2, 1.3, 1.4]"_s);
        QStringList expectedCounts;
        QStringList expectedQuestions;
        QStringList expectedBoxes;
        for (int i = 0; i < counts.size(); ++i) {
            expectedCounts.append(u"Текущие правильные ответы:"_s + QString::number(counts[i]));
            // The window stays on the last question when the exam ends.
            expectedQuestions.append(u"Вопрос "_s + QString::number(qMin(i + 2, int(rights.size()))));
            expectedBoxes.append(i + 1 < counts.size() ? QString() : endMessage(counts.last()));
        }
        QCOMPARE(countTexts, expectedCounts);
        QCOMPARE(questionsAfter, expectedQuestions);
        QCOMPARE(boxesAfter, expectedBoxes);
        // Attempts and best result show their new values only at the next start.
        QCOMPARE(panelsAtEnd.mid(0, 2), atStart.mid(0, 2));
        QCOMPARE(triesAndBest(program.database()), after);
        QCOMPARE(boxes.rowsAtMessages, QStringList{after});

        // The record: one attempt, one answer per press with the option the press counted (the
        // last one chosen, 0 before any), the right answer as the question held it.
        QCOMPARE(attempts(program.database()),
                 QStringList{u"%1|%2|%3"_s.arg(kLogin).arg(rights.size()).arg(counts.last())});
        const QStringList ids = program.database().exec(u"SELECT \"ID\" FROM \"Questions\" ORDER BY \"ID\""_s);
        QStringList expectedAnswers;
        int chosen = 0;
        for (int i = 0; i < choices.size(); ++i) {
            chosen = choices[i] != 0 ? choices[i] : chosen;
            const bool correct = counts[i] > (i == 0 ? 0 : counts[i - 1]);
            expectedAnswers.append(u"%1|%2|Вопрос %1|%3|%4|%5"_s.arg(i + 1)
                                       .arg(ids.value(i))
                                       .arg(chosen)
                                       .arg(rights[i], correct ? u"1"_s : u"0"_s));
        }
        QCOMPARE(program.database().exec(u"SELECT \"Position\", \"QuestionID\", \"Question\", \"Chosen\", "
                                         "\"RightAnswer\", \"Correct\" FROM \"AttemptAnswers\" ORDER BY "
                                         "\"Position\""_s),
                 expectedAnswers);
        const QStringList times = program.database().exec(
            u"SELECT \"StartedAt\", \"FinishedAt\", \"Workstation\", \"AttemptKey\" FROM \"Attempts\""_s);
        const QStringList fields = times.value(0).split(u'|');
        QCOMPARE(fields.size(), 4);
        for (int i = 0; i < 2; ++i) {
            const QDateTime time = QDateTime::fromString(fields[i], Qt::ISODate);
            QVERIFY2(time.isValid() && fields[i].endsWith(u'Z') &&
                         qAbs(time.secsTo(QDateTime::currentDateTimeUtc())) < 600,
                     qPrintable(fields[i]));
        }
        QVERIFY(fields[0] <= fields[1]);
        QCOMPARE(fields[2], QSysInfo::machineHostName());
        QVERIFY2(QRegularExpression(u"^[0-9a-f]{32}$"_s).match(fields[3]).hasMatch(), qPrintable(fields[3]));
    }

    // gai.conf may ask for a protocol of every exam, in a folder of its own; without the setting
    // nothing is written, and a folder that cannot be written is shown after the end message
    // with the attempt recorded all the same.
    void automaticProtocols_data()
    {
        QTest::addColumn<QString>("config");  // gai.conf, none when empty
        QTest::addColumn<bool>("makeFolder"); // the folder "protocols" exists
        QTest::addColumn<QString>("error");   // the box after the end message
        QTest::newRow("no gai.conf") << QString() << true << QString();
        QTest::newRow("no section") << u"# nothing to print\n"_s << true << QString();
        QTest::newRow("relative folder") << u"[PROTOCOLS]\nFOLDER=protocols\n"_s << true << QString();
        QTest::newRow("folder missing") << u"[protocols]\nfolder = protocols\n"_s << false
                                        << u"error: Не удаётся записать протокол в %1: такой папки нет."_s;
    }
    void automaticProtocols()
    {
        QFETCH(QString, config);
        QFETCH(bool, makeFolder);
        QFETCH(QString, error);
        ProgramFixture program;
        const QDir folder(program.database().folder());
        if (!config.isEmpty()) {
            QFile conf(folder.filePath(u"gai.conf"_s));
            QVERIFY(conf.open(QIODevice::WriteOnly));
            conf.write(config.toUtf8());
            db::forgetSettings(); // written after start-up read the file: read as at the next start
        }
        if (makeFolder)
            QVERIFY(folder.mkdir(u"protocols"_s));
        addExaminee(program, u"-1"_s);
        addQuestions(program.database(), {u"1"_s, u"2"_s});
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            choose(1);
            pressAnswer();
            pressAnswer();
        }));
        QStringList expectedBoxes{endMessage(1)};
        if (!error.isEmpty())
            expectedBoxes.append(error.arg(QDir::toNativeSeparators(folder.filePath(u"protocols"_s))));
        QCOMPARE(program.boxes().shown, expectedBoxes);
        QCOMPARE(attempts(program.database()), QStringList{kLogin + u"|2|1"_s});
        QCOMPARE(triesAndBest(program.database()), u"1|1"_s);

        const QStringList pdfs = QDir(folder.filePath(u"protocols"_s)).entryList({u"*.pdf"_s}, QDir::Files);
        const bool wanted = config.contains(u"FOLDER"_s, Qt::CaseInsensitive) && makeFolder;
        QCOMPARE(pdfs.size(), wanted ? 1 : 0);
        if (!wanted)
            return;
        QVERIFY2(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d_ученик_\\d+\\.pdf$"_s)
                     .match(pdfs.first())
                     .hasMatch(),
                 qPrintable(pdfs.first()));
        QProcess text;
        text.start(u"pdftotext"_s, {folder.filePath(u"protocols/"_s + pdfs.first()), u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(content.contains(kLogin) && content.contains(u"1 из 2"_s) && content.contains(u"Вопрос 2"_s),
                 qPrintable(content));
    }

    // The history cannot be written: the end message, then the engine's error, and nothing of the
    // attempt is written, counters included.
    void historyThatCannotBeWrittenRecordsNothing()
    {
        ProgramFixture program;
        addExaminee(program, u"-1"_s, u"2"_s, u"0"_s);
        addQuestions(program.database(), {u"1"_s, u"2"_s});
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            program.database().exec(u"DROP TABLE \"AttemptAnswers\""_s);
            choose(1);
            pressAnswer();
            pressAnswer();
        }));
        QCOMPARE(program.boxes().shown.size(), 2);
        QCOMPARE(program.boxes().shown.value(0), endMessage(1));
        QVERIFY2(program.boxes().shown.value(1).startsWith(u"error: "_s), qPrintable(program.boxes().shown.value(1)));
        QVERIFY2(program.boxes().shown.value(1).contains(u"AttemptAnswers"_s),
                 qPrintable(program.boxes().shown.value(1)));
        QCOMPARE(triesAndBest(program.database()), u"2|0"_s);
        QCOMPARE(attempts(program.database()), QStringList());
    }

    // Only the exact text "0" denies the exam, read from the table at the start: access switched
    // off or on by staff since the sign-in is honoured.
    void accessIsCheckedAtEveryStart_data()
    {
        QTest::addColumn<QString>("atSignIn");
        QTest::addColumn<QString>("atStart");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("0") << u"0"_s << u"0"_s << false;
        QTest::newRow("-1") << u"-1"_s << u"-1"_s << true;
        QTest::newRow("empty") << QString() << QString() << true;
        QTest::newRow("False") << u"False"_s << u"False"_s << true;
        QTest::newRow("0 with a blank") << u"0 "_s << u"0 "_s << true;
        QTest::newRow("switched off since the sign-in") << u"-1"_s << u"0"_s << false;
        QTest::newRow("switched on since the sign-in") << u"0"_s << u"-1"_s << true;
    }
    void accessIsCheckedAtEveryStart()
    {
        QFETCH(QString, atSignIn);
        QFETCH(QString, atStart);
        QFETCH(bool, allowed);
        ProgramFixture program;
        addExaminee(program, atSignIn, u"2"_s, u"1"_s);
        addQuestions(program.database(), {u"1"_s, u"2"_s});
        const QString staffChange = u"UPDATE \"UsersU\" SET \"DostupU\" = ?"_s;
        bool opened = false;
        QString question;
        QStringList panelTexts;
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            program.database().exec(staffChange, {atStart});
            Form1->N2->trigger();
            opened = examWindowOpen();
            question = Form3->Label1->text();
            panelTexts = panels();
        }));
        QCOMPARE(opened, allowed);
        QCOMPARE(program.boxes().shown, allowed ? QStringList() : QStringList{u"message: Не разрешено"_s});
        QCOMPARE(question, allowed ? u"Вопрос 1"_s : u"Label1"_s);
        QCOMPARE(panelTexts.value(0), allowed ? u"Попыток: 2"_s : u"Попыток:"_s);
        QCOMPARE(triesAndBest(program.database()), u"2|1"_s);
    }

    // Access switched off in the middle of an exam: a new start is refused and changes nothing
    // of the running exam, which still ends and is recorded.
    void accessSwitchedOffDuringAnExam()
    {
        ProgramFixture program;
        addExaminee(program, u"-1"_s);
        addQuestions(program.database(), {u"1"_s, u"2"_s});
        QString questionAfterRefusal;
        QStringList panelsAfterRefusal;
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            choose(1);
            pressAnswer();
            program.database().exec(u"UPDATE \"UsersU\" SET \"DostupU\" = '0'"_s);
            Form1->N2->trigger();
            questionAfterRefusal = Form3->Label1->text();
            panelsAfterRefusal = panels();
            choose(2);
            pressAnswer();
        }));
        QCOMPARE(questionAfterRefusal, u"Вопрос 2"_s);
        QCOMPARE(panelsAfterRefusal,
                 (QStringList{u"Попыток: 0"_s, u"Максимальный результат: 0"_s, u"Текущие правильные ответы:1"_s}));
        QCOMPARE(program.boxes().shown, (QStringList{u"message: Не разрешено"_s, endMessage(2)}));
        QCOMPARE(program.database().exec(u"SELECT \"DostupU\", \"TriesU\", \"BestU\" FROM \"UsersU\""_s),
                 QStringList{u"0|1|2"_s});
    }

    // Another workstation writes the examinee's row between the start and the end: the attempt is
    // still recorded, on top of that change, and the change itself stays.
    void rowChangedElsewhereDuringTheExam_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // GroupU|DostupU|TriesU|BestU afterwards
        QTest::newRow("attempts and best raised") << u"TriesU"_s << u"10"_s << u"3|-1|11|5"_s;
        QTest::newRow("best raised above the count") << u"BestU"_s << u"7"_s << u"3|-1|4|7"_s;
        QTest::newRow("best lowered below the count") << u"BestU"_s << u"0"_s << u"3|-1|4|2"_s;
        QTest::newRow("access switched off") << u"DostupU"_s << u"0"_s << u"3|0|4|5"_s;
        QTest::newRow("group changed") << u"GroupU"_s << u"2"_s << u"2|-1|4|5"_s;
    }
    void rowChangedElsewhereDuringTheExam()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        ProgramFixture program;
        addExaminee(program, u"-1"_s, u"3"_s, u"5"_s);
        addQuestions(program.database(), {u"1"_s, u"2"_s});
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            choose(1);
            pressAnswer();
            program.database().exec(u"UPDATE \"UsersU\" SET \"%1\" = ?"_s.arg(column), {value});
            choose(2);
            pressAnswer();
        }));
        QCOMPARE(program.boxes().shown, QStringList{endMessage(2)});
        QCOMPARE(program.database().exec(u"SELECT \"GroupU\", \"DostupU\", \"TriesU\", \"BestU\" FROM \"UsersU\""_s),
                 QStringList{expected});
    }

    // Attempts or best result that are not integers: the end message, then the conversion error;
    // nothing is recorded and the signed-in record is not left half-edited, so once staff repair
    // the row, the next exam of the run is recorded.
    void nonIntegerAttemptsOrBestRecordNothing_data()
    {
        QTest::addColumn<QString>("tries");
        QTest::addColumn<QString>("best");
        QTest::addColumn<QString>("error");
        QTest::newRow("attempts a word") << u"три"_s << u"1"_s << u"error: 'три' is not a valid integer value."_s;
        QTest::newRow("attempts empty") << QString() << u"1"_s << u"error: '' is not a valid integer value."_s;
        QTest::newRow("best empty") << u"1"_s << QString() << u"error: '' is not a valid integer value."_s;
        QTest::newRow("best with a trailing blank")
            << u"1"_s << u"1 "_s << u"error: '1 ' is not a valid integer value."_s;
    }
    void nonIntegerAttemptsOrBestRecordNothing()
    {
        QFETCH(QString, tries);
        QFETCH(QString, best);
        QFETCH(QString, error);
        ProgramFixture program;
        addExaminee(program, u"-1"_s, tries, best);
        addQuestions(program.database(), {u"1"_s});
        const QString rowBefore = wholeRow(program.database());
        QStringList startTexts;
        QString rowAfterFailure;
        QStringList attemptsAfterFailure;
        db::Query::State stateAfterFailure{};
        QStringList boxesAfterFailure;
        QStringList restartTexts;
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            startTexts = panels();
            choose(1);
            pressAnswer();
            rowAfterFailure = wholeRow(program.database());
            attemptsAfterFailure = attempts(program.database());
            stateAfterFailure = Form2->Query1->state();
            pressAnswer(); // the exam has ended even though it was not recorded
            boxesAfterFailure = program.boxes().shown;
            program.database().exec(u"UPDATE \"UsersU\" SET \"TriesU\" = '4', \"BestU\" = '0'"_s);
            Form1->N2->trigger();
            restartTexts = panels();
            pressAnswer();
        }));
        QCOMPARE(startTexts, startPanels(tries, best));
        QCOMPARE(boxesAfterFailure, (QStringList{endMessage(1), error}));
        QCOMPARE(rowAfterFailure, rowBefore);
        QCOMPARE(attemptsAfterFailure, QStringList());
        QCOMPARE(stateAfterFailure, db::Query::State::Browse);
        QCOMPARE(restartTexts, startPanels(u"4"_s, u"0"_s));
        QCOMPARE(program.boxes().shown, (QStringList{endMessage(1), error, endMessage(1)}));
        QCOMPARE(triesAndBest(program.database()), u"5|1"_s);
        QCOMPARE(attempts(program.database()), QStringList{kLogin + u"|1|1"_s});
    }

    // Staff delete the examinee's row during the exam: the end message, then the engine's error.
    void userRowDeletedDuringTheExam()
    {
        ProgramFixture program;
        addExaminee(program, u"-1"_s);
        addQuestions(program.database(), {u"1"_s});
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            program.database().exec(u"DELETE FROM \"UsersU\""_s);
            pressAnswer();
        }));
        QCOMPARE(program.boxes().shown, (QStringList{endMessage(0), u"error: Запись удалена другим пользователем."_s}));
        QCOMPARE(program.database().exec(u"SELECT COUNT(*) FROM \"UsersU\""_s), QStringList{u"0"_s});
        QCOMPARE(attempts(program.database()), QStringList());
    }

    // A right answer that is not an integer: the conversion error, and the press changes
    // nothing: the same question stays, the count stays, nothing is recorded.
    void nonIntegerRightAnswer_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("error");
        QTest::newRow("word") << u"два"_s << u"error: 'два' is not a valid integer value."_s;
        QTest::newRow("empty") << QString() << u"error: '' is not a valid integer value."_s;
        QTest::newRow("trailing blank") << u"2 "_s << u"error: '2 ' is not a valid integer value."_s;
        QTest::newRow("beyond 32 bits") << u"4294967298"_s << u"error: '4294967298' is not a valid integer value."_s;
    }
    void nonIntegerRightAnswer()
    {
        QFETCH(QString, right);
        QFETCH(QString, error);
        ProgramFixture program;
        addExaminee(program, u"-1"_s);
        addQuestions(program.database(), {u"1"_s, right, u"3"_s});
        QStringList seen;
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            choose(1);
            pressAnswer();
            for (int option : {2, 0}) {
                choose(option);
                pressAnswer();
                seen.append(shownQuestion() + u" / "_s + Form3->Panels[2]->text());
            }
        }));
        QCOMPARE(program.boxes().shown, (QStringList{error, error}));
        QCOMPARE(seen, QStringList(2, u"Вопрос 2 [2.1, 2.2, 2.3, 2.4] / Текущие правильные ответы:1"_s));
        QCOMPARE(triesAndBest(program.database()), u"0|0"_s);
    }

    // No questions: empty texts, the start panels, and every press fails with the conversion
    // error for the empty text; nothing is recorded.
    void emptyQuestionTable()
    {
        ProgramFixture program;
        addExaminee(program, u"-1"_s, u"1"_s, u"1"_s);
        QString question;
        QStringList panelsAfter;
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            question = shownQuestion();
            pressAnswer();
            choose(1);
            pressAnswer();
            panelsAfter = panels();
        }));
        QCOMPARE(question, u" [, , , ]"_s);
        QCOMPARE(panelsAfter, startPanels(u"1"_s, u"1"_s));
        QCOMPARE(program.boxes().shown, QStringList(2, u"error: '' is not a valid integer value."_s));
        QCOMPARE(triesAndBest(program.database()), u"1|1"_s);
    }

    // The question table cannot be opened: the engine's error; the exam cannot be answered or
    // recorded.
    void missingQuestionTable()
    {
        ProgramFixture program;
        addExaminee(program, u"-1"_s);
        program.database().exec(u"DROP TABLE \"Questions\""_s);
        QStringList panelTexts;
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            panelTexts = panels();
            pressAnswer();
        }));
        const QStringList shown = program.boxes().shown;
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0].startsWith(u"error: "_s) && shown[0].contains(u"Questions"_s), qPrintable(shown[0]));
        QCOMPARE(shown[1], u"error: Query1: Операция невозможна: набор данных закрыт."_s);
        QCOMPARE(panelTexts, startPanels(u"0"_s, u"0"_s));
        QCOMPARE(triesAndBest(program.database()), u"0|0"_s);
    }

    // After the last answer the button does nothing until the next start: the exam is never
    // scored twice, and the count and best result never grow past the number of questions.
    void answerDoesNothingAfterTheEnd()
    {
        ProgramFixture program;
        addExaminee(program, u"-1"_s);
        addQuestions(program.database(), {u"1"_s, u"2"_s});
        QString atEnd;
        QString afterMorePresses;
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            choose(1);
            pressAnswer();
            choose(2);
            pressAnswer();
            atEnd = shownQuestion() + u" / "_s + panels().join(u" / "_s);
            pressAnswer();
            choose(1);
            pressAnswer();
            choose(2);
            pressAnswer();
            afterMorePresses = shownQuestion() + u" / "_s + panels().join(u" / "_s);
        }));
        QCOMPARE(program.boxes().shown, QStringList{endMessage(2)});
        QCOMPARE(afterMorePresses, atEnd);
        QCOMPARE(triesAndBest(program.database()), u"1|2"_s);
    }

    // A second exam in the same run: the new attempts and best result in the panels, the count
    // reset, the questions reloaded from the first, and the options as the person left them.
    void secondExamInTheSameRun()
    {
        ProgramFixture program;
        addExaminee(program, u"-1"_s);
        addQuestions(program.database(), {u"1"_s, u"2"_s});
        QStringList atSecondStart;
        QString questionAtSecondStart;
        QString checkedAtSecondStart;
        QStringList countTexts;
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            choose(1);
            pressAnswer();
            choose(2);
            pressAnswer();
            addQuestions(program.database(), {u"3"_s});
            Form1->N2->trigger();
            atSecondStart = panels();
            questionAtSecondStart = shownQuestion();
            checkedAtSecondStart = checkedOptions();
            for (int option : {0, 0, 3}) {
                choose(option);
                pressAnswer();
                countTexts.append(Form3->Panels[2]->text());
            }
        }));
        QCOMPARE(atSecondStart, startPanels(u"1"_s, u"2"_s));
        QCOMPARE(questionAtSecondStart, u"Вопрос 1 [1.1, 1.2, 1.3, 1.4]"_s);
        QCOMPARE(checkedAtSecondStart, u"2"_s);
        // Option 2 still checked answers question 1 wrong and question 2 right.
        QCOMPARE(countTexts, (QStringList{u"Текущие правильные ответы:0"_s, u"Текущие правильные ответы:1"_s,
                                          u"Текущие правильные ответы:2"_s}));
        QCOMPARE(program.boxes().shown, (QStringList{endMessage(2), endMessage(2)}));
        QCOMPARE(triesAndBest(program.database()), u"2|2"_s);
    }

    // Starting again in the middle of an exam begins from the first question with a zero count;
    // the abandoned exam is not recorded, and the new one ends after as many presses as questions.
    void startingAgainInTheMiddle()
    {
        ProgramFixture program;
        addExaminee(program, u"-1"_s);
        addQuestions(program.database(), {u"1"_s, u"1"_s, u"1"_s});
        QStringList afterRestart;
        QStringList boxesPerPress;
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            Form1->N2->trigger();
            choose(1);
            pressAnswer();
            pressAnswer();
            Form1->N2->trigger();
            afterRestart = panels();
            afterRestart.append(Form3->Label1->text());
            for (int i = 0; i < 3; ++i) {
                pressAnswer();
                boxesPerPress.append(QString::number(program.boxes().shown.size()));
            }
        }));
        QCOMPARE(afterRestart, startPanels(u"0"_s, u"0"_s) << u"Вопрос 1"_s);
        QCOMPARE(boxesPerPress, (QStringList{u"0"_s, u"0"_s, u"1"_s}));
        QCOMPARE(program.boxes().shown, QStringList{endMessage(3)});
        QCOMPARE(triesAndBest(program.database()), u"1|3"_s);
    }
};

GAI_FORMS_TEST_MAIN(TestExam)

#include "tst_exam.moc"
