#include "ProgramHarness.h"
#include "controls/DBGrid.h"
#include "db/Query.h"
#include "forms/Unit4.h"
#include "forms/Unit6.h"

#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace {

const QStringList kAnswers{u"а"_s, u"б"_s, u"в"_s, u"г"_s};

// The columns of the question table as the grid shows them.
enum Column { ID, Question, Answer1, Answer2, Answer3, Answer4, RightAnswer };

} // namespace

// The question editor inside the running program, signed in as an administrator.
class TestQuestionEditor : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;

    ScriptedMessageBoxes& boxes() { return m_program->boxes(); }
    TempDatabase& database() { return m_program->database(); }
    controls::DBGrid* grid() { return Form6->DBGrid1; }
    QStringList questions()
    {
        return database().exec(u"SELECT Question, Answer1, RightAnswer FROM Questions ORDER BY ID"_s);
    }
    void open()
    {
        QVERIFY(signIn(u"admin"_s, u"pw"_s));
        Form1->N8->trigger();
        QVERIFY(Form6->isVisible());
        grid()->setFocus(Qt::OtherFocusReason);
    }
    // Opens the current cell with F2 and types over its text.
    QLineEdit* typeIntoCell(const QString& text)
    {
        QTest::keyClick(grid(), Qt::Key_F2);
        QLineEdit* editor = cellEditor(grid());
        if (editor) {
            editor->selectAll();
            typeText(editor, text);
        }
        return editor;
    }

private slots:
    void init()
    {
        failOnUnexpectedWarnings();
        m_program = std::make_unique<ProgramFixture>();
        m_program->addUser(u"admin"_s, u"pw"_s, u"1"_s);
        database().addQuestion(u"Вопрос 1"_s, kAnswers, u"1"_s);
        database().addQuestion(u"Вопрос 2"_s, kAnswers, u"2"_s);
    }
    void cleanup() { m_program.reset(); }

    void windowAsDesigned()
    {
        open();
        QCOMPARE(Form6->windowTitle(), u"Редактор вопросов"_s);
        QVERIFY(frameOfWindow(Form6) && frameOfWindow(Form6)->isMaximized());
        QCOMPARE(grid()->pos(), QPoint(8, 8));
        QCOMPARE(grid()->height(), 449);
        QStringList titles;
        for (int c = 0; c < grid()->model()->columnCount(); ++c)
            titles.append(grid()->model()->headerData(c, Qt::Horizontal).toString());
        QCOMPARE(titles, (QStringList{u"ID"_s, u"Question"_s, u"Answer1"_s, u"Answer2"_s, u"Answer3"_s, u"Answer4"_s,
                                      u"RightAnswer"_s}));
        QCOMPARE(columnTexts(grid(), Question), (QStringList{u"Вопрос 1"_s, u"Вопрос 2"_s}));

        QCOMPARE(grid()->width(), frameOfWindow(Form6)->width() - 28);
        frameOfWindow(Form6)->showNormal();
        frameOfWindow(Form6)->resize(640, 520);
        QCOMPARE(grid()->width(), 612);
    }

    // A cell changed in place is written when another row becomes current, as typed.
    void editInPlaceAndMove()
    {
        open();
        clickCell(grid(), 0, Question);
        QLineEdit* editor = typeIntoCell(u"Что означает знак?"_s);
        QVERIFY(editor);
        QCOMPARE(Form6->Query1->state(), db::Query::State::Edit);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(grid()->currentIndex().column(), int(Answer1));
        // Typing straight into a cell opens it.
        typeText(grid(), u"С"_s);
        QVERIFY(cellEditor(grid()));
        typeText(cellEditor(grid()), u"тоянка запрещена"_s);
        QTest::keyClick(cellEditor(grid()), Qt::Key_Return);
        clickCell(grid(), 0, RightAnswer);
        editor = typeIntoCell(u"7"_s);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(questions(), (QStringList{u"Вопрос 1|а|1"_s, u"Вопрос 2|а|2"_s}));

        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(questions(), (QStringList{u"Что означает знак?|Стоянка запрещена|7"_s, u"Вопрос 2|а|2"_s}));
        QCOMPARE(Form6->Query1->recNo(), 2);
        QCOMPARE(boxes().shown, QStringList());
    }

    // Insert adds a row at the current place, Down past the last row appends one; a new row
    // left untouched is given up, also when the grid loses the focus.
    void newQuestions()
    {
        open();
        clickCell(grid(), 1, Question);
        QTest::keyClick(grid(), Qt::Key_Insert);
        QCOMPARE(grid()->model()->rowCount(), 3);
        QCOMPARE(grid()->currentIndex().row(), 1);
        QLineEdit* editor = typeIntoCell(u"Новый вопрос"_s);
        QVERIFY(editor);
        for (const QString& text : {u"один"_s, u"два"_s, u"три"_s, u"четыре"_s, u"3"_s}) {
            QTest::keyClick(cellEditor(grid()), Qt::Key_Tab);
            QVERIFY(typeIntoCell(text));
        }
        QTest::keyClick(cellEditor(grid()), Qt::Key_Up);
        QCOMPARE(database().exec(u"SELECT Question, Answer1, Answer2, Answer3, Answer4, RightAnswer FROM Questions "
                                 "WHERE Question = 'Новый вопрос'"_s),
                 QStringList{u"Новый вопрос|один|два|три|четыре|3"_s});
        QCOMPARE(grid()->model()->rowCount(), 3);

        QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(Form6->Query1->state(), db::Query::State::Insert);
        QCOMPARE(grid()->model()->rowCount(), 4);
        QCOMPARE(grid()->currentIndex().row(), 3);
        // Another window taking the focus leaves the grid: the untouched row is given up.
        Form1->N6->trigger();
        QVERIFY(Form4->DBGrid1->hasFocus() || Form4->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(Form6->Query1->state(), db::Query::State::Browse);
        QCOMPARE(grid()->model()->rowCount(), 3);
        QCOMPARE(database().exec(u"SELECT COUNT(*) FROM Questions"_s), QStringList{u"3"_s});
        QCOMPARE(boxes().shown, QStringList());
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("OK") << true << QStringList{u"Вопрос 1|а|1"_s};
        QTest::newRow("Cancel") << false << QStringList{u"Вопрос 1|а|1"_s, u"Вопрос 2|а|2"_s};
    }

    void deleteAsksFirst()
    {
        QFETCH(bool, answer);
        QFETCH(QStringList, left);
        open();
        clickCell(grid(), 1, Question);
        boxes().answers = {answer};
        QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(boxes().shown, QStringList{u"ok/cancel: Delete record?"_s});
        QCOMPARE(questions(), left);
        QCOMPARE(columnTexts(grid(), Question).size(), left.size());
    }

    void emptyTableDeletesNothing()
    {
        database().exec(u"DELETE FROM Questions"_s);
        open();
        boxes().answers = {true};
        QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(boxes().shown, QStringList());
        QCOMPARE(grid()->model()->rowCount(), 0);
    }

    // A value the column cannot take and a post the engine refuses: the message, and the row
    // stays in edit mode until it is corrected or given up.
    void refusedValuesKeepTheRowInEditMode()
    {
        open();
        clickCell(grid(), 0, ID);
        QLineEdit* editor = typeIntoCell(u"первый"_s);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(boxes().shown, QStringList{u"error: 'первый' is not a valid integer value for field 'ID'"_s});
        QCOMPARE(Form6->Query1->state(), db::Query::State::Edit);
        QTest::keyClick(cellEditor(grid()), Qt::Key_Escape);

        // The key of the other row: the engine refuses the post, the row stays.
        boxes().shown.clear();
        const QString otherKey = database().exec(u"SELECT ID FROM Questions WHERE Question = 'Вопрос 2'"_s).value(0);
        editor = typeIntoCell(otherKey);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(boxes().shown.size(), 1);
        QVERIFY2(boxes().shown.constFirst().contains(u"UNIQUE"_s, Qt::CaseInsensitive),
                 qPrintable(boxes().shown.constFirst()));
        QCOMPARE(Form6->Query1->state(), db::Query::State::Edit);
        QCOMPARE(Form6->Query1->recNo(), 1);

        // Esc gives the change up; the grid moves on and nothing was written.
        QTest::keyClick(grid(), Qt::Key_Escape);
        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(Form6->Query1->recNo(), 2);
        QCOMPARE(questions(), (QStringList{u"Вопрос 1|а|1"_s, u"Вопрос 2|а|2"_s}));
        QCOMPARE(boxes().shown.size(), 1);
    }

    // A row changed in place and never left is not written: choosing the command again drops
    // it and shows the table from its first row.
    void reopeningDropsARowNeverLeft()
    {
        open();
        clickCell(grid(), 1, Question);
        QLineEdit* editor = typeIntoCell(u"не записано"_s);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        Form1->N8->trigger();
        QCOMPARE(Form6->Query1->state(), db::Query::State::Browse);
        QCOMPARE(Form6->Query1->recNo(), 1);
        QCOMPARE(grid()->currentIndex().row(), 0);
        QCOMPARE(questions(), (QStringList{u"Вопрос 1|а|1"_s, u"Вопрос 2|а|2"_s}));
        QCOMPARE(columnTexts(grid(), Question), (QStringList{u"Вопрос 1"_s, u"Вопрос 2"_s}));
    }

    // A large question table opens and goes to its end without being read whole.
    void largeTableOpensInParts()
    {
        database().addNumberedQuestions(u"Вопрос "_s, 3, 100000, kAnswers);
        open();
        grid()->grab();
        QCOMPARE(grid()->model()->rowCount(), 100000);
        QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
        grid()->grab();
        QCOMPARE(Form6->Query1->fieldText(Question), u"Вопрос 100000"_s);
        QCOMPARE(cellText(grid(), 99999, Question), u"Вопрос 100000"_s);
        QVERIFY2(Form6->Query1->fetchedRowCount() < 1000,
                 qPrintable(QString::number(Form6->Query1->fetchedRowCount())));
    }
};

GAI_FORMS_TEST_MAIN(TestQuestionEditor)
#include "tst_questioneditor.moc"
