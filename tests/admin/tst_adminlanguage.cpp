// gai-admin in the language of its user's locale: CTest runs this twice, under C.UTF-8 and under
// ru_RU.UTF-8, and each case holds what both say. Counts take the plural form of their number in
// either language.
#include "AdminRun.h"
#include "TempDatabase.h"
#include "db/Passwords.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Tells which of the two expected texts applies. It looks at the locale of this process, so it
// says nothing about a child started with another environment.
bool russian()
{
    return QLocale::system().name().startsWith(u"ru"_s);
}

// Writes a question bank with the given number of rows, numbered from 1, and returns its path. The
// file lies in dir and goes with it, so dir has to outlive each use of the path.
QString writeBank(const QTemporaryDir& dir, int questions)
{
    QByteArray csv = "Question;Answer1;Answer2;Answer3;Answer4;RightAnswer\n";
    for (int i = 1; i <= questions; ++i)
        csv += "Вопрос " + QByteArray::number(i) + ";а;б;в;г;1\n";
    const QString path = dir.filePath(u"bank.csv"_s);
    QFile file(path);
    // A partial write ends the test too; otherwise the counts would be wrong for a reason hard to
    // see.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestAdminLanguage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        db::passwords::setStrength(db::passwords::Strength::Minimum);
        qInfo("Locale: %s", qPrintable(QLocale::system().name()));
    }

    // The numbers cover the three Russian forms: 1 and 21 take the first, 2 and 22 the second, 5
    // and 11 the third. The pair 11 and 21 shows that the last digit alone does not decide. The
    // Russian verb changes with the number as well, so it is part of the column.
    void countsTakeTheirPluralForm_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("1") << 1 << u"1 question"_s << u"Импортирован 1 вопрос"_s;
        QTest::newRow("2") << 2 << u"2 questions"_s << u"Импортированы 2 вопроса"_s;
        QTest::newRow("5") << 5 << u"5 questions"_s << u"Импортировано 5 вопросов"_s;
        QTest::newRow("11") << 11 << u"11 questions"_s << u"Импортировано 11 вопросов"_s;
        QTest::newRow("21") << 21 << u"21 questions"_s << u"Импортирован 21 вопрос"_s;
        QTest::newRow("22") << 22 << u"22 questions"_s << u"Импортированы 22 вопроса"_s;
    }

    void countsTakeTheirPluralForm()
    {
        QFETCH(int, count);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // Made anew in each row: the first import needs an empty table, and the second must find
        // exactly count questions in it.
        TempDatabase database;
        QTemporaryDir dir;
        const QString bank = writeBank(dir, count);
        const AdminRun imported = runAdmin(database.folder(), {u"import-questions"_s, bank});
        QCOMPARE(imported.status, admin::kOk);
        const QString into = QDir::toNativeSeparators(database.file());
        const QString from = QDir::toNativeSeparators(bank);
        // The fetched text named russian hides the function of that name, hence the leading
        // colons.
        QCOMPARE(imported.out, ::russian() ? u"%1 из %2 в %3.\n"_s.arg(russian, from, into)
                                           : u"Imported %1 from %2 into %3.\n"_s.arg(english, from, into));

        // The refusal that counts what the table holds already.
        const AdminRun refused = runAdmin(database.folder(), {u"import-questions"_s, bank});
        QCOMPARE(refused.status, admin::kFailed);
        const QString holds = english.section(u' ', 0, 1);
        // Leaves out the verb, which is word 0: "Импортирован 21 вопрос" gives "21 вопрос". The
        // English text has no verb, so its words 0 and 1 are taken.
        const QString held = russian.section(u' ', 1, 2);
        QCOMPARE(refused.err,
                 ::russian()
                     ? u"gai-admin: ничего не импортировано: в Questions в %1 уже есть %2; импортируйте в пустую "
                       "таблицу или добавьте их с --append\n"_s.arg(into, held)
                     : u"gai-admin: nothing was imported: Questions in %1 holds %2 already; import into an empty "
                       "table, or add them with --append\n"_s.arg(into, holds));
    }

    // What the database layer raises is worded in the same language, with its details.
    void databaseErrorsInTheSameLanguage()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(u"nowhere"_s);
        const AdminRun r = runAdmin(missing, {u"create-tables"_s});
        QCOMPARE(r.status, admin::kFailed);
        // The message shows the folder with a closing separator and in the platform's own style,
        // so the expected text is built the same way.
        const QString folder = QDir::toNativeSeparators(missing + u"/"_s);
        QCOMPARE(r.err, ::russian() ? u"gai-admin: Папка базы данных не существует: %1\n"_s.arg(folder)
                                    : u"gai-admin: The database folder does not exist: %1\n"_s.arg(folder));
    }

    void badArgumentsInTheSameLanguage()
    {
        const AdminRun r = runAdmin(QDir::tempPath(), {u"no-such-command"_s});
        QCOMPARE(r.status, admin::kBadArguments);
        QCOMPARE(r.err,
                 ::russian()
                     ? u"gai-admin: неизвестная команда no-such-command\nСписок команд: gai-admin --help.\n"_s
                     : u"gai-admin: unknown command no-such-command\nTry gai-admin --help for the commands.\n"_s);
    }

    // The program file itself takes the language from its environment, whatever this test's is.
    void theProgramFileFollowsItsLocale_data()
    {
        // These expected texts are fixed for each row and do not depend on russian(), because the
        // child gets its own locale.
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("usage");
        QTest::newRow("C") << u"C.UTF-8"_s << u"Usage: gai-admin [--folder FOLDER] COMMAND [ARGUMENTS]\n"_s;
        QTest::newRow("Russian") << u"ru_RU.UTF-8"_s
                                 << u"Использование: gai-admin [--folder ПАПКА] КОМАНДА [АРГУМЕНТЫ]\n"_s;
        QTest::newRow("English") << u"en_GB.UTF-8"_s << u"Usage: gai-admin [--folder FOLDER] COMMAND [ARGUMENTS]\n"_s;
    }

    void theProgramFileFollowsItsLocale()
    {
        QFETCH(QString, lang);
        QFETCH(QString, usage);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LANGUAGE can outrank the other variables when the language of messages is chosen, so an
        // inherited one would spoil the row. LC_ALL below overrides the single LC_ variables,
        // which can therefore stay as they are.
        environment.remove(u"LANGUAGE"_s);
        environment.insert(u"LANG"_s, lang);
        environment.insert(u"LC_ALL"_s, lang);
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(GAI_ADMIN_PROGRAM), {u"--help"_s});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        // Only the first line of the help is compared, which is enough to tell the language.
        QVERIFY2(out.startsWith(usage), qPrintable(out));
    }
};

// No GUI application is made, so this test needs no display.
QTEST_GUILESS_MAIN(TestAdminLanguage)
#include "tst_adminlanguage.moc"
