/*
 * Exports the same data twice, once by clicking through the export box of an office window and
 * once by running the admin command, then compares the two target folders as maps from path to
 * bytes. One database is filled by admin imports before the first test and shared by all of them.
 * Each test builds its own window, message boxes and file dialog, and the dialog's answer must be
 * set before the export button is clicked. The cancelling test acts from a timer, since its own
 * code waits inside the click.
 */
#include "AdminRun.h"
#include "ImportCases.h"
#include "OfficeHarness.h"
#include "Warnings.h"
#include "core/OfficeRights.h"
#include "office/ExportBox.h"
#include "office/FilesPage.h"
#include "office/OfficeWindow.h"
#include "office/ProgressWindow.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using Kind = office::ExportBox::Kind;

// Lets QTest::addColumn and QFETCH carry a Kind inside a QVariant; the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(office::ExportBox::Kind)

namespace {

// Every file under `folder` by its path there, with its bytes.
QMap<QString, QByteArray> filesIn(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // QVERIFY expands to a bare return and cannot be used in a function that returns a value,
        // so an unreadable file ends the whole run.
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        // Keys are relative, so the same file under two different temporary folders gets the same
        // key.
        files.insert(QDir(folder).relativeFilePath(path), f.readAll());
    }
    return files;
}

// A database holding a ticket bank with pictures, 2000 questions and 40 users, loaded by gai-admin.
void fill(const TempDatabase& database, const QString& folder)
{
    for (const QString& name :
         {u"tickets CSV with pictures"_s, u"questions CSV, Windows-1251 and commas"_s, u"users CSV"_s}) {
        // A folder for each case keeps the files of one import apart from those of the next.
        const QString place = QDir(folder).filePath(name);
        QDir().mkpath(place);
        const AdminRun r = runAdmin(database.folder(), importcases::make(name, place).admin);
        if (r.status != admin::kOk)
            qFatal("%s", qPrintable(r.err));
    }
}

void choose(QWidget* box, const QString& name, int data)
{
    auto* combo = box->findChild<QComboBox*>(name);
    // Selects by item data, not by position or wording. findData gives -1 for a value the box does
    // not offer, which leaves nothing selected.
    combo->setCurrentIndex(combo->findData(data));
}

} // namespace

// What the desk writes out is what gai-admin writes from the same database, byte for byte, the
// pictures of the ticket bank included; a cancelled export leaves no file.
class TestOfficeExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The cancelling test waits for a visible progress window, so showing it must not be
        // delayed.
        office::ProgressWindow::setShownAfter(0);
        m_database = std::make_unique<TempDatabase>();
        fill(*m_database, m_sources.path());
    }
    void cleanupTestCase() { m_database.reset(); }
    void init() { failOnUnexpectedWarnings(); }

    void windowAndCommandWriteTheSameFiles_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("delimiter");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("said");
        // The expected text stops before the number of pictures, so that number is not compared.
        QTest::newRow("tickets as CSV with pictures")
            << Kind::TicketsCsv << int(';') << QStringList{u"export-tickets"_s, u"билеты.csv"_s}
            << u"выгружены вопросы билетов: 40, билетов — 2, с рисунком — "_s;
        QTest::newRow("tickets as Moodle XML")
            << Kind::TicketsMoodle << int(';') << QStringList{u"export-tickets"_s, u"билеты.xml"_s}
            << u"выгружены вопросы билетов: 40, билетов — 2"_s;
        // The command takes the word "tab" where the window's box holds the character code, 9. The
        // thousands in the message are split by a no-break space; a plain one would not match.
        QTest::newRow("questions as CSV with tabs")
            << Kind::QuestionsCsv << int('\t')
            << QStringList{u"export-questions"_s, u"вопросы.csv"_s, u"--delimiter"_s, u"tab"_s}
            << u"выгружены вопросы: 2\u00A0000. Вопросы банка билетов (40) в этот файл не входят"_s;
        QTest::newRow("questions as Moodle XML")
            << Kind::QuestionsMoodle << int(';') << QStringList{u"export-questions"_s, u"вопросы.xml"_s}
            << u"выгружены вопросы: 2\u00A0000."_s;
        QTest::newRow("users as CSV with commas")
            << Kind::UsersCsv << int(',')
            << QStringList{u"export-users"_s, u"пользователи.csv"_s, u"--delimiter"_s, u","_s}
            << u"выгружены пользователи: 40, без паролей."_s;
    }
    void windowAndCommandWriteTheSameFiles()
    {
        QFETCH(Kind, kind);
        QFETCH(int, delimiter);
        QFETCH(QStringList, command);
        QFETCH(QString, said);
        QTemporaryDir byWindow;
        QTemporaryDir byAdmin;
        ScriptedMessageBoxes boxes;
        ScriptedDialogs dialogs;
        office::OfficeWindow window(m_database->session(), m_database->folder(),
                                    {u"admin"_s, u"1"_s, core::officerights::areasOf(u"1"_s)});
        office::ExportBox* box = window.files()->exportBox();
        choose(box, u"exportKind"_s, int(kind));
        choose(box, u"exportDelimiter"_s, delimiter);
        dialogs.file = byWindow.filePath(command.at(1));
        QTest::mouseClick(box->findChild<QPushButton*>(u"exportFile"_s), Qt::LeftButton);
        // Compared while command still holds the bare file name; the full path replaces it further
        // down.
        QCOMPARE(dialogs.suggested, QStringList{command.at(1)});
        // Must precede constFirst(), which needs a list that is not empty.
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY2(
            boxes.shown.constFirst().startsWith(u"message: В файл %1 "_s.arg(QDir::toNativeSeparators(dialogs.file))),
            qPrintable(boxes.shown.constFirst()));
        QVERIFY2(boxes.shown.constFirst().contains(said), qPrintable(boxes.shown.constFirst()));

        command[1] = byAdmin.filePath(command.at(1));
        const AdminRun admin = runAdmin(m_database->folder(), command);
        QVERIFY2(admin.status == admin::kOk, qPrintable(admin.err));
        const QMap<QString, QByteArray> written = filesIn(byWindow.path());
        QCOMPARE(written, filesIn(byAdmin.path()));
        // Two folders both lacking pictures would compare equal, so the ticket CSV must also yield
        // more than one file.
        QCOMPARE(written.size() > 1, kind == Kind::TicketsCsv);
    }

    // "Отмена" halfway through: no file, and a word that none was written.
    void cancelledExportLeavesNoFile()
    {
        QTemporaryDir target;
        ScriptedMessageBoxes boxes;
        ScriptedDialogs dialogs;
        office::OfficeWindow window(m_database->session(), m_database->folder(),
                                    {u"admin"_s, u"1"_s, core::officerights::areasOf(u"1"_s)});
        office::ExportBox* box = window.files()->exportBox();
        choose(box, u"exportKind"_s, int(Kind::QuestionsCsv));
        dialogs.file = target.filePath(u"вопросы.csv"_s);
        bool cancelled = false;
        QTimer poller;
        // A zero interval fires whenever the event loop gets a turn, including those during the
        // export.
        poller.setInterval(0);
        connect(&poller, &QTimer::timeout, this, [&] {
            auto* progress = box->findChild<QProgressDialog*>(u"progressWindow"_s);
            // Halfway without division: with a maximum of 2000, the first value to pass is 1000.
            // The flag keeps later ticks from cancelling again.
            if (!cancelled && progress && progress->isVisible() && progress->value() * 2 >= progress->maximum()) {
                cancelled = true;
                progress->cancel();
            }
        });
        poller.start();
        QTest::mouseClick(box->findChild<QPushButton*>(u"exportFile"_s), Qt::LeftButton);
        poller.stop();
        QVERIFY(cancelled);
        QCOMPARE(boxes.shown, QStringList{u"message: Выгрузка отменена, файл не записан."_s});
        // The whole folder must be empty, so a leftover under another name fails too. The extra
        // parentheses keep the template's comma from splitting the macro's arguments.
        QCOMPARE(filesIn(target.path()), (QMap<QString, QByteArray>()));
    }

private:
    QTemporaryDir m_sources;
    std::unique_ptr<TempDatabase> m_database;
};

GAI_OFFICE_TEST_MAIN(TestOfficeExport)
#include "tst_officeexport.moc"
