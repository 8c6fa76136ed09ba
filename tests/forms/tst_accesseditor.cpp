/*
 * Tests the access editor by sending mouse clicks and key presses to Form5 and checking the result
 * from several sides: the grid's cells, the state and position of Query1, and the table as the
 * fixture's own connection reads it. init() builds a new program with one staff user, a test adds
 * its rows, and open() signs in and opens the window from the menu. What access() returns tells a
 * written change from one that is only pending in the query.
 */
#include "ProgramHarness.h"
#include "controls/DBGrid.h"
#include "db/Query.h"
#include "forms/Unit5.h"

#include <QMdiSubWindow>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The exam access editor inside the running program, signed in as staff of group 2.
class TestAccessEditor : public QObject {
    Q_OBJECT

private:
    // Owns the windows behind Form1 and Form5, so those pointers are good only between init() and
    // cleanup().
    std::unique_ptr<ProgramFixture> m_program;

    ScriptedMessageBoxes& boxes() { return m_program->boxes(); }
    QStringList access() { return m_program->database().exec(u"SELECT NameU, DostupU FROM UsersU ORDER BY ID"_s); }
    void open()
    {
        QVERIFY(signIn(u"staff"_s, u"pw"_s));
        Form1->N9->trigger();
        QVERIFY(Form5->isVisible());
    }
    void press() { QTest::mouseClick(Form5->Button1, Qt::LeftButton); }

private slots:
    void init()
    {
        failOnUnexpectedWarnings();
        m_program = std::make_unique<ProgramFixture>();
        m_program->addUser(u"staff"_s, u"pw"_s, u"2"_s);
    }
    // The old program must be gone before init() builds the next: make_unique runs before the
    // assignment frees the old value, so the old destructor would otherwise call destroyForms()
    // after the new createForms().
    void cleanup() { m_program.reset(); }

    // Only group "3" is listed; the grid changes nothing itself.
    void windowAsDesigned()
    {
        m_program->addUser(u"ученик1"_s, u"pw"_s, u"3"_s, u"0"_s);
        m_program->addUser(u"админ"_s, u"pw"_s, u"1"_s, u"-1"_s);
        m_program->addUser(u"ученик2"_s, u"pw"_s, u"3"_s, u"-1"_s);
        // Equal to 3 as a number but not as text, so its absence below shows that the group is
        // matched as text.
        m_program->addUser(u"почти"_s, u"pw"_s, u"03"_s, u"-1"_s);
        open();
        QCOMPARE(Form5->windowTitle(), u"Редактор юзеров (ГАИ)"_s);
        QVERIFY(frameOfWindow(Form5) && frameOfWindow(Form5)->isMaximized());
        QCOMPARE(Form5->DBGrid1->pos(), QPoint(8, 8));
        QCOMPARE(Form5->DBGrid1->height(), 329);
        QCOMPARE(Form5->Button1->geometry(), QRect(8, 344, 145, 25));
        QCOMPARE(Form5->Button1->text(), u"Разрешить/Запретить"_s);
        QCOMPARE(tabOrder(Form5->DBGrid1, 2), (QStringList{u"DBGrid1"_s, u"Button1"_s}));
        const QAbstractItemModel* model = Form5->DBGrid1->model();
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"NameU"_s);
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), u"GroupU"_s);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), u"DostupU"_s);
        QCOMPARE(columnTexts(Form5->DBGrid1, 0), (QStringList{u"ученик1"_s, u"ученик2"_s}));
        QCOMPARE(columnTexts(Form5->DBGrid1, 2), (QStringList{u"0"_s, u"-1"_s}));

        const QStringList before = access();
        Form5->DBGrid1->setFocus(Qt::OtherFocusReason);
        // A Yes lies ready, so a delete that asked for confirmation would go through and show up
        // in access().
        boxes().answers = {true};
        QTest::keyClick(Form5->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(Form5->DBGrid1, Qt::Key_Insert);
        QTest::keyClick(Form5->DBGrid1, Qt::Key_Down);
        // The grid has two rows: the first Down reaches record 2, and this one must stay there
        // instead of starting a new row.
        QTest::keyClick(Form5->DBGrid1, Qt::Key_Down);
        QTest::keyClick(Form5->DBGrid1, Qt::Key_F2);
        typeText(Form5->DBGrid1, u"1"_s);
        QCOMPARE(Form5->Query1->state(), db::Query::State::Browse);
        QCOMPARE(Form5->Query1->recNo(), 2);
        QVERIFY(!cellEditor(Form5->DBGrid1));
        QCOMPARE(access(), before);
        QCOMPARE(boxes().shown, QStringList());

        QCOMPARE(Form5->DBGrid1->width(), frameOfWindow(Form5)->width() - 28);
        frameOfWindow(Form5)->showNormal();
        frameOfWindow(Form5)->resize(500, 400);
        // The grid stays 28 pixels narrower than the frame: 500 - 28 = 472.
        QCOMPARE(Form5->DBGrid1->width(), 472);
    }

    // Two presses on the same row: the opposite truth value each time, in its written form.
    void switchTwice_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // True is written as "-1" and false as "0", so the starting form is lost after two
        // presses: "1" goes to "0" and then to "-1".
        QTest::newRow("1") << u"1"_s << u"0"_s << u"-1"_s;
        QTest::newRow("0") << u"0"_s << u"-1"_s << u"0"_s;
        QTest::newRow("-1") << u"-1"_s << u"0"_s << u"-1"_s;
        QTest::newRow("False") << u"False"_s << u"-1"_s << u"0"_s;
        QTest::newRow("TRUE") << u"TRUE"_s << u"0"_s << u"-1"_s;
        QTest::newRow("$FFFFFFFF") << u"$FFFFFFFF"_s << u"0"_s << u"-1"_s;
    }

    void switchTwice()
    {
        QFETCH(QString, start);
        QFETCH(QString, first);
        QFETCH(QString, second);
        m_program->addUser(u"ученик1"_s, u"pw"_s, u"3"_s, u"0"_s);
        m_program->addUser(u"ученик2"_s, u"pw"_s, u"3"_s, start);
        m_program->addUser(u"ученик3"_s, u"pw"_s, u"3"_s, u"-1"_s);
        open();
        // Rows of the grid count from 0 and recNo() from 1, so row 1 is record 2. The neighbours
        // would show a press that hit the wrong row.
        clickCell(Form5->DBGrid1, 1, 0);
        for (const QString& expected : {first, second}) {
            // The second pass does not click the row again, so it also needs the first press to
            // keep the current row.
            press();
            QCOMPARE(access(), (QStringList{u"staff|-1"_s, u"ученик1|0"_s, u"ученик2|"_s + expected, u"ученик3|-1"_s}));
            QCOMPARE(cellText(Form5->DBGrid1, 1, 2), expected);
            QCOMPARE(Form5->Query1->state(), db::Query::State::Browse);
            QCOMPARE(Form5->Query1->recNo(), 2);
            QCOMPARE(Form5->DBGrid1->currentIndex().row(), 1);
        }
        QCOMPARE(boxes().shown, QStringList());
    }

    // Text that is no truth value: the conversion error, the row left in edit mode, unposted.
    void conversionErrorLeavesTheRowUnposted_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("empty") << QString();
        QTest::newRow("word") << u"да"_s;
        QTest::newRow("number and text") << u"1 раз"_s;
    }

    void conversionErrorLeavesTheRowUnposted()
    {
        QFETCH(QString, start);
        m_program->addUser(u"ученик1"_s, u"pw"_s, u"3"_s, start);
        m_program->addUser(u"ученик2"_s, u"pw"_s, u"3"_s, u"0"_s);
        open();
        const QStringList before = access();
        // No row was clicked: the press acts on the first row, which is current after opening.
        press();
        QCOMPARE(boxes().shown, QStringList{u"error: '%1' is not a valid boolean value."_s.arg(start)});
        QCOMPARE(Form5->Query1->state(), db::Query::State::Edit);
        // Fields are numbered by the query, not by the grid, which shows this value in column 2.
        QCOMPARE(Form5->Query1->fieldText(4), start);
        QCOMPARE(access(), before);

        // The next row can still be switched.
        clickCell(Form5->DBGrid1, 1, 0);
        press();
        // The first student keeps the old text in the table: leaving the row did not write the
        // failed edit.
        QCOMPARE(access(), (QStringList{before.at(0), before.at(1), u"ученик2|-1"_s}));
    }

    // An empty list: the press begins a new row and fails on its empty access; nothing is written.
    void emptyList()
    {
        m_program->addUser(u"админ"_s, u"pw"_s, u"1"_s);
        open();
        QCOMPARE(Form5->DBGrid1->model()->rowCount(), 0);
        const QStringList before = access();
        press();
        QCOMPARE(boxes().shown, QStringList{u"error: '' is not a valid boolean value."_s});
        QCOMPARE(Form5->Query1->state(), db::Query::State::Insert);
        QCOMPARE(access(), before);
    }
};

GAI_FORMS_TEST_MAIN(TestAccessEditor)
#include "tst_accesseditor.moc"
