#include "db/Schema.h"
#include "db/TicketSchema.h"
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

    void ticketFilesNameTheTicketBanksColumns()
    {
        namespace tickets = formats::tickets;
        const QStringList bank = db::tickets::columns();
        QCOMPARE(tickets::ticketColumn(), bank.at(db::tickets::Ticket));
        QCOMPARE(tickets::numberColumn(), bank.at(db::tickets::Number));
        QCOMPARE(tickets::answer5Column(), bank.at(db::tickets::Answer5));
        QCOMPARE(tickets::commentColumn(), bank.at(db::tickets::Comment));
        for (int c = 0; c < formats::bank::columns().size(); ++c)
            QCOMPARE(formats::bank::columns().at(c),
                     bank.at(c == formats::bank::kRightColumn ? db::tickets::RightAnswer : db::tickets::Question + c));
    }
};

QTEST_GUILESS_MAIN(TestFileColumns)
#include "tst_filecolumns.moc"
