/*
 * Checks the texts and boxes that the program shows apart from its windows: the title taken from
 * the program file, the error box, the plain message, the confirmation, and the application
 * object's handling of stray exceptions. The box tests open a real modal box through
 * whileBoxIsShown, which answers it with a key and returns what was on it; the last test records
 * the boxes instead. The caption expected is the name of this test's own executable, so renaming
 * the executable changes it.
 */
#include "ModalBoxes.h"
#include "ProgramHarness.h"
#include "ScriptedMessageBoxes.h"
#include "Warnings.h"
#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "db/Errors.h"
#include "forms/Application.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Throws on one event type and counts another, so a test can tell whether delivery goes on after
// an exception.
class Throwing : public QObject {
public:
    int handled = 0;
    bool event(QEvent* e) override
    {
        // No guard surrounds this throw, so it leaves event() and travels up into the
        // application's event delivery.
        if (e->type() == QEvent::User)
            throw db::DatabaseError(u"no such table: UsersU"_s);
        if (e->type() == QEvent::Type(QEvent::User + 1)) {
            ++handled;
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

class TestApplication : public QObject {
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void titleRule_data()
    {
        QTest::addColumn<QString>("programFile");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper case with extension") << u"/opt/gai/GAI.EXE"_s << u"Gai"_s;
        // The first letter stays as it is and the rest turns to lower case: "ProJect1" becomes
        // "Project1", and "gAI" below becomes "gai".
        QTest::newRow("mixed case") << u"/opt/gai/ProJect1.exe"_s << u"Project1"_s;
        QTest::newRow("first letter kept lower") << u"/opt/gai/gAI.exe"_s << u"gai"_s;
        QTest::newRow("no extension") << u"/usr/bin/gai-exam"_s << u"gai-exam"_s;
        QTest::newRow("cut at the first dot") << u"/opt/My.Exam.App.exe"_s << u"My"_s;
        // The folder has to go before the dot is looked for, or the cut would fall inside "v1.2".
        QTest::newRow("dots in the folder only") << u"/opt/v1.2/Exam"_s << u"Exam"_s;
        QTest::newRow("Cyrillic") << u"/opt/ЭКЗАМЕН ГАИ.exe"_s << u"Экзамен гаи"_s;
        QTest::newRow("digit first") << u"/opt/1ST.EXE"_s << u"1st"_s;
        QTest::newRow("no folder") << u"Gai.exe"_s << u"Gai"_s;
        QTest::newRow("starts with a dot") << u"/opt/.hidden"_s << QString();
    }
    void titleRule()
    {
        QFETCH(QString, programFile);
        QFETCH(QString, title);
        QCOMPARE(forms::Application::titleFor(programFile), title);
    }

    // The running program names itself by its own file.
    void titleOfThisProgram() { QCOMPARE(controls::programTitle(), u"tst_application"_s); }

    // The error display: stop icon, one OK, the title as caption, and a full stop added when
    // the message's last character sorts after ".".
    void errorDisplay_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << u"no such table: UsersU"_s << u"no such table: UsersU."_s;
        QTest::newRow("Cyrillic letter") << u"Ошибка"_s << u"Ошибка."_s;
        QTest::newRow("quote") << u"'x' is not a valid integer value"_s << u"'x' is not a valid integer value."_s;
        QTest::newRow("digit") << u"error 42"_s << u"error 42."_s;
        // The slash has code 47, one above the full stop's 46, so it is the nearest character that
        // still gets a full stop added.
        QTest::newRow("slash") << u"C:/GAI/"_s << u"C:/GAI/."_s;
        QTest::newRow("colon") << u"File:"_s << u"File:."_s;
        QTest::newRow("full stop already") << u"Done."_s << u"Done."_s;
        QTest::newRow("closing bracket") << u"(error $2108)"_s << u"(error $2108)"_s;
        QTest::newRow("exclamation") << u"Stop!"_s << u"Stop!"_s;
        QTest::newRow("hyphen") << u"a-"_s << u"a-"_s;
        QTest::newRow("blank") << u"trailing "_s << u"trailing "_s;
        QTest::newRow("several lines") << u"first\nsecond"_s << u"first\nsecond."_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void errorDisplay()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        bool rest = false;
        // The box is modal: the guarded call returns only after the key has closed it, so the key
        // must be arranged before the call.
        const SeenBox box = whileBoxIsShown(Qt::Key_Return, [&] {
            controls::guarded([&] {
                throw db::DatabaseError(message);
                rest = true;
            });
        });
        QVERIFY(box.seen);
        QVERIFY(!rest);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.caption, u"tst_application"_s);
        QCOMPARE(box.text, shown);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.defaultText, u"OK"_s);
    }

    // The program's own messages: no icon, one OK that Enter and Esc both answer.
    void plainMessage_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void plainMessage()
    {
        QFETCH(int, key);
        const SeenBox box = whileBoxIsShown(key, [] { controls::messageBoxes().showMessage(u"Нет таких"_s); });
        QVERIFY(box.seen);
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.caption, u"tst_application"_s);
        // Ends in a letter, yet gets no full stop: that rule belongs to the error display.
        QCOMPARE(box.text, u"Нет таких"_s);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.buttonTexts, QStringList{u"OK"_s});
    }

    // The confirmation: caption "Confirm", question icon, Yes by default, No on Esc.
    void confirmation_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Enter answers Yes") << int(Qt::Key_Return) << true;
        QTest::newRow("Esc answers No") << int(Qt::Key_Escape) << false;
    }
    void confirmation()
    {
        QFETCH(int, key);
        QFETCH(bool, answer);
        // Starts as the opposite of the expected answer, so a call that never sets it fails the
        // test.
        bool result = !answer;
        const SeenBox box =
            whileBoxIsShown(key, [&] { result = controls::messageBoxes().confirmYesNo(u"Удалить текущую запись?"_s); });
        QVERIFY(box.seen);
        QCOMPARE(result, answer);
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.caption, u"Confirm"_s);
        QCOMPARE(box.text, u"Удалить текущую запись?"_s);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.defaultButton, QMessageBox::Yes);
        QCOMPARE(box.buttonTexts, (QStringList{u"&No"_s, u"&Yes"_s}));
    }

    // An exception that got past every guard is caught by the application object, shown, and
    // the message loop goes on delivering events.
    void applicationCatchesWhatSlippedPastTheGuards()
    {
        ScriptedMessageBoxes boxes;
        Throwing receiver;
        // Both events are queued before delivery starts, so the second arrives only if the first
        // one's exception did not end the loop in sendPostedEvents(). Qt takes ownership of posted
        // events, hence the new.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(QEvent::User + 1)));
        QCoreApplication::sendPostedEvents(&receiver);
        // The full stop comes from the error display's rule, as the message ends in "U".
        QCOMPARE(boxes.shown, QStringList{u"error: no such table: UsersU."_s});
        QCOMPARE(receiver.handled, 1);

        QEvent direct(QEvent::User);
        // An event whose handler threw counts as not handled. sendEvent() does not take ownership,
        // so this event can live on the stack.
        QVERIFY(!QCoreApplication::sendEvent(&receiver, &direct));
        QCOMPARE(boxes.shown.size(), 2);
    }
};

GAI_FORMS_TEST_MAIN(TestApplication)
#include "tst_application.moc"
