#include "Fixtures.h"
#include "GridCells.h"
#include "Keyboard.h"
#include "ScriptedMessageBoxes.h"
#include "TempDatabase.h"
#include "Warnings.h"
#include "controls/DBGrid.h"
#include "controls/DataSetModel.h"
#include "controls/DataSource.h"
#include "db/Query.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;
using controls::DBGrid;
using db::Query;
using Option = DBGrid::Option;
using fixtures::kQuestions;
using fixtures::kUsers;

namespace {

// The option sets the three editors use.
const DBGrid::Options kViewOnly = Option::Titles | Option::Indicator | Option::ColumnResize | Option::Lines |
                                  Option::Tabs | Option::RowSelect | Option::ConfirmDelete | Option::CancelOnExit;
const DBGrid::Options kInCells = Option::Editing | Option::Titles | Option::Indicator | Option::ColumnResize |
                                 Option::Lines | Option::Tabs | Option::ConfirmDelete | Option::CancelOnExit;

const QStringList kAnswers{u"a"_s, u"b"_s, u"c"_s, u"d"_s};

} // namespace

// The grid over a real dataset on a temporary database, in a window with one more widget to
// move the focus to; every check of a write looks at the file through a second connection.
class TestDBGrid : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<ScriptedMessageBoxes> m_boxes;
    std::unique_ptr<QWidget> m_window;
    Query* m_query = nullptr;
    DBGrid* m_grid = nullptr;
    QLineEdit* m_other = nullptr;

    void open(const QString& statement, DBGrid::Options options, const QStringList& columns = {})
    {
        m_grid->setOptions(options);
        m_grid->setColumns(columns);
        m_query->close();
        m_query->clearSql();
        m_query->addSql(statement);
        m_query->open();
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_grid->setFocus(Qt::OtherFocusReason);
    }

    QString cell(int row, int column) const { return cellText(m_grid, row, column); }
    QStringList questions() const { return m_db->exec(u"SELECT Question FROM Questions ORDER BY ID"_s); }
    QLineEdit* cellEditor() const { return ::cellEditor(m_grid); }
    void click(int row, int column) { clickCell(m_grid, row, column); }
    // Opens the current cell's editor with F2 and replaces its text.
    QLineEdit* typeIntoCell(const QString& text)
    {
        QTest::keyClick(m_grid, Qt::Key_F2);
        QLineEdit* editor = cellEditor();
        if (!editor)
            return nullptr;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return editor;
    }

private slots:
    void init()
    {
        failOnUnexpectedWarnings();
        m_db = std::make_unique<TempDatabase>();
        m_boxes = std::make_unique<ScriptedMessageBoxes>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(640, 480);
        auto* layout = new QVBoxLayout(m_window.get());
        m_query = new Query(m_window.get());
        m_query->setObjectName(u"Query1"_s);
        m_query->setSession(&m_db->session());
        m_query->setRequestLive(true);
        auto* source = new controls::DataSource(m_window.get());
        source->setDataSet(m_query);
        m_grid = new DBGrid(m_window.get());
        m_grid->setDataSource(source);
        m_other = new QLineEdit(m_window.get());
        layout->addWidget(m_grid);
        layout->addWidget(m_other);
        new QAbstractItemModelTester(m_grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_grid);
    }

    void cleanup()
    {
        m_window.reset();
        m_boxes.reset();
        m_db.reset();
    }

    // A table far larger than a screen opens, jumps to its end and pages without being read whole.
    void largeTableIsReadInParts()
    {
        constexpr int kRows = 100000;
        m_db->addNumberedQuestions(u"q"_s, 1, kRows, kAnswers);
        open(kQuestions, kInCells);
        m_grid->grab(); // paints the visible rows
        QCOMPARE(m_grid->model()->rowCount(), kRows);
        QCOMPARE(cell(0, 1), u"q1"_s);
        QVERIFY(m_query->fetchedRowCount() > 0);

        QTest::keyClick(m_grid, Qt::Key_End, Qt::ControlModifier);
        m_grid->grab();
        QCOMPARE(m_query->recNo(), kRows);
        QCOMPARE(m_grid->currentIndex().row(), kRows - 1);
        QCOMPARE(cell(kRows - 1, 1), u"q100000"_s);

        QTest::keyClick(m_grid, Qt::Key_PageUp);
        QTest::keyClick(m_grid, Qt::Key_PageUp);
        m_grid->grab();
        const int row = m_grid->rowAt(m_grid->viewport()->height() / 2);
        click(row, 2);
        QCOMPARE(m_query->recNo(), row + 1);
        QCOMPARE(m_query->fieldText(1), u"q%1"_s.arg(row + 1));

        // A few pages at the start and the end, nowhere near the whole table.
        QVERIFY2(m_query->fetchedRowCount() < 1000, qPrintable(QString::number(m_query->fetchedRowCount())));
        QCOMPARE(m_grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    }

    // Keys and clicks move the dataset; the dataset moving moves the grid.
    void gridAndDatasetShareTheCurrentRow()
    {
        for (int i = 1; i <= 5; ++i)
            m_db->addQuestion(u"q%1"_s.arg(i), kAnswers, u"1"_s);
        open(kQuestions, kViewOnly);
        QCOMPARE(m_grid->currentIndex().row(), 0);

        QTest::keyClick(m_grid, Qt::Key_Down);
        QTest::keyClick(m_grid, Qt::Key_Down);
        QCOMPARE(m_query->recNo(), 3);
        QTest::keyClick(m_grid, Qt::Key_Up);
        QCOMPARE(m_query->recNo(), 2);
        QTest::keyClick(m_grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(m_query->recNo(), 5);
        QTest::keyClick(m_grid, Qt::Key_Down); // past the last row: nothing without editing
        QCOMPARE(m_query->recNo(), 5);
        QCOMPARE(m_grid->model()->rowCount(), 5);
        click(3, 1);
        QCOMPARE(m_query->recNo(), 4);
        QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(3, 1));

        m_query->first();
        QCOMPARE(m_grid->currentIndex().row(), 0);
        // The whole current row is highlighted.
        QVERIFY(m_grid->selectionModel()->isRowSelected(0, {}));
        // The row indicator marks the current row only.
        QCOMPARE(m_grid->model()->headerData(0, Qt::Vertical).toString(), u"\u25B6"_s);
        QCOMPARE(m_grid->model()->headerData(3, Qt::Vertical).toString(), QString());

        // Typed letters neither search nor edit in a grid without editing.
        QTest::keyClicks(m_grid, u"q4"_s);
        QCOMPARE(m_query->recNo(), 1);
        QCOMPARE(m_query->state(), Query::State::Browse);
    }

    // A column list shows those fields in that order under their names; a masked column never
    // shows a value or its length.
    void columnListAndMaskedColumn()
    {
        m_db->addUser(u"anna"_s, u"$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA"_s, u"1"_s);
        m_db->addUser(u"boris"_s, u""_s, u"3"_s);
        m_db->addUser(u"clara"_s, u"x"_s, u"3"_s);
        m_grid->setMaskedColumn(u"PassU"_s);
        open(kUsers, kViewOnly, {u"NameU"_s, u"PassU"_s, u"GroupU"_s});
        QAbstractItemModel* model = m_grid->model();
        QCOMPARE(model->columnCount(), 3);
        QStringList titles;
        for (int c = 0; c < 3; ++c)
            titles.append(model->headerData(c, Qt::Horizontal).toString());
        QCOMPARE(titles, (QStringList{u"NameU"_s, u"PassU"_s, u"GroupU"_s}));
        QCOMPARE(cell(0, 0), u"anna"_s);
        QCOMPARE(cell(0, 2), u"1"_s);
        QCOMPARE(cell(0, 1), controls::DataSetModel::kMask);
        QCOMPARE(cell(2, 1), controls::DataSetModel::kMask); // one character looks like a hash
        QCOMPARE(cell(1, 1), QString());
        for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)})
            QVERIFY(!model->index(0, 1).data(role).toString().contains(u"argon"_s));

        // Without a list: every column of the result, in table order.
        m_grid->setColumns({});
        QCOMPARE(model->columnCount(), 7);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"ID"_s);
        QCOMPARE(model->headerData(6, Qt::Horizontal).toString(), u"BestU"_s);
    }

    // Columns are sized once: a width the user set survives reopening, and dragging a column
    // changes only the display order.
    void columnsKeepTheirWidthAndOrderIsDisplayOnly()
    {
        m_db->addQuestion(u"q1"_s, kAnswers, u"1"_s);
        open(kQuestions, kInCells);
        QHeaderView* header = m_grid->horizontalHeader();
        QVERIFY(header->sectionsMovable());
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Interactive);
        header->resizeSection(1, 333);
        header->moveSection(1, 5);
        m_query->close();
        m_query->open();
        QCOMPARE(header->sectionSize(1), 333);
        QCOMPARE(m_grid->model()->headerData(1, Qt::Horizontal).toString(), u"Question"_s);
        QCOMPARE(cell(0, 1), u"q1"_s);

        // Tab follows the display order.
        click(0, 0);
        QTest::keyClick(m_grid, Qt::Key_Tab);
        QCOMPARE(m_grid->currentIndex().column(), 2);
    }

    // The cell editor counts characters as the column does (the right answer's column holds 10):
    // an emoji at the last place is taken whole, one past it is left out whole, never cut in two.
    void cellEditorCountsCharactersNotUnits_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("expected");
        const QString smile = u"\U0001F600"_s;
        const QString a9(9, u'a');
        for (bool pasted : {false, true}) {
            const char* how = pasted ? "pasted" : "typed";
            QTest::addRow("emoji at the last place, %s", how) << a9 + smile << pasted << a9 + smile;
            QTest::addRow("emoji past the limit, %s", how) << a9 + u"b"_s + smile << pasted << a9 + u"b"_s;
            QTest::addRow("two emoji across the limit, %s", how) << a9 + smile + smile << pasted << a9 + smile;
            QTest::addRow("ten emoji, %s", how) << smile.repeated(11) << pasted << smile.repeated(10);
            QTest::addRow("combining mark past the limit, %s", how)
                << QString(8, u'a') + u"e\u0301\u0301"_s << pasted << QString(8, u'a') + u"e\u0301"_s;
            QTest::addRow("plain ASCII at the limit, %s", how) << u"0123456789"_s << pasted << u"0123456789"_s;
            QTest::addRow("plain ASCII past the limit, %s", how) << u"0123456789X"_s << pasted << u"0123456789"_s;
        }
    }
    void cellEditorCountsCharactersNotUnits()
    {
        QFETCH(QString, entered);
        QFETCH(bool, pasted);
        QFETCH(QString, expected);
        m_db->addQuestion(u"q1"_s, kAnswers, u"1"_s);
        m_db->addQuestion(u"q2"_s, kAnswers, u"2"_s);
        open(kQuestions, kInCells);
        click(0, 6);
        QTest::keyClick(m_grid, Qt::Key_F2);
        QLineEdit* editor = cellEditor();
        QVERIFY(editor);
        editor->selectAll();
        if (pasted) {
            QGuiApplication::clipboard()->setText(entered);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(editor, entered);
        }
        QCOMPARE(editor->text(), expected);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(m_grid, Qt::Key_Down);
        QCOMPARE(m_query->state(), Query::State::Browse);
        QCOMPARE(m_db->exec(u"SELECT \"RightAnswer\" FROM \"Questions\" ORDER BY \"ID\""_s),
                 (QStringList{expected, u"2"_s}));
        QCOMPARE(cell(0, 6), expected);
    }

    // Typed text goes into the row when the cell is left; the row is written when another row
    // becomes current.
    void cellEditIsWrittenOnMovingToAnotherRow()
    {
        m_db->addQuestion(u"q1"_s, kAnswers, u"1"_s);
        m_db->addQuestion(u"q2"_s, kAnswers, u"2"_s);
        open(kQuestions, kInCells);
        click(0, 1);
        QLineEdit* editor = typeIntoCell(u"changed"_s);
        QVERIFY(editor);
        QCOMPARE(m_query->state(), Query::State::Edit);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(0, 2));
        QCOMPARE(m_query->fieldText(1), u"changed"_s);
        QCOMPARE(m_grid->model()->headerData(0, Qt::Vertical).toString(), u"I"_s);
        QCOMPARE(questions(), (QStringList{u"q1"_s, u"q2"_s}));

        // Typing straight into a cell opens it with that key.
        QTest::keyClick(m_grid, Qt::Key_X);
        editor = cellEditor();
        QVERIFY(editor);
        QCOMPARE(editor->text(), u"x"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(m_query->fieldText(2), u"x"_s);

        QTest::keyClick(m_grid, Qt::Key_Down);
        QCOMPARE(m_query->state(), Query::State::Browse);
        QCOMPARE(m_query->recNo(), 2);
        QCOMPARE(m_db->exec(u"SELECT Question, Answer1 FROM Questions ORDER BY ID"_s),
                 (QStringList{u"changed|x"_s, u"q2|a"_s}));

        // An opened cell left unchanged changes nothing; moving on gives the row up.
        QTest::keyClick(m_grid, Qt::Key_F2);
        QVERIFY(cellEditor());
        QTest::keyClick(cellEditor(), Qt::Key_Up);
        QCOMPARE(m_query->recNo(), 1);
        QCOMPARE(m_query->state(), Query::State::Browse);
        QCOMPARE(questions(), (QStringList{u"changed"_s, u"q2"_s}));
    }

    // Esc first takes back the text typed into the open cell; otherwise it gives up the row's
    // changes, and a new row disappears.
    void escapeTakesBackTheCellThenTheRow()
    {
        m_db->addQuestion(u"q1"_s, kAnswers, u"1"_s);
        m_db->addQuestion(u"q2"_s, kAnswers, u"2"_s);
        open(kQuestions, kInCells);
        click(0, 1);
        QLineEdit* editor = typeIntoCell(u"typed"_s);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!cellEditor());
        QCOMPARE(cell(0, 1), u"q1"_s);
        QCOMPARE(m_query->state(), Query::State::Edit);
        QTest::keyClick(m_grid, Qt::Key_Escape);
        QCOMPARE(m_query->state(), Query::State::Browse);

        editor = typeIntoCell(u"handed over"_s);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(cell(0, 1), u"handed over"_s);
        QTest::keyClick(m_grid, Qt::Key_Escape);
        QCOMPARE(m_query->state(), Query::State::Browse);
        QCOMPARE(cell(0, 1), u"q1"_s);

        // Esc in an opened, unchanged cell gives up the row at once.
        editor = typeIntoCell(u"again"_s);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(m_grid, Qt::Key_F2);
        QVERIFY(cellEditor());
        QTest::keyClick(cellEditor(), Qt::Key_Escape);
        QCOMPARE(m_query->state(), Query::State::Browse);
        QCOMPARE(cell(0, 1), u"q1"_s);

        QTest::keyClick(m_grid, Qt::Key_Insert);
        QCOMPARE(m_grid->model()->rowCount(), 3);
        QTest::keyClick(m_grid, Qt::Key_Escape);
        QCOMPARE(m_grid->model()->rowCount(), 2);
        QCOMPARE(m_query->state(), Query::State::Browse);
        QCOMPARE(questions(), (QStringList{u"q1"_s, u"q2"_s}));
    }

    // Insert adds a row at the current place; moving down from the last row, or Tab past its last
    // cell, appends one; an untouched new row is given up on moving away or leaving the grid.
    void newRowsFromTheGrid()
    {
        m_db->addQuestion(u"q1"_s, kAnswers, u"1"_s);
        m_db->addQuestion(u"q2"_s, kAnswers, u"2"_s);
        open(kQuestions, kInCells);
        click(1, 1);
        QTest::keyClick(m_grid, Qt::Key_Insert);
        QCOMPARE(m_query->state(), Query::State::Insert);
        QCOMPARE(m_grid->model()->rowCount(), 3);
        QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(1, 1));
        QCOMPARE(cell(1, 1), QString());
        QCOMPARE(cell(2, 1), u"q2"_s);
        QCOMPARE(m_grid->model()->headerData(1, Qt::Vertical).toString(), u"*"_s);
        QLineEdit* editor = typeIntoCell(u"inserted"_s);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Up);
        QCOMPARE(m_query->state(), Query::State::Browse);
        QCOMPARE(questions(), (QStringList{u"q1"_s, u"q2"_s, u"inserted"_s}));
        QCOMPARE(m_query->fieldText(1), u"q1"_s);

        // Down from the last row appends; Down again on the untouched new row does nothing more;
        // Up gives it up.
        QTest::keyClick(m_grid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(m_grid, Qt::Key_Down);
        QCOMPARE(m_query->state(), Query::State::Insert);
        QCOMPARE(m_grid->model()->rowCount(), 4);
        QCOMPARE(m_grid->currentIndex().row(), 3);
        QTest::keyClick(m_grid, Qt::Key_Down);
        QCOMPARE(m_grid->model()->rowCount(), 4);
        QTest::keyClick(m_grid, Qt::Key_Up);
        QCOMPARE(m_query->state(), Query::State::Browse);
        QCOMPARE(m_grid->model()->rowCount(), 3);
        QCOMPARE(m_query->recNo(), 3);

        // Tab past the last cell appends and starts at the first column.
        const int last = m_grid->horizontalHeader()->logicalIndex(m_grid->model()->columnCount() - 1);
        click(2, last);
        QTest::keyClick(m_grid, Qt::Key_Tab);
        QCOMPARE(m_query->state(), Query::State::Insert);
        QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(3, 0));

        // Leaving the grid gives up the untouched new row ...
        m_other->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_query->state(), Query::State::Browse);
        QCOMPARE(m_grid->model()->rowCount(), 3);

        // ... but not one with a change, which is written on moving to another row.
        m_grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_grid, Qt::Key_Down);
        QTest::keyClick(m_grid, Qt::Key_Tab);
        editor = typeIntoCell(u"appended"_s);
        QVERIFY(editor);
        m_other->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_query->state(), Query::State::Insert);
        QCOMPARE(m_query->fieldText(1), u"appended"_s);
        m_grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(questions(), (QStringList{u"q1"_s, u"q2"_s, u"inserted"_s, u"appended"_s}));
        QCOMPARE(m_db->exec(u"SELECT RightAnswer FROM Questions WHERE Question = 'appended'"_s),
                 QStringList{u"<null>"_s});
    }

    // A grid without cell editing adds no rows and opens no cells.
    void gridWithoutEditingAddsNothing()
    {
        m_db->addQuestion(u"q1"_s, kAnswers, u"1"_s);
        open(kQuestions, kViewOnly);
        QTest::keyClick(m_grid, Qt::Key_Insert);
        QTest::keyClick(m_grid, Qt::Key_Down);
        QTest::keyClick(m_grid, Qt::Key_F2);
        QTest::keyClick(m_grid, Qt::Key_X);
        QTest::keyClick(m_grid, Qt::Key_End);
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(m_grid, Qt::Key_Tab);
        QCOMPARE(m_query->state(), Query::State::Browse);
        QCOMPARE(m_grid->model()->rowCount(), 1);
        QVERIFY(!cellEditor());
    }

    void ctrlDeleteAsksFirst_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("left");

        const QStringList asked{u"ok/cancel: Delete record?"_s};
        QTest::newRow("OK deletes") << u"confirm"_s << true << asked << QStringList{u"q1"_s, u"q3"_s};
        QTest::newRow("Cancel keeps") << u"confirm"_s << false << asked << QStringList{u"q1"_s, u"q2"_s, u"q3"_s};
        QTest::newRow("no confirmation") << u"no confirm"_s << false << QStringList() << QStringList{u"q1"_s, u"q3"_s};
        QTest::newRow("empty table") << u"empty"_s << true << QStringList() << QStringList();
        QTest::newRow("read-only grid") << u"read-only"_s << true << QStringList()
                                        << QStringList{u"q1"_s, u"q2"_s, u"q3"_s};
        QTest::newRow("new row given up") << u"new row"_s << true << asked << QStringList{u"q1"_s, u"q2"_s, u"q3"_s};
    }

    void ctrlDeleteAsksFirst()
    {
        QFETCH(QString, setup);
        QFETCH(bool, answer);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, left);

        if (setup != u"empty"_s) {
            for (int i = 1; i <= 3; ++i)
                m_db->addQuestion(u"q%1"_s.arg(i), kAnswers, u"1"_s);
        }
        DBGrid::Options options = kInCells;
        if (setup == u"no confirm"_s)
            options &= ~DBGrid::Options(Option::ConfirmDelete);
        m_grid->setReadOnly(setup == u"read-only"_s);
        open(kQuestions, options);
        if (setup != u"empty"_s)
            click(1, 1);
        if (setup == u"new row"_s)
            QTest::keyClick(m_grid, Qt::Key_Insert);
        m_boxes->answers = {answer};
        QTest::keyClick(m_grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_boxes->shown, asked);
        QCOMPARE(questions(), left);
        QCOMPARE(m_grid->model()->rowCount(), left.size());
        QCOMPARE(m_query->state(), Query::State::Browse);
        if (!left.isEmpty())
            QCOMPARE(m_grid->currentIndex().row(), m_query->recNo() - 1);
    }

    // A value the column cannot take, or a post the engine refuses, is shown; the row stays
    // current and in edit mode until it is corrected or given up.
    void refusedChangesKeepTheRow()
    {
        m_db->addQuestion(u"q1"_s, kAnswers, u"1"_s);
        m_db->addQuestion(u"q2"_s, kAnswers, u"2"_s);
        open(kQuestions, kInCells);
        click(0, 0);
        QLineEdit* editor = typeIntoCell(u"abc"_s);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(m_boxes->shown, QStringList{u"error: 'abc' is not a valid integer value for field 'ID'"_s});
        QCOMPARE(m_query->state(), Query::State::Edit);
        QCOMPARE(m_query->recNo(), 1);
        // The cell stays open with the refused text until it is corrected or taken back.
        QCOMPARE(cellEditor(), editor);
        QCOMPARE(editor->text(), u"abc"_s);
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!cellEditor());
        QCOMPARE(m_query->state(), Query::State::Edit);

        // Another workstation changes the row meanwhile: the post is refused, nothing moves.
        m_boxes->shown.clear();
        m_db->exec(u"UPDATE Questions SET Answer1 = 'elsewhere' WHERE Question = 'q1'"_s);
        click(0, 1);
        editor = typeIntoCell(u"mine"_s);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(m_boxes->shown.size(), 1);
        QVERIFY2(m_boxes->shown.constFirst().contains(u"another user"_s), qPrintable(m_boxes->shown.constFirst()));
        QCOMPARE(m_query->state(), Query::State::Edit);
        QCOMPARE(m_query->recNo(), 1);
        QCOMPARE(m_grid->currentIndex().row(), 0);
        QCOMPARE(m_db->exec(u"SELECT Question, Answer1 FROM Questions ORDER BY ID"_s),
                 (QStringList{u"q1|elsewhere"_s, u"q2|a"_s}));

        // Read afresh: a key that repeats one already there is the engine's refusal.
        m_boxes->shown.clear();
        QTest::keyClick(m_grid, Qt::Key_Escape);
        m_query->close();
        m_query->open();
        click(0, 0);
        editor = typeIntoCell(m_db->exec(u"SELECT ID FROM Questions WHERE Question = 'q2'"_s).constFirst());
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(m_grid, Qt::Key_Down);
        QCOMPARE(m_boxes->shown.size(), 1);
        QVERIFY2(m_boxes->shown.constFirst().contains(u"UNIQUE"_s, Qt::CaseInsensitive),
                 qPrintable(m_boxes->shown.constFirst()));
        QCOMPARE(m_query->state(), Query::State::Edit);
        QCOMPARE(m_query->recNo(), 1);

        QTest::keyClick(m_grid, Qt::Key_Escape);
        QTest::keyClick(m_grid, Qt::Key_Down);
        QCOMPARE(m_query->recNo(), 2);
        QCOMPARE(m_boxes->shown.size(), 1);
    }

    // The grid follows changes made through the dataset by others (bound boxes, buttons).
    void followsChangesMadeThroughTheDataset()
    {
        m_db->addQuestion(u"q1"_s, kAnswers, u"1"_s);
        open(kQuestions, kViewOnly);
        m_query->append();
        QCOMPARE(m_grid->model()->rowCount(), 2);
        QCOMPARE(m_grid->currentIndex().row(), 1);
        m_query->setFieldText(1, u"from a box"_s);
        QCOMPARE(cell(1, 1), u"from a box"_s);
        m_query->post();
        QCOMPARE(m_grid->model()->rowCount(), 2);
        QCOMPARE(m_grid->currentIndex().row(), 1);
        m_query->deleteRecord();
        QCOMPARE(m_grid->model()->rowCount(), 1);
        QCOMPARE(m_grid->currentIndex().row(), 0);
        m_query->close();
        QCOMPARE(m_grid->model()->rowCount(), 0);
    }
};

QTEST_MAIN(TestDBGrid)
#include "tst_dbgrid.moc"
