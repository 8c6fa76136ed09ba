/*
 * Drives the import page of the office window with scripted dialogs and message boxes, and checks
 * what reaches the database. The main test loads each case twice, through the page into one
 * temporary database and through the command into another, then compares the dumps, the problems
 * told and the rows the check had shown. Other tests cover the look of the preview, the choice of
 * encoding and delimiter, and a cancel halfway. The page wants a fixed order, fill, check,
 * confirm: a changed choice or a cancel disables the confirm button until the next check.
 */
#include "AdminRun.h"
#include "DatabaseDump.h"
#include "ImportCases.h"
#include "OfficeHarness.h"
#include "Warnings.h"
#include "core/ImportPreview.h"
#include "core/OfficeRights.h"
#include "db/Passwords.h"
#include "office/FilesPage.h"
#include "office/ImportPage.h"
#include "office/OfficeWindow.h"
#include "office/PreviewView.h"
#include "office/ProblemsModel.h"
#include "office/ProgressWindow.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using databasedump::dump;

namespace {

office::SignedIn administrator()
{
    // The areas are derived from the same group "1" that is signed in, so a change of that group's
    // rights reaches these tests without an edit here.
    return {u"admin"_s, u"1"_s, core::officerights::areasOf(u"1"_s)};
}

// Finds a control by object name and type at any depth below the page. It never returns null: a
// missing name, or a control of another type, ends the whole program, so callers use the result
// unchecked.
template <class T> T* control(QWidget* page, const QString& name)
{
    T* found = page->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// A mouse click on a disabled button would be ignored without a word, so the button is tested
// first. A failed QVERIFY2 returns from this helper only: the failure is recorded, but the calling
// test goes on to its next line.
void click(QWidget* page, const QString& name)
{
    auto* button = control<QPushButton>(page, name);
    QVERIFY2(button->isEnabled(), qPrintable(name + u" is disabled"_s));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Puts a choice into the page's boxes as a person would: the kind, then the file through its
// dialog, then the rest.
void fill(QWidget* page, ScriptedDialogs& dialogs, const office::ImportChoice& c)
{
    // Boxes are set by the data of an entry, not by its position, so their order may change. A
    // value the box does not hold gives index -1, which leaves the box with nothing chosen.
    auto choose = [&](QComboBox* box, int data) { box->setCurrentIndex(box->findData(data)); };
    choose(control<QComboBox>(page, u"importKind"_s), int(c.kind));
    // The answer has to be in place before the click, as the scripted dialog opens during it. Old
    // tables are picked as a folder, the other kinds as a single file.
    if (c.kind == office::ImportKind::OldTables)
        dialogs.folder = c.file;
    else
        dialogs.openedFile = c.file;
    click(page, u"chooseImportFile"_s);
    if (!c.pictureFolder.isEmpty()) {
        // The same field may have answered for the old tables a moment ago. It can be overwritten
        // now because that dialog has already been through.
        dialogs.folder = c.pictureFolder;
        click(page, u"choosePictureFolder"_s);
    }
    choose(control<QComboBox>(page, u"encoding"_s), int(c.encoding));
    choose(control<QComboBox>(page, u"delimiter"_s), int(c.delimiter));
    choose(control<QComboBox>(page, u"codePage"_s), c.codePage);
    control<QSpinBox>(page, u"ticket"_s)->setValue(c.ticket);
    // The ticks are set to false as well as to true, so a second fill on the same page leaves none
    // over from the first.
    control<QCheckBox>(page, u"append"_s)->setChecked(c.append);
    control<QCheckBox>(page, u"asIs"_s)->setChecked(c.asIs);
    control<QCheckBox>(page, u"skipUnfit"_s)->setChecked(c.skipUnfit);
}

// Gives a stored value and a previewed value one comparable form. Null gets a mark of its own and
// so differs from an empty string; bytes become their SHA-256 in hex, which keeps a failed
// comparison of pictures short enough to read.
QString text(const QVariant& value)
{
    if (value.isNull())
        return u"<null>"_s;
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(QCryptographicHash::hash(value.toByteArray(), QCryptographicHash::Sha256).toHex());
    return value.toString();
}

// The rows of `table` after the key `after`, in key order: the columns named, a picture's key
// replaced by its bytes.
QList<QStringList> storedRows(const QSqlDatabase& database, const QString& table, const QStringList& columns,
                              qint64 after)
{
    QStringList selected;
    // The table is aliased t and the pictures p, since both have an "ID" column. A picture is
    // selected as its bytes because the key it is stored under says nothing about its content.
    for (const QString& column : columns)
        selected.append(column == u"PictureID"_s ? u"p.\"Bytes\""_s : u"t.\"%1\""_s.arg(column));
    QSqlQuery q(database);
    // A left join keeps the rows that have no picture; their bytes come back as null. An inner
    // join would drop them and make the row counts differ.
    const QString join = columns.contains(u"PictureID"_s)
                             ? u" LEFT JOIN \"TicketPictures\" p ON p.\"ID\" = t.\"PictureID\""_s
                             : QString();
    // The first arg() call fills %1 to %3 in one pass, which leaves %4 as the lowest place marker
    // for the key in the second call. Ordering by "ID" makes row r here comparable with row r of
    // the preview.
    if (!q.exec(u"SELECT %1 FROM \"%2\" t%3 WHERE t.\"ID\" > %4 ORDER BY t.\"ID\""_s
                    .arg(selected.join(u", "_s), table, join)
                    .arg(after)))
        qFatal("cannot read %s", qPrintable(table));
    QList<QStringList> rows;
    while (q.next()) {
        QStringList fields;
        for (int c = 0; c < columns.size(); ++c)
            fields.append(text(q.value(c)));
        rows.append(fields);
    }
    return rows;
}

// An empty table has no MAX, so COALESCE turns the null into 0. With 0 as the lower bound,
// storedRows() then returns each row whose key is positive.
qint64 highestKey(const TempDatabase& database, const QString& table)
{
    return database.exec(u"SELECT COALESCE(MAX(\"ID\"), 0) FROM \"%1\""_s.arg(table)).value(0).toLongLong();
}

// A message names the database it refers to; each side's own is written the same here.
QStringList sameDatabase(QStringList lines, TempDatabase& database)
{
    const QString description = database.session().connection(u"GAI"_s).description.translated();
    for (QString& line : lines)
        line.replace(description, u"<database>"_s);
    return lines;
}

// Where gai-admin names one of its options, the page names the box of that choice, as the person
// sees it: with the names swapped the words are the same.
QStringList asOptions(QStringList lines, QWidget* page)
{
    // Pairs a box's object name with the option that stands for the same choice. The words of the
    // box are read from the page itself, so a new caption needs no change here.
    const QList<std::pair<QString, QString>> choices{
        {u"append"_s, u"--append"_s}, {u"asIs"_s, u"--as-is"_s}, {u"skipUnfit"_s, u"--skip-unfit"_s}};
    for (QString& line : lines) {
        for (const auto& [box, option] : choices) {
            // Tested before the replacement below puts this very option into the line; the other
            // way round, each correctly worded line would raise the warning too.
            if (line.contains(option))
                qWarning("the page names an option of gai-admin: %s", qPrintable(line));
            // Only the caption within its «» quotes is replaced, so the same words elsewhere in a
            // sentence stay as they are.
            line.replace(u"«%1»"_s.arg(control<QCheckBox>(page, box)->text()), option);
        }
    }
    return lines;
}

QStringList fileLines(const QString& path)
{
    // A file that cannot be opened gives an empty list, the same as an empty file does. The caller
    // takes either to mean that no problems were listed.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    // A closing line break leaves one empty piece after the split: "a\nb\n" becomes "a", "b" and
    // "", and the last is dropped. Empty lines further up are kept.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// An office's file loaded from the desk's files page and the same file through gai-admin: the same
// database afterwards, the same problems, and nothing written by the check or by a cancel.
class TestOfficeImport : public QObject {
    Q_OBJECT

private slots:
    // Without a delay the progress window is there even for short work. The cancel test depends on
    // it, as it presses cancel only in a visible window.
    void initTestCase() { office::ProgressWindow::setShownAfter(0); }
    void init() { failOnUnexpectedWarnings(); }

    void windowAndCommandAgree_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : importcases::names())
            QTest::newRow(qPrintable(name)) << name;
    }
    void windowAndCommandAgree()
    {
        QFETCH(QString, name);
        QTemporaryDir files;
        const importcases::Case c = importcases::make(name, files.path());
        TempDatabase byWindow;
        TempDatabase byAdmin;
        // Both databases get the same statements, so they start equal. The comparison below proves
        // it; otherwise a difference found after the import could have been there from the start.
        for (const QString& statement : c.before) {
            byWindow.exec(statement);
            byAdmin.exec(statement);
        }

        const databasedump::Dump before = dump(byWindow.secondConnection());
        QCOMPARE(dump(byAdmin.secondConnection()), before);

        QStringList arguments = c.admin;
        const QString problemsFile = files.filePath(u"problems.txt"_s);
        if (c.admin.constFirst() != u"import-tables"_s)
            arguments << u"--problems"_s << problemsFile;
        const AdminRun admin = runAdmin(byAdmin.folder(), arguments);
        const bool refused = admin.status != admin::kOk;
        // Whether a case is to be refused is read from its name. A new case that should fail must
        // have "refused", "not empty" or "taken" in its name, and one that should go in must have
        // none of them.
        QCOMPARE(refused, name.contains(u"refused"_s) || name.contains(u"not empty"_s) || name.contains(u"taken"_s));

        ScriptedMessageBoxes boxes;
        ScriptedDialogs dialogs;
        office::OfficeWindow window(byWindow.session(), byWindow.folder(), administrator());
        office::ImportPage* page = window.files()->importPage();
        fill(page, dialogs, c.choice);
        QAbstractItemModelTester problemsTester(page->preview()->problemsGrid()->model(),
                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Taken before anything is imported. A case may start with rows in its tables, and these
        // keys are what later separates the imported rows from the older ones.
        QMap<QString, qint64> highest;
        for (const QString& table : before.keys())
            highest.insert(table, highestKey(byWindow, table));

        click(page, u"checkImport"_s);
        QCOMPARE(dump(byWindow.secondConnection()), before);
        QCOMPARE(control<QPushButton>(page, u"confirmImport"_s)->isEnabled(), !refused);
        if (refused) {
            const QStringList problems = page->preview()->problems()->problems().lines();
            // gai-admin lists the problems in its file; a reason alone (and the old tables, which
            // take no such file) it tells on its error output.
            QStringList commandSaid = fileLines(problemsFile);
            // With nothing in the problems file, the error output is the one message. Its program
            // prefix is cut off, because the page shows the bare reason.
            if (commandSaid.isEmpty())
                commandSaid = QStringList{admin.err.trimmed().remove(u"gai-admin: "_s)};
            commandSaid = sameDatabase(commandSaid, byAdmin);
            if (problems.isEmpty()) {
                // Refused for what the database holds: the reason alone, in the same words.
                QCOMPARE(commandSaid.size(), 1);
                QCOMPARE(asOptions(sameDatabase({page->preview()->summary()->text()}, byWindow), page),
                         QStringList{u"Файл не может быть загружен: "_s + commandSaid.constFirst()});
            } else {
                QCOMPARE(asOptions(sameDatabase(problems, byWindow), page), commandSaid);
                QCOMPARE(page->preview()->problemsGrid()->model()->rowCount(), problems.size());
            }
            // The command must have left its database alone as well, and the page tells a refusal
            // in its preview, not in a message box.
            QCOMPARE(dump(byAdmin.secondConnection()), before);
            QCOMPARE(boxes.shown, QStringList());
            return;
        }
        QVERIFY2(admin.err.isEmpty(), qPrintable(admin.err));
        // Kept from before the confirm, so the rows the person was shown can be held against the
        // tables afterwards.
        const core::ImportPreview preview = page->lastPreview();
        QVERIFY(!preview.tables().isEmpty());

        click(page, u"confirmImport"_s);
        QCOMPARE(boxes.shown, QStringList());
        const databasedump::Dump after = dump(byWindow.secondConnection());
        QCOMPARE(after, dump(byAdmin.secondConnection()));
        QVERIFY(after != before);
        QVERIFY2(page->preview()->summary()->text().startsWith(u"Загружено"_s),
                 qPrintable(page->preview()->summary()->text()));

        // What the check showed is what went in: as many rows, the first of them as stored.
        for (const core::ImportPreview::Table& table : preview.tables()) {
            const QList<QStringList> stored =
                storedRows(byWindow.secondConnection(), table.name, table.columns, highest.value(table.name));
            QCOMPARE(table.count, stored.size());
            // The preview is cut at kRowsKept while its count is not: with a limit of 20, a table
            // of 40 rows shows 20 and counts 40, and one of 5 rows shows all 5.
            QCOMPARE(table.rows.size(), std::min<qsizetype>(stored.size(), core::ImportPreview::kRowsKept));
            // The index is -1 for a table without this column, and the password branch below is
            // then skipped.
            const qsizetype password = table.columns.indexOf(u"PassU"_s);
            for (qsizetype r = 0; r < table.rows.size(); ++r) {
                QStringList shown;
                for (const QVariant& value : table.rows.at(r))
                    shown.append(text(value));
                QStringList expected = stored.at(r);
                if (password >= 0) {
                    // A preview holds no password, the table only its hash.
                    QCOMPARE(shown.at(password), u"<null>"_s);
                    QVERIFY(db::passwords::isHash(expected.at(password)));
                    // Once both sides have been checked on their own, the hash is replaced by the
                    // same mark, so the rest of the row can be compared in one go.
                    expected[password] = u"<null>"_s;
                }
                QCOMPARE(shown, expected);
            }
        }
        // That a value looks like a hash does not show which password it was made from. One known
        // user is therefore verified against the plain password, which here has a blank and
        // Cyrillic letters.
        if (c.choice.kind == office::ImportKind::UsersCsv) {
            const QString stored =
                byWindow.exec(u"SELECT \"PassU\" FROM \"UsersU\" WHERE \"NameU\" = 'sidorova'"_s).value(0);
            QVERIFY(db::passwords::verify(stored, u"третий пароль"_s));
        }
    }

    // The check shows its rows as the grid will: a tab per table with its count, a picture as its
    // format and size, no password at all.
    void checkShowsTheFirstRows()
    {
        QTemporaryDir files;
        TempDatabase database;
        ScriptedMessageBoxes boxes;
        ScriptedDialogs dialogs;
        office::OfficeWindow window(database.session(), database.folder(), administrator());
        office::ImportPage* page = window.files()->importPage();

        fill(page, dialogs, importcases::make(u"tickets CSV with pictures"_s, files.path()).choice);
        click(page, u"checkImport"_s);
        QTableWidget* rows = page->preview()->rowsOf(u"TicketQuestions"_s);
        QVERIFY(rows);
        QCOMPARE(rows->rowCount(), core::ImportPreview::kRowsKept);
        QCOMPARE(page->preview()->tabs()->tabText(0), u"Вопросы билетов: 40 (первые 20)"_s);
        // indexOf() gives -1 when the column is absent, so the check that follows also stops the
        // loop from asking for items in a column that does not exist.
        const int picture = int(page->lastPreview().tables().constFirst().columns.indexOf(u"PictureID"_s));
        QVERIFY(picture > 0);
        int withPicture = 0;
        for (int r = 0; r < rows->rowCount(); ++r) {
            if (rows->item(r, picture)->icon().isNull())
                continue;
            ++withPicture;
            QVERIFY2(rows->item(r, picture)->text().contains(u"604 × 225"_s),
                     qPrintable(rows->item(r, picture)->text()));
        }
        // Rows without an icon are skipped above, so without this count the loop would pass even
        // if no picture were shown at all.
        QVERIFY(withPicture > 0);
        QCOMPARE(page->readingLabel()->text(), u"прочитан как UTF-8, разделитель «;»"_s);

        // The same page is filled again with another kind, so this part also shows that a second
        // check replaces the tables of the first.
        fill(page, dialogs, importcases::make(u"users CSV"_s, files.path()).choice);
        click(page, u"checkImport"_s);
        rows = page->preview()->rowsOf(u"UsersU"_s);
        QVERIFY(rows);
        QCOMPARE(rows->item(0, 0)->text(), u"ivanov"_s);
        for (int r = 0; r < rows->rowCount(); ++r)
            QCOMPARE(rows->item(r, 1)->text(), u"хеш пароля"_s);
        QCOMPARE(boxes.shown, QStringList());
    }

    // The encoding and the delimiter the file is read with: shown as detected, and as chosen.
    void readingIsShownAndChosen_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("delimiter");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<bool>("goesIn");
        using formats::csv::Encoding;
        // A delimiter of 0 leaves it to be detected. The file is in Windows-1251 with commas, so
        // the first two rows read it properly and go in. The other three force a wrong encoding or
        // delimiter: the label still names what was chosen, but problems are listed and the
        // confirm button stays disabled.
        QTest::newRow("detected") << int(Encoding::Detect) << 0 << u"Windows-1251, разделитель «,»"_s << true;
        QTest::newRow("Windows-1251 chosen")
            << int(Encoding::Windows1251) << 0 << u"Windows-1251, разделитель «,»"_s << true;
        QTest::newRow("UTF-8 chosen") << int(Encoding::Utf8) << 0 << u"UTF-8, разделитель «,»"_s << false;
        QTest::newRow("semicolon chosen")
            << int(Encoding::Detect) << int(';') << u"Windows-1251, разделитель «;»"_s << false;
        QTest::newRow("tab chosen") << int(Encoding::Detect) << int('\t') << u"Windows-1251, разделитель табуляция"_s
                                    << false;
    }
    void readingIsShownAndChosen()
    {
        QFETCH(int, encoding);
        QFETCH(int, delimiter);
        QFETCH(QString, reading);
        QFETCH(bool, goesIn);
        QTemporaryDir files;
        TempDatabase database;
        ScriptedMessageBoxes boxes;
        ScriptedDialogs dialogs;
        office::OfficeWindow window(database.session(), database.folder(), administrator());
        office::ImportPage* page = window.files()->importPage();
        office::ImportChoice choice =
            importcases::make(u"questions CSV, Windows-1251 and commas"_s, files.path()).choice;
        choice.encoding = formats::csv::Encoding(encoding);
        choice.delimiter = char(delimiter);
        fill(page, dialogs, choice);
        click(page, u"checkImport"_s);
        QCOMPARE(page->readingLabel()->text(), u"прочитан как "_s + reading);
        QCOMPARE(control<QPushButton>(page, u"confirmImport"_s)->isEnabled(), goesIn);
        QCOMPARE(page->preview()->problems()->problems().isEmpty(), goesIn);
        if (goesIn)
            QCOMPARE(page->lastPreview().tables().constFirst().rows.constFirst().constFirst().toString(),
                     u"Вопрос №1: можно ли «так»?"_s);
        // Another choice drops the check: what goes in is what was looked at.
        control<QComboBox>(page, u"delimiter"_s)->setCurrentIndex(delimiter == ',' ? 1 : 2);
        QVERIFY(!control<QPushButton>(page, u"confirmImport"_s)->isEnabled());
        QCOMPARE(page->readingLabel()->text(), QString());
    }

    // "Отмена" in the middle of the writing: the transaction goes, nothing stays; the same file
    // goes in afterwards once checked again.
    void cancelInTheMiddleWritesNothing_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : importcases::longCases())
            QTest::newRow(qPrintable(name)) << name;
    }
    void cancelInTheMiddleWritesNothing()
    {
        QFETCH(QString, name);
        QTemporaryDir files;
        const importcases::Case c = importcases::make(name, files.path());
        TempDatabase database;
        ScriptedMessageBoxes boxes;
        ScriptedDialogs dialogs;
        office::OfficeWindow window(database.session(), database.folder(), administrator());
        office::ImportPage* page = window.files()->importPage();
        fill(page, dialogs, c.choice);
        click(page, u"checkImport"_s);
        // Remembered for the end of the test, where the stored rows of this table are counted. The
        // preview it comes from belongs to the check before the cancel.
        const core::ImportPreview::Table last = page->lastPreview().tables().constLast();
        const databasedump::Dump before = dump(database.secondConnection());

        // -1 means not cancelled yet. It also makes the poller act once only, however often it
        // fires afterwards.
        int cancelledAt = -1;
        int total = 0;
        // The click on confirm returns only when the import is over, so the cancel has to come
        // from inside it. A timer with interval 0 fires whenever events are processed, which
        // includes those handled while the progress window is up.
        QTimer poller;
        poller.setInterval(0);
        connect(&poller, &QTimer::timeout, this, [&] {
            auto* progress = page->findChild<QProgressDialog*>(u"progressWindow"_s);
            // Waits for the writing step, as an earlier step would have nothing to undo, and then
            // for its half. With a maximum of 40, a value of 19 gives 38 < 40 and waits, while 20
            // gives 40 and cancels.
            if (cancelledAt >= 0 || !progress || !progress->isVisible() ||
                progress->accessibleDescription() != c.writingStep || progress->value() * 2 < progress->maximum())
                return;
            cancelledAt = progress->value();
            total = progress->maximum();
            progress->cancel();
        });
        poller.start();
        click(page, u"confirmImport"_s);
        poller.stop();
        // If the poller never met its moment, cancelledAt is still -1 and the test fails here. A
        // value equal to the total would mean that the cancel came after the last step.
        QVERIFY2(cancelledAt > 0 && cancelledAt < total, qPrintable(u"%1 of %2"_s.arg(cancelledAt).arg(total)));
        QCOMPARE(dump(database.secondConnection()), before);
        QCOMPARE(page->preview()->summary()->text(), u"Загрузка отменена; ничего не записано."_s);
        QVERIFY(!control<QPushButton>(page, u"confirmImport"_s)->isEnabled());

        click(page, u"checkImport"_s);
        click(page, u"confirmImport"_s);
        QCOMPARE(boxes.shown, QStringList());
        // The case's preparing statements are not run in this test, so the size of the whole table
        // can be compared with the count from the preview. Rows left over from the cancelled run
        // would make it larger.
        QCOMPARE(qint64(dump(database.secondConnection()).value(last.name).size()), last.count);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below it
// for the test to link.
GAI_OFFICE_TEST_MAIN(TestOfficeImport)
#include "tst_officeimport.moc"
