/*
 * Runs the journal of the office window over a small set of exams and checks what a person sees
 * and gets from it: filtered rows, paging, the dialog of one attempt, protocols as PDF or print,
 * and the CSV export. Most tests build a fixture, add exams, open a Desk signed in as some group
 * and press its buttons. The fixture's scripted dialogs supply file names and record what was
 * asked, and its message boxes collect what was said. Files written are read back and compared
 * with the exams, whose IDs addExams() returns from oldest to newest.
 */
#include "AttemptRows.h"
#include "OfficeHarness.h"
#include "PdfFiles.h"
#include "PngBytes.h"
#include "TicketBankFixture.h"
#include "Warnings.h"
#include "controls/Guard.h"
#include "core/JournalCsv.h"
#include "core/Protocol.h"
#include "formats/CsvFile.h"
#include "office/AttemptDialog.h"
#include "office/JournalModel.h"
#include "office/JournalPage.h"
#include "office/OfficeWindow.h"
#include "office/PictureView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using attemptrows::local;

namespace {

QByteArray png(Qt::GlobalColor colour, QSize size)
{
    return solidPng(colour, size);
}

// Three exams: ivanov over every question on Monday, petrov's ticket exam passed on Tuesday with
// its pictures, sidorov's ticket exam interrupted on Wednesday. Returns their IDs in that order.
QList<qint64> addExams(const TempDatabase& database)
{
    // The answers further down refer to these three questions as 101, 102 and 106, and take the
    // wording of their options from here. The second has no picture on purpose, so that the dialog
    // can be seen with and without one.
    ticketbank::addQuestion(
        database, {1, 1, u"Что означает знак?"_s, {u"Стоп"_s, u"Уступи"_s}, u"1"_s, png(Qt::red, {60, 30}), {}});
    ticketbank::addQuestion(
        database, {1, 2, u"Кто проезжает первым?"_s, {u"Красный"_s, u"Синий"_s, u"Зелёный"_s}, u"2"_s, {}, {}});
    ticketbank::addQuestion(
        database, {1, 6, u"Можно ли обгонять?"_s, {u"Можно"_s, u"Нельзя"_s}, u"2"_s, png(Qt::blue, {50, 50}), {}});
    // No mode, ticket or verdict is given, and the journal shows such an attempt as one over every
    // question.
    const qint64 monday = attemptrows::add(
        database, {.login = u"ivanov"_s,
                   .workstation = u"КАБИНЕТ-1"_s,
                   .finishedAt = local(0, 10),
                   .rightAnswers = 1,
                   .answers = {{.questionId = 5, .question = u"Вопрос о разметке"_s, .chosen = 2, .correct = false}}});
    // The first answer gives neither the option chosen nor the right one and relies on the
    // defaults, which the dialog shows as option 1 chosen, option 1 right. The second is wrong, 3
    // instead of 2, and the third is marked as an extra question.
    const qint64 tuesday =
        attemptrows::add(database, {.login = u"petrov"_s,
                                    .workstation = u"КАБИНЕТ-2"_s,
                                    .finishedAt = local(1, 11),
                                    .mode = u"TICKETS"_s,
                                    .ticket = u"1,1,1,1"_s,
                                    .passed = true,
                                    .rightAnswers = 19,
                                    .answers = {{.questionId = 101, .question = u"Что означает знак?"_s},
                                                {.questionId = 102,
                                                 .question = u"Кто проезжает первым?"_s,
                                                 .chosen = 3,
                                                 .rightAnswer = u"2"_s,
                                                 .correct = false},
                                                {.questionId = 106,
                                                 .question = u"Можно ли обгонять?"_s,
                                                 .chosen = 2,
                                                 .rightAnswer = u"2"_s,
                                                 .extra = true}}});
    // Interrupted and not passed, with no answers recorded. The filter for failed exams has to
    // find it too.
    const qint64 wednesday = attemptrows::add(database, {.login = u"sidorov"_s,
                                                         .workstation = u"КАБИНЕТ-1"_s,
                                                         .finishedAt = local(2, 12),
                                                         .mode = u"TICKETS"_s,
                                                         .ticket = u"1,1,1,1"_s,
                                                         .passed = false,
                                                         .interrupted = true,
                                                         .rightAnswers = 3});
    return {monday, tuesday, wednesday};
}

// Lists only the rows the model has read so far, in the order shown. For a long journal that is
// less than total() until the grid has been scrolled.
QList<qint64> shownIds(const office::JournalPage& page)
{
    QList<qint64> ids;
    for (int row = 0; row < page.model()->rowCount(); ++row)
        ids.append(page.model()->entry(row).id);
    return ids;
}

QStringList row(const QTableWidget* table, int r)
{
    QStringList cells;
    // A cell that was never filled has no item, and it counts here as an empty string.
    for (int c = 0; c < table->columnCount(); ++c)
        cells.append(table->item(r, c) ? table->item(r, c)->text() : QString());
    return cells;
}

// Replaces the selection with whole rows. The numbers are rows of the model, newest first, not
// positions in the list of addExams(): with its three exams, row 0 is sidorov, 1 is petrov and 2
// is ivanov.
void choose(office::JournalPage& page, const QList<int>& rows)
{
    QItemSelectionModel* selection = page.grid()->selectionModel();
    selection->clearSelection();
    for (const int r : rows)
        selection->select(page.model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// A window signed in as `group`, shown at a size, its journal opened.
struct Desk {
    // The tests declare the fixture before the Desk, so the window is destroyed first, while its
    // connection still exists.
    Desk(OfficeFixture& fixture, const QString& group) : window(fixture.connection(), fixture.as(group))
    {
        window.resize(1280, 1024);
        window.show();
        // A failed QVERIFY would only leave the constructor and let the test go on with a window
        // that is not there, so this ends the program instead.
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the desk's window was never shown");
        window.start();
    }
    office::JournalPage& journal() { return *window.journal(); }
    // Gives null for a name or type that does not match, so a misspelt name shows up as a crash at
    // the call.
    template <class W> W* find(const QString& name) { return window.findChild<W*>(name); }
    office::OfficeWindow window;
};

} // namespace

class TestOfficeJournal : public QObject {
    Q_OBJECT

private slots:
    // Called by Qt Test before each test function and again before each row of its data.
    void init() { failOnUnexpectedWarnings(); }

    // The boxes as a person fills them, then "Найти": the rows of the filter, newest first, and
    // their count.
    void filtersInTheBoxes_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("workstation");
        QTest::addColumn<int>("mode");    // index in the box: any, every question, tickets
        QTest::addColumn<int>("verdict"); // any, passed, failed
        QTest::addColumn<int>("fromDay"); // -1: not set
        QTest::addColumn<int>("toDay");
        QTest::addColumn<QList<int>>("expected"); // indexes into addExams
        QTest::newRow("none") << QString() << QString() << 0 << 0 << -1 << -1 << QList<int>{2, 1, 0};
        // The login is matched without the blanks around it, as they are easily typed or pasted
        // along.
        QTest::newRow("login, blanks around it") << u" petrov "_s << QString() << 0 << 0 << -1 << -1 << QList<int>{1};
        QTest::newRow("workstation") << QString() << u"КАБИНЕТ-1"_s << 0 << 0 << -1 << -1 << QList<int>{2, 0};
        QTest::newRow("every question") << QString() << QString() << 1 << 0 << -1 << -1 << QList<int>{0};
        // sidorov's interrupted exam is the only match: an interruption counts as failed, and
        // ivanov's exam has no verdict to filter by.
        QTest::newRow("tickets failed") << QString() << QString() << 2 << 2 << -1 << -1 << QList<int>{2};
        QTest::newRow("from Tuesday") << QString() << QString() << 0 << 0 << 1 << -1 << QList<int>{2, 1};
        // Both ends of the period belong to it. petrov finished at 11 on Tuesday and is still
        // found with Tuesday as the last day, so the end date covers its whole day and not just
        // its midnight.
        QTest::newRow("Monday and Tuesday") << QString() << QString() << 0 << 0 << 0 << 1 << QList<int>{1, 0};
        QTest::newRow("nobody") << u"никто"_s << QString() << 0 << 0 << -1 << -1 << QList<int>{};
    }
    void filtersInTheBoxes()
    {
        QFETCH(QString, login);
        QFETCH(QString, workstation);
        QFETCH(int, mode);
        QFETCH(int, verdict);
        QFETCH(int, fromDay);
        QFETCH(int, toDay);
        QFETCH(QList<int>, expected);
        OfficeFixture fixture;
        const QList<qint64> ids = addExams(fixture.database());
        Desk desk(fixture, u"1"_s);
        // Before any search the journal already shows all the exams, newest first.
        QCOMPARE(shownIds(desk.journal()), (QList<qint64>{ids.at(2), ids.at(1), ids.at(0)}));
        // Attached before the filter changes, so the tester watches the model while its rows are
        // being replaced.
        QAbstractItemModelTester tester(desk.journal().model());

        desk.find<QLineEdit>(u"login"_s)->setText(login);
        desk.find<QLineEdit>(u"workstation"_s)->setText(workstation);
        desk.find<QComboBox>(u"mode"_s)->setCurrentIndex(mode);
        desk.find<QComboBox>(u"verdict"_s)->setCurrentIndex(verdict);
        // The date counts only when its own box is ticked, which is how "not set" is told from a
        // date. With -1 the tick is left off.
        if (fromDay >= 0) {
            desk.find<QCheckBox>(u"fromOn"_s)->setChecked(true);
            desk.find<QDateEdit>(u"from"_s)->setDate(local(fromDay, 0).date());
        }
        if (toDay >= 0) {
            desk.find<QCheckBox>(u"toOn"_s)->setChecked(true);
            desk.find<QDateEdit>(u"to"_s)->setDate(local(toDay, 0).date());
        }
        desk.find<QPushButton>(u"search"_s)->click();
        // The expected numbers are positions in the list of addExams(). The order is compared as
        // well, so {2, 1} means sidorov before petrov.
        QList<qint64> want;
        for (const int i : expected)
            want.append(ids.at(i));
        QCOMPARE(shownIds(desk.journal()), want);
        QCOMPARE(desk.find<QLabel>(u"count"_s)->text(), u"Найдено попыток: %1"_s.arg(want.size()));
        QCOMPARE(fixture.boxes().shown, QStringList());

        // Clearing the filter also reads the journal again: the three rows are back without
        // another press of the search button.
        desk.find<QPushButton>(u"clearFilter"_s)->click();
        QCOMPARE(shownIds(desk.journal()).size(), 3);
        QCOMPARE(desk.find<QLineEdit>(u"login"_s)->text(), QString());
    }

    void gridShowsTheRecords()
    {
        OfficeFixture fixture;
        const QList<qint64> ids = addExams(fixture.database());
        Desk desk(fixture, u"1"_s);
        const office::JournalModel* model = desk.journal().model();
        auto cells = [model](int r) {
            QStringList out;
            for (int c = 0; c < model->columnCount(); ++c)
                out.append(model->data(model->index(r, c)).toString());
            return out;
        };
        QCOMPARE(cells(0),
                 (QStringList{QString::number(ids.at(2)), local(2, 12).toString(u"dd.MM.yyyy HH:mm:ss"_s), u"sidorov"_s,
                              u"КАБИНЕТ-1"_s, u"по билетам"_s, u"1,1,1,1"_s, u"3 из 20"_s, u"не сдан (прервано)"_s}));
        // mid(4) skips the ID, the time, the login and the workstation. What remains shows that an
        // exam over every question has neither a ticket nor a verdict.
        QCOMPARE(cells(2).mid(4), (QStringList{u"по всем вопросам"_s, QString(), u"1 из 20"_s, QString()}));
        // Choosing "every question" leaves no verdict to choose.
        auto* verdict = desk.find<QComboBox>(u"verdict"_s);
        // A verdict is chosen first, to show that switching the mode puts it back to "any" and
        // does not merely disable the box with the old choice still in it.
        verdict->setCurrentIndex(1);
        desk.find<QComboBox>(u"mode"_s)->setCurrentIndex(1);
        QVERIFY(!verdict->isEnabled());
        QCOMPARE(verdict->currentIndex(), 0);
        // A period that ends before it begins is refused with a word, the journal left as it was.
        desk.find<QCheckBox>(u"fromOn"_s)->setChecked(true);
        desk.find<QDateEdit>(u"from"_s)->setDate(local(3, 0).date());
        desk.find<QCheckBox>(u"toOn"_s)->setChecked(true);
        desk.find<QDateEdit>(u"to"_s)->setDate(local(1, 0).date());
        desk.find<QPushButton>(u"search"_s)->click();
        QCOMPARE(fixture.boxes().shown, QStringList{u"message: Начало периода позже его конца."_s});
        // The mode box still asks for every question, which would leave ivanov's row alone. Three
        // rows therefore prove that the refused search did not run at all.
        QCOMPARE(shownIds(desk.journal()).size(), 3);
    }

    // A large journal is read a page at a time as the grid is scrolled down: the rows read are the
    // rows reached, every one once, newest first.
    void readsInPagesAsTheGridScrolls()
    {
        OfficeFixture fixture;
        // The returned IDs are compared below with the rows of the grid as they stand, so they
        // come newest first, unlike those of addExams().
        const QList<qint64> ids = attemptrows::addMany(fixture.database(), 1000, local(40, 18));
        Desk desk(fixture, u"2"_s);
        // No model tester here: it fetches more itself.
        office::JournalModel* model = desk.journal().model();
        QCOMPARE(model->total(), 1000);
        // The thousands are separated by a no-break space. The escape takes exactly four hex
        // digits, so the text reads as 1, the space and 000.
        QCOMPARE(desk.find<QLabel>(u"count"_s)->text(), u"Найдено попыток: 1\u00a0000"_s);
        // The count covers the whole journal at once, while only the first page of rows has been
        // read.
        QCOMPARE(model->rowCount(), office::JournalModel::kPageSize);
        QCOMPARE(model->fetched(), office::JournalModel::kPageSize);

        QTableView* grid = desk.journal().grid();
        // The grid lays its rows out after the event that reset it.
        QTRY_VERIFY(grid->verticalScrollBar()->maximum() > 0);
        // The limit of 50 rounds keeps a model that never reaches its end from looping for ever;
        // the check after the loop then fails.
        for (int screens = 0; screens < 50 && model->canFetchMore({}); ++screens) {
            const int before = model->rowCount();
            grid->scrollToBottom();
            // The page after the last full one comes back empty: that is where the journal ends.
            QTRY_VERIFY(model->rowCount() > before || !model->canFetchMore({}));
            // fetched() would run ahead of the row count if some page were read twice or its rows
            // were thrown away.
            QCOMPARE(model->fetched(), model->rowCount());
        }
        QVERIFY(!model->canFetchMore({}));
        QCOMPARE(shownIds(desk.journal()), ids);
        QCOMPARE(model->fetched(), 1000);
    }

    void opensAnAttempt()
    {
        OfficeFixture fixture;
        const QList<qint64> ids = addExams(fixture.database());
        // The dialog is built directly and never shown, so no modal loop has to be ended here.
        office::AttemptDialog dialog(fixture.connection(), ids.at(1), fixture.as(u"1"_s));
        QCOMPARE(dialog.windowTitle(), u"Попытка №%1: petrov"_s.arg(ids.at(1)));
        QCOMPARE(dialog.findChild<QLabel*>(u"headVerdict"_s)->text(), u"сдан"_s);
        QCOMPARE(dialog.findChild<QLabel*>(u"headTickets"_s)->text(), u"1,1,1,1"_s);
        QCOMPARE(dialog.findChild<QLabel*>(u"headResult"_s)->text(), u"19 из 20 основных вопросов"_s);
        QTableWidget* answers = dialog.answers();
        QCOMPARE(answers->rowCount(), 3);
        // The columns are the number, the question, the option chosen, the right option, the mark
        // of an extra question, and whether the answer was right. The recorded numbers are turned
        // into words from the bank: in the second row, 3 against 2 becomes "3. Зелёный" and "2.
        // Синий".
        QCOMPARE(row(answers, 0),
                 (QStringList{u"1"_s, u"Что означает знак?"_s, u"1. Стоп"_s, u"1. Стоп"_s, QString(), u"да"_s}));
        QCOMPARE(row(answers, 1), (QStringList{u"2"_s, u"Кто проезжает первым?"_s, u"3. Зелёный"_s, u"2. Синий"_s,
                                               QString(), u"нет"_s}));
        QCOMPARE(row(answers, 2),
                 (QStringList{u"3"_s, u"Можно ли обгонять?"_s, u"2. Нельзя"_s, u"2. Нельзя"_s, u"доп."_s, u"да"_s}));
        // The picture of the answer chosen in the list, as the bank holds it.
        office::PictureView* picture = dialog.picture();
        // The first answer is current from the start, so its picture is there before anything is
        // chosen. Size and colour together tell it from the blue one of the third question.
        QCOMPARE(picture->image().size(), QSize(60, 30));
        QCOMPARE(picture->image().pixelColor(0, 0), QColor(Qt::red));
        answers->setCurrentCell(1, 1);
        QVERIFY(picture->image().isNull());
        QCOMPARE(picture->text(), u"У этого вопроса нет картинки."_s);
        answers->setCurrentCell(2, 1);
        QCOMPARE(picture->image().pixelColor(10, 10), QColor(Qt::blue));

        // The label is created only for a voided attempt, so its absence is what is tested. The
        // attempt is voided after that, and a second dialog is opened to read the new state.
        QVERIFY(!dialog.findChild<QLabel*>(u"headVoid"_s));
        attemptrows::voidAttempt(fixture.database(), ids.at(1), u"сбой рабочего места"_s);
        office::AttemptDialog voided(fixture.connection(), ids.at(1), fixture.as(u"1"_s));
        const QString voidLine = voided.findChild<QLabel*>(u"headVoid"_s)->text();
        // The text between the two ends is not fixed, so only the beginning and the end are
        // compared; a failure prints the whole line.
        QVERIFY2(voidLine.startsWith(u"аннулирована "_s) && voidLine.endsWith(u"(admin): сбой рабочего места"_s),
                 qPrintable(voidLine));

        office::AttemptDialog all(fixture.connection(), ids.at(0), fixture.as(u"4"_s));
        QVERIFY(!all.findChild<QLabel*>(u"headVerdict"_s));
        QCOMPARE(all.picture()->text(), u"В экзамене по всем вопросам картинок нет."_s);
        // isVisible() would be false for each child of a dialog that was never shown.
        // isVisibleTo() tells whether the button would appear if the dialog did.
        QVERIFY(!all.findChild<QPushButton*>(u"printProtocol"_s)->isVisibleTo(&all));

        // An ID 100 above the newest one belongs to no attempt. The constructor has to throw for
        // it, not open an empty dialog.
        const auto missing = [&] { office::AttemptDialog(fixture.connection(), ids.at(2) + 100, fixture.as(u"1"_s)); };
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, missing());
    }

    // Enter on a row of the grid opens that attempt.
    void enterOpensTheCurrentRow()
    {
        OfficeFixture fixture;
        const QList<qint64> ids = addExams(fixture.database());
        Desk desk(fixture, u"4"_s);
        QTableView* grid = desk.journal().grid();
        grid->setCurrentIndex(desk.journal().model()->index(1, 1));
        QString seen;
        // The dialog opens inside the key press below and runs its own event loop, so keyClick()
        // does not return until something closes it. The timer runs in that loop, notes the title
        // and rejects the dialog.
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<office::AttemptDialog*>(QApplication::activeModalWidget())) {
                seen = dialog->windowTitle();
                dialog->reject();
            }
        });
        poll.start();
        // If some other modal window comes up, the poll would never close it and the test would
        // hang. After ten seconds this closes it, and the comparison of the title fails instead.
        // Tied to the poll timer, it is dropped once the test ends.
        QTimer::singleShot(10000, &poll, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(seen, u"Попытка №%1: petrov"_s.arg(ids.at(1)));
        QCOMPARE(fixture.boxes().shown, QStringList());
    }

    // One protocol saved where the person chose, several into a folder under the names the
    // protocol folder of gai.conf would give them; read back as a reader sees them.
    void savesProtocolsAsPdf()
    {
        OfficeFixture fixture;
        const QList<qint64> ids = addExams(fixture.database());
        Desk desk(fixture, u"2"_s);
        QTemporaryDir dir;
        fixture.dialogs().file = dir.filePath(u"протокол.pdf"_s);
        choose(desk.journal(), {1});
        desk.find<QPushButton>(u"saveProtocols"_s)->click();
        QCOMPARE(fixture.dialogs().asked, QStringList{u"save: Сохранить протокол"_s});
        const QString one = pdffiles::text(fixture.dialogs().file);
        QVERIFY2(one.contains(u"Протокол экзамена"_s) && one.contains(u"petrov"_s) &&
                     one.contains(u"Номер попытки"_s) && one.contains(QString::number(ids.at(1))),
                 qPrintable(one));

        fixture.dialogs().folder = dir.filePath(u"папка"_s);
        QVERIFY(QDir().mkpath(fixture.dialogs().folder));
        // With one row chosen the page asked for a file name. With two it takes a folder, which
        // has to exist already, and names the files itself.
        choose(desk.journal(), {0, 2});
        desk.find<QPushButton>(u"saveProtocols"_s)->click();
        // Sorted by name, ivanov's file comes before sidorov's, so the part in front of the login
        // has to put Monday's exam before Wednesday's.
        const QStringList files = QDir(fixture.dialogs().folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 2);
        QVERIFY(files.at(0).endsWith(u"_ivanov_%1.pdf"_s.arg(ids.at(0))));
        QVERIFY(files.at(1).endsWith(u"_sidorov_%1.pdf"_s.arg(ids.at(2))));
        QVERIFY(pdffiles::text(QDir(fixture.dialogs().folder).filePath(files.at(1))).contains(u"sidorov"_s));
        // The list holds this one message only, so saving the single protocol earlier said
        // nothing.
        QCOMPARE(fixture.boxes().shown, QStringList{u"message: Протоколов сохранено: 2, в папке %1."_s.arg(
                                            QDir::toNativeSeparators(fixture.dialogs().folder))});

        // Cancelled: nothing written, nothing said.
        fixture.dialogs().file.clear();
        // Emptied so that the earlier message is not taken for one about the cancelled save.
        fixture.boxes().shown.clear();
        choose(desk.journal(), {0});
        desk.find<QPushButton>(u"saveProtocols"_s)->click();
        QCOMPARE(fixture.boxes().shown, QStringList());
    }

    // Several protocols in one print, each from a new page with its own page numbers; on the printer
    // the same document as in its PDF file.
    void printsSeveralProtocols()
    {
        OfficeFixture fixture;
        const QList<qint64> ids = addExams(fixture.database());
        Desk desk(fixture, u"1"_s);
        QTemporaryDir dir;
        // The scripted print dialog sends the print to this PDF file, so its pages can be read
        // like those of a saved protocol.
        fixture.dialogs().printFile = dir.filePath(u"печать.pdf"_s);
        choose(desk.journal(), {1, 0}); // petrov and sidorov, printed in the journal's order
        desk.find<QPushButton>(u"printProtocols"_s)->click();
        QCOMPARE(fixture.dialogs().asked, QStringList{u"print: Протоколы экзаменов"_s});
        QCOMPARE(fixture.boxes().shown, QStringList());
        // The extracted text has a form feed between pages, and the empty piece after the last one
        // is skipped. Two pages, each numbered 1 of 1, show that the numbering starts afresh with
        // each protocol.
        const QStringList printed = pdffiles::text(fixture.dialogs().printFile).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(printed.size(), 2);
        QVERIFY2(printed.at(0).contains(u"sidorov"_s) && printed.at(0).contains(u"Страница 1 из 1"_s),
                 qPrintable(printed.at(0)));
        QVERIFY2(printed.at(1).contains(u"petrov"_s) && printed.at(1).contains(u"Страница 1 из 1"_s),
                 qPrintable(printed.at(1)));

        fixture.dialogs().file = dir.filePath(u"petrov.pdf"_s);
        choose(desk.journal(), {1});
        desk.find<QPushButton>(u"saveProtocols"_s)->click();
        const QString saved = pdffiles::text(fixture.dialogs().file).split(u'\f', Qt::SkipEmptyParts).value(0);
        // Runs of blanks and line breaks are reduced to single blanks first, so only the words and
        // their order have to agree.
        QCOMPARE(printed.at(1).simplified(), saved.simplified());

        // The person cancels the print dialog: nothing printed.
        fixture.dialogs().printFile.clear();
        // The file from the first print is removed, so finding one afterwards could only mean that
        // the cancelled print wrote it.
        QFile::remove(dir.filePath(u"печать.pdf"_s));
        desk.find<QPushButton>(u"printProtocols"_s)->click();
        QVERIFY(!QFile::exists(dir.filePath(u"печать.pdf"_s)));
    }

    // The journal as the filter shows it, as CSV; read back as a spreadsheet would read it.
    void exportsTheFilteredJournal()
    {
        OfficeFixture fixture;
        const QList<qint64> ids = addExams(fixture.database());
        Desk desk(fixture, u"2"_s);
        // Index 2 stands for the ticket exams, which leaves sidorov and petrov in the grid.
        desk.find<QComboBox>(u"mode"_s)->setCurrentIndex(2);
        desk.find<QPushButton>(u"search"_s)->click();
        // What the boxes hold afterwards does not count: the export is of the rows shown.
        desk.find<QLineEdit>(u"login"_s)->setText(u"никто"_s);
        QTemporaryDir dir;
        fixture.dialogs().file = dir.filePath(u"журнал.csv"_s);
        desk.find<QPushButton>(u"exportCsv"_s)->click();
        QCOMPARE(fixture.dialogs().asked, QStringList{u"save: Экспорт журнала"_s});
        QCOMPARE(fixture.boxes().shown, QStringList{u"message: В файл %1 записано попыток: 2."_s.arg(
                                            QDir::toNativeSeparators(fixture.dialogs().file))});
        QFile file(fixture.dialogs().file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const formats::csv::Table table =
            formats::csv::read(file.readAll(), formats::csv::Encoding::Detect, core::journal::csvHeader());
        QCOMPARE(table.header, core::journal::csvHeader());
        QCOMPARE(table.records.size(), 2);
        // The records keep the order of the grid, newest first. The columns are those of the CSV
        // and not of the grid: the verdict is field 9 here, while it is the eighth and last column
        // there.
        QCOMPARE(table.records.at(0).fields.at(0), QString::number(ids.at(2)));
        QCOMPARE(table.records.at(0).fields.at(9), u"не сдан (прервано)"_s);
        QCOMPARE(table.records.at(1).fields.at(3), u"petrov"_s);
    }

    // Group 4 looks and changes nothing: the protocols' commands are not offered, and refused when
    // called all the same.
    void readOnlyGroupGetsNoProtocols()
    {
        OfficeFixture fixture;
        addExams(fixture.database());
        Desk desk(fixture, u"4"_s);
        // Shows that the journal page itself is on screen. Otherwise the buttons below would count
        // as not visible for that reason alone.
        QVERIFY(desk.journal().grid()->isVisible());
        for (const QString& name : {u"printProtocols"_s, u"saveProtocols"_s, u"exportCsv"_s})
            QVERIFY(!desk.find<QPushButton>(name)->isVisible());
        QVERIFY(desk.find<QPushButton>(u"openAttempt"_s)->isVisible());
        choose(desk.journal(), {0});
        // An empty name would mean that the person cancelled. With one set, a print that does not
        // happen has to come from the missing right.
        fixture.dialogs().printFile = u"/dev/null"_s;
        // guarded() returns false when the call inside it fails, and the reason ends up in a
        // message box. No dialog is asked for, so the right is checked before any file name is.
        QVERIFY(!controls::guarded([&] { desk.journal().printChosen(); }));
        QVERIFY(!controls::guarded([&] { desk.journal().exportCsv(); }));
        QCOMPARE(fixture.dialogs().asked, QStringList());
        QCOMPARE(fixture.boxes().shown.size(), 2);
        QCOMPARE(fixture.boxes().shown.at(0), u"error: Группе «4» печать и выгрузка протоколов не разрешены."_s);
    }
};

// The include below brings in the moc output for the Q_OBJECT class above; it has to come after
// the class, whose definition it needs.
GAI_OFFICE_TEST_MAIN(TestOfficeJournal)
#include "tst_officejournal.moc"
