#include "db/QuestionDetails.h"
#include "db/Schema.h"
#include "formats/QuestionRows.h"
#include "formats/TicketRows.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The files name their columns as the tables do, so that an export reads back into the table it
// came from and a spreadsheet's header names what the editors show. The file formats know no
// database: this holds their names against the tables'.
class TestFileColumns : public QObject {
    Q_OBJECT

private slots:
    void bankFilesNameTheQuestionTablesColumns()
    {
        const db::schema::Table& questions = db::schema::questionsTable();
        QStringList names;
        for (const db::schema::Column& column : questions.columns)
            names.append(column.name);
        QCOMPARE(formats::bank::csvHeader(), names);
        QCOMPARE(formats::bank::keyColumn(), questions.columns.at(db::schema::kKeyColumn).name);
    }

    void ticketFilesNameTheDetailsColumns()
    {
        namespace tickets = formats::tickets;
        const QStringList details = db::details::columns();
        QCOMPARE(tickets::ticketColumn(), details.at(db::details::Ticket));
        QCOMPARE(tickets::numberColumn(), details.at(db::details::Number));
        QCOMPARE(tickets::answer5Column(), details.at(db::details::Answer5));
        QCOMPARE(tickets::pictureColumn(), details.at(db::details::Picture));
        QCOMPARE(tickets::commentColumn(), details.at(db::details::Comment));
    }
};

QTEST_GUILESS_MAIN(TestFileColumns)
#include "tst_filecolumns.moc"
