#include "Fixtures.h"
#include "GridCells.h"
#include "ScriptedMessageBoxes.h"
#include "TempDatabase.h"
#include "Warnings.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DataSource.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;
using controls::DBEdit;
using controls::DBGrid;
using db::Query;
using fixtures::kUsers;
namespace users = db::schema::users;

namespace {

// Far more rows than the first screen, so rows further down are read only when shown.
constexpr int kRows = 300;

} // namespace

// A grid and two bound boxes over the user table, as the user editor has them, when the rows
// can no longer be read: the table dropped or renamed by another workstation, or the connection
// to the server gone. Reading cells for painting and showing the current row happen outside any
// handler; nothing may escape into Qt (that would abort this test), the error display must show
// the failure exactly once however often the grid repaints, and the window must go on working
// with the rows it has already read.
class TestReadFailure : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<ScriptedMessageBoxes> m_boxes;
    std::unique_ptr<QWidget> m_window;
    Query* m_query = nullptr;
    DBGrid* m_grid = nullptr;
    DBEdit* m_name = nullptr;
    DBEdit* m_group = nullptr;

    void open()
    {
        m_query->close();
        m_query->clearSql();
        m_query->addSql(kUsers);
        m_query->open();
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_grid->setFocus(Qt::OtherFocusReason);
        m_grid->grab();
    }

    QString cell(int row, int column) const { return cellText(m_grid, row, column); }

    // What the engine says when a row not read yet is read now; empty when it can still be read.
    QString readFailure(int row) const
    {
        try {
            m_query->displayText(row, users::NameU);
        } catch (const db::Error& e) {
            return e.message();
        }
        return {};
    }

    // Runs what is queued (the error display waits for the current event to end).
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void breakTable(const QString& how)
    {
        if (how == u"dropped"_s) {
            m_db->exec(u"DROP TABLE \"UsersU\""_s);
        } else if (how == u"renamed"_s) {
            m_db->exec(u"ALTER TABLE \"UsersU\" RENAME TO \"UsersGone\""_s);
        } else {
            // Every other connection to this test's own database: the one the dataset reads through.
            m_db->exec(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                       "WHERE datname = current_database() AND pid <> pg_backend_pid()"_s);
        }
    }

private slots:
    void init()
    {
        // After the server ended the connection, Qt's PostgreSQL driver cannot free the statements
        // it had prepared on it (the server forgot them with the connection) and warns as each goes;
        // the dataset prepares them again on the connection opened anew.
        failOnUnexpectedWarnings(qstrcmp(QTest::currentTestFunction(), "brokenConnectionIsOpenedAgain") == 0
                                     ? QStringList{u"Unable to free statement: ERROR: +prepared statement "
                                                   "\"qpsqlpstmt_[0-9a-f]+\" does not exist\\s*"_s}
                                     : QStringList());
        m_db = std::make_unique<TempDatabase>();
        m_db->exec(u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                   "INSERT INTO \"UsersU\" (\"NameU\", \"PassU\", \"GroupU\") "
                   "SELECT 'user' || x, 'h', '3' FROM n"_s.arg(kRows));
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
        m_grid->setColumns({u"NameU"_s, u"GroupU"_s});
        m_grid->setDataSource(source);
        layout->addWidget(m_grid);
        const auto bound = [&](const QString& field) {
            auto* edit = new DBEdit(m_window.get());
            edit->setDataSource(source);
            edit->setDataField(field);
            layout->addWidget(edit);
            return edit;
        };
        m_name = bound(u"NameU"_s);
        m_group = bound(u"GroupU"_s);
        new QAbstractItemModelTester(m_grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_grid);
    }

    void cleanup()
    {
        m_window.reset();
        m_boxes.reset();
        m_db.reset();
    }

    // The server ended the session the dataset reads through: the next read opens the connection
    // again and the rows further down are read as if nothing happened; nothing is shown.
    void brokenConnectionIsOpenedAgain()
    {
        if (!testengine::isPostgres())
            QSKIP("the embedded engine has no connection to break");
        open();
        QCOMPARE(m_name->text(), u"user1"_s);
        breakTable(u"disconnected"_s);
        m_grid->scrollToBottom();
        m_grid->grab();
        settle();
        QTest::keyClick(m_grid, Qt::Key_End, Qt::ControlModifier);
        m_grid->grab();
        settle();
        QCOMPARE(m_query->recNo(), kRows);
        QCOMPARE(m_name->text(), u"user%1"_s.arg(kRows));
        QCOMPARE(m_boxes->shown, QStringList());
    }

    void unreadableRowsAreShownOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("table dropped") << u"dropped"_s;
        QTest::newRow("table renamed") << u"renamed"_s;
    }

    void unreadableRowsAreShownOnce()
    {
        QFETCH(QString, how);
        open();
        QCOMPARE(m_name->text(), u"user1"_s);
        breakTable(how);
        const QString failure = readFailure(kRows - 1);
        QVERIFY2(!failure.isEmpty(), "the rows further down can still be read");

        // Scroll to rows never read, paint them again and again, and move onto one of them: every
        // read fails, one box says so.
        m_grid->scrollToBottom();
        for (int i = 0; i < 3; ++i) {
            m_grid->grab();
            settle();
        }
        QTest::keyClick(m_grid, Qt::Key_End, Qt::ControlModifier);
        m_grid->grab();
        settle();
        QCOMPARE(m_query->recNo(), kRows);
        QCOMPARE(m_boxes->shown.size(), 1);
        QCOMPARE(m_boxes->shown.first(), u"error: "_s + controls::errorDisplayText(failure));
        // Nothing half-drawn: an unreadable row shows empty cells, and the boxes show nothing and
        // take no typing while it is current.
        QCOMPARE(cell(kRows - 1, 0), QString());
        QCOMPARE(m_name->text(), QString());
        QVERIFY(m_name->isReadOnly());
        QVERIFY(m_group->isReadOnly());

        // The window goes on working with the rows it has read.
        QTest::keyClick(m_grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(m_grid, Qt::Key_Down);
        m_grid->grab();
        settle();
        QCOMPARE(m_query->recNo(), 2);
        QCOMPARE(m_grid->currentIndex().row(), 1);
        QCOMPARE(cell(1, 0), u"user2"_s);
        QCOMPARE(m_name->text(), u"user2"_s);
        QCOMPARE(m_group->text(), u"3"_s);
        QVERIFY(!m_name->isReadOnly());
        QCOMPARE(m_boxes->shown.size(), 1);
    }

    // The one box stands for the result that failed: once the rows are read afresh (the dataset
    // opened again) a new failure is shown again.
    void aFailureAfterReopeningIsShownAgain()
    {
        open();
        breakTable(u"renamed"_s);
        m_grid->scrollToBottom();
        m_grid->grab();
        settle();
        QCOMPARE(m_boxes->shown.size(), 1);

        m_db->exec(u"ALTER TABLE \"UsersGone\" RENAME TO \"UsersU\""_s);
        open();
        m_grid->scrollToBottom();
        m_grid->grab();
        settle();
        QCOMPARE(cell(kRows - 1, 0), u"user%1"_s.arg(kRows));
        QCOMPARE(m_boxes->shown.size(), 1);

        // A row between the first screen and the last, not read yet.
        breakTable(u"renamed"_s);
        const QString failure = readFailure(kRows / 2);
        QVERIFY(!failure.isEmpty());
        m_query->moveTo(kRows / 2 + 1);
        settle();
        QCOMPARE(m_name->text(), QString());
        QCOMPARE(m_boxes->shown.size(), 2);
        QCOMPARE(m_boxes->shown.last(), u"error: "_s + controls::errorDisplayText(failure));
    }
};

int main(int argc, char* argv[])
{
    if (const int status = testengine::announceEngine(); status != 0)
        return status;
    QApplication app(argc, argv);
    TestReadFailure test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_readfailure.moc"
