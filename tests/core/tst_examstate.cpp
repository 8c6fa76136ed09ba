#include "core/ExamState.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The exam's state and scoring as a table of runs. A run is a script of steps separated by
// blanks: "start", "finish", or a press "<checked>/<right>" (the checked option, 0 for none, and
// the question's right option). The state is one object for the whole run of the program; the
// answer it keeps shows in what later presses with nothing checked score.
class TestExamState : public QObject {
    Q_OBJECT

private slots:
    void scoring_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("running");
        QTest::newRow("before any exam") << QString() << 0 << false;
        QTest::newRow("started") << u"start"_s << 0 << true;
        QTest::newRow("every answer right") << u"start 1/1 2/2 3/3 4/4"_s << 4 << true;
        QTest::newRow("every answer wrong") << u"start 1/2 2/3 3/4 4/1"_s << 0 << true;
        QTest::newRow("nothing ever checked matches no option") << u"start 0/1 0/2 0/3 0/4"_s << 0 << true;
        QTest::newRow("an unchecked press repeats the last choice") << u"start 2/1 0/2 0/2 0/3"_s << 2 << true;
        QTest::newRow("a check replaces the kept choice") << u"start 2/2 3/3 0/3 0/2"_s << 3 << true;
        QTest::newRow("finish keeps the count") << u"start 1/1 2/1 finish"_s << 1 << false;
        QTest::newRow("a new exam counts from 0") << u"start 1/1 2/2 finish start"_s << 0 << true;
        QTest::newRow("the choice outlives the exam") << u"start 3/1 finish start 0/3"_s << 1 << true;
        QTest::newRow("start again while running") << u"start 1/1 start 0/1 0/2"_s << 1 << true;
        QTest::newRow("one question, answered right") << u"start 4/4 finish"_s << 1 << false;
    }

    void scoring()
    {
        QFETCH(QString, script);
        QFETCH(int, count);
        QFETCH(bool, running);
        core::ExamState exam;
        for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
            if (step == u"start"_s) {
                exam.start();
            } else if (step == u"finish"_s) {
                exam.finish();
            } else {
                const QStringList press = step.split(u'/');
                QCOMPARE(press.size(), 2);
                exam.answer(press[0].toInt(), press[1].toInt());
            }
        }
        QCOMPARE(exam.count(), count);
        QCOMPARE(exam.running(), running);
    }
};

QTEST_GUILESS_MAIN(TestExamState)
#include "tst_examstate.moc"
