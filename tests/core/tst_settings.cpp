// gai.conf: one reader splits the file into sections, kept once per folder for the process, and
// hands each section to its owner (the engine's alias section, the office's [EXAM] and
// [PROTOCOLS]).
#include "DatasetHelpers.h"
#include "Files.h"
#include "core/OfficeSettings.h"
#include "db/EngineConfig.h"
#include "db/Errors.h"
#include "db/Settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using testhelpers::errorOf;

namespace {

// The sections and entries as "[NAME]@line key=value@line ...", one section a line.
QStringList layout(const db::SettingsFile& file)
{
    QStringList lines;
    for (const db::SettingsFile::Section& section : file.sections()) {
        QString line = u"[%1]@%2"_s.arg(section.name).arg(section.line);
        for (const db::SettingsFile::Entry& entry : section.entries)
            line += u" %1=%2@%3"_s.arg(entry.key, entry.value).arg(entry.line);
        lines.append(line);
    }
    return lines;
}

} // namespace

// Each test writes gai.conf into its own temporary folder and reads it as plain sections, as
// engine settings or as office settings. All three ways draw on the same remembered file, so a
// test that rewrites gai.conf sees the new text only after db::forgetSettings().
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test method and each data row, so none starts with files
    // remembered from an earlier one.
    void init() { db::forgetSettings(); }

    void readsSectionsWithTheirLines()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(u"gai.conf"_s), "\xEF\xBB\xBF; the office\r\n[GAI]\r\n  driver = PostgreSQL \r\n"
                                               "# where\r\nHost=db=1\r\n\r\n[ exam ]\r\nMODE=\r\n[gai]\r\n");
        const db::SettingsFile file = db::readSettings(dir.path());
        QVERIFY(file.exists());
        QCOMPARE(file.path(), dir.filePath(u"gai.conf"_s));
        // Blanks around names, keys and values are dropped, but their case stays as written. An
        // entry splits at its first equals sign, so Host=db=1 gives the value "db=1". The
        // repeated, empty [gai] stays a section of its own.
        QCOMPARE(layout(file),
                 (QStringList{u"[GAI]@2 driver=PostgreSQL@3 Host=db=1@5"_s, u"[exam]@7 MODE=@8"_s, u"[gai]@9"_s}));
        // Lookup by name ignores case, so "Gai" finds both [GAI] and [gai].
        QCOMPARE(file.sectionsNamed(u"Gai"_s).size(), 2);
        QCOMPARE(file.sectionsNamed(u"PROTOCOLS"_s).size(), 0);
    }

    // The README's own examples put a comment after a value.
    void commentAfterAValueIsNotPartOfIt()
    {
        QTemporaryDir dir;
        // A semicolon starts a comment only after a blank or a tab: PORT keeps "5432", while
        // SERVICE keeps "a;b" whole. MODE is left with an empty value, which is still an entry.
        writeFile(dir.filePath(u"gai.conf"_s), "[GAI]\nDRIVER=POSTGRESQL ; the server\nPORT=5432\t; the default\n"
                                               "SERVICE=a;b\n[EXAM]\nMODE= ; nothing but a comment\n");
        QCOMPARE(layout(db::readSettings(dir.path())),
                 (QStringList{u"[GAI]@1 DRIVER=POSTGRESQL@2 PORT=5432@3 SERVICE=a;b@4"_s, u"[EXAM]@5 MODE=@6"_s}));
        const db::EngineConfig config = db::readEngineConfig(dir.path(), u"GAI"_s);
        QCOMPARE(config.driver, db::EngineConfig::Driver::Postgres);
        QCOMPARE(config.port, 5432);
        QCOMPARE(config.service, u"a;b"_s);
    }

    void noFileIsNoSettings()
    {
        QTemporaryDir dir;
        const db::SettingsFile file = db::readSettings(dir.path());
        QVERIFY(!file.exists());
        QVERIFY(file.sections().isEmpty());
        // Without a file both owners fall back to their defaults instead of reporting an error.
        QCOMPARE(db::readEngineConfig(dir.path(), u"GAI"_s).driver, db::EngineConfig::Driver::Embedded);
        QCOMPARE(core::readOfficeSettings(dir.path()).examMode, core::ExamMode::All);
    }

    // A line that is no setting damages the file for every owner alike, with the same message.
    void formErrorsAreEveryOwnersAlike_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error"); // after "<file>, "
        QTest::newRow("not a setting, in another owner's section")
            << QByteArray("[EXAM]\nMODE=ALL\n[GAI]\nDRIVER=PARADOX\n[PROTOCOLS]\nFOLDER p\n")
            << u"line 6: expected KEY=VALUE, a [section] or a comment, found \"FOLDER p\""_s;
        // An empty key is refused, although an empty value such as MODE= is accepted.
        QTest::newRow("no key") << QByteArray("[EXAM]\n=TICKETS\n")
                                << u"line 2: expected KEY=VALUE, a [section] or a comment, found \"=TICKETS\""_s;
        QTest::newRow("setting before a section")
            << QByteArray("MODE=TICKETS\n[EXAM]\n") << u"line 1: a setting before the first [section]"_s;
        QTest::newRow("broken header") << QByteArray("[EXAM]\nMODE=ALL\n[PROTOCOLS\n")
                                       << u"line 3: a section header is written [NAME]"_s;
        QTest::newRow("empty header") << QByteArray("[]\n") << u"line 1: a section header is written [NAME]"_s;
        QTest::newRow("not UTF-8") << QByteArray("[PROTOCOLS]\nFOLDER=\xCF\xF0\xEE\xF2\xEE\xEA\xEE\xEB\xFB\n")
                                   << u"line 2: the line is not UTF-8 text"_s;
    }
    void formErrorsAreEveryOwnersAlike()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QTemporaryDir dir;
        writeFile(dir.filePath(u"gai.conf"_s), content);
        // The folder's name is known only at run time, so the path is put in front here, with the
        // platform's own separators as in the message.
        const QString expected = QDir::toNativeSeparators(dir.filePath(u"gai.conf"_s)) + u", "_s + error;
        QCOMPARE(errorOf([&] { db::readSettings(dir.path()); }), expected);
        QCOMPARE(errorOf([&] { db::readEngineConfig(dir.path(), u"GAI"_s); }), expected);
        QCOMPARE(errorOf([&] { core::readOfficeSettings(dir.path()); }), expected);
    }

    // A section's own mistakes are its owner's: the others read their sections as ever.
    void sectionErrorsAreTheirOwners()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(u"gai.conf"_s), "[EXAM]\nMODE=SOMETIMES\n[GAI]\nDRIVER=PARADOX\nLOCK_TIMEOUT=2\n");
        QCOMPARE(db::readEngineConfig(dir.path(), u"GAI"_s).lockTimeoutSeconds, 2);
        QCOMPARE(errorOf([&] { core::readOfficeSettings(dir.path()); }),
                 QDir::toNativeSeparators(dir.filePath(u"gai.conf"_s)) +
                     u", line 2: unknown exam mode \"SOMETIMES\" (known: ALL, TICKETS)"_s);

        writeFile(dir.filePath(u"gai.conf"_s), "[PROTOCOLS]\nFOLDER=out\n[GAI]\nDRIVER=ORACLE\n");
        // Without this the reads below would still get the first text, with its unknown exam mode.
        db::forgetSettings();
        // A relative FOLDER is resolved against the folder that holds gai.conf, not the working
        // directory.
        QCOMPARE(core::readOfficeSettings(dir.path()).protocolFolder, QDir(dir.path()).filePath(u"out"_s));
        QCOMPARE(errorOf([&] { db::readEngineConfig(dir.path(), u"GAI"_s); }),
                 QDir::toNativeSeparators(dir.filePath(u"gai.conf"_s)) +
                     u", line 4: unknown driver ORACLE (known: PARADOX, POSTGRESQL)"_s);
    }

    // Read once per folder and process: a change shows only once the files read are forgotten
    // (a program started anew), and each folder keeps its own file.
    void readOncePerFolder()
    {
        QTemporaryDir one;
        QTemporaryDir two;
        writeFile(one.filePath(u"gai.conf"_s), "[EXAM]\nMODE=TICKETS\n");
        QCOMPARE(core::readOfficeSettings(one.path()).examMode, core::ExamMode::Tickets);
        // The second folder has no file yet, and this read makes that absence the remembered
        // answer.
        QCOMPARE(core::readOfficeSettings(two.path()).examMode, core::ExamMode::All);

        // The new modes are the reverse of the remembered ones, so a stale answer and a fresh one
        // cannot be confused.
        writeFile(one.filePath(u"gai.conf"_s), "[EXAM]\nMODE=ALL\n");
        writeFile(two.filePath(u"gai.conf"_s), "[EXAM]\nMODE=TICKETS\n");
        QCOMPARE(core::readOfficeSettings(one.path()).examMode, core::ExamMode::Tickets);
        // The trailing slash must lead to the same remembered folder; taken as a new one, it would
        // read the file just written and give Tickets.
        QCOMPARE(core::readOfficeSettings(two.path() + u"/"_s).examMode, core::ExamMode::All);
        QCOMPARE(db::readSettings(one.path()).sections().constFirst().entries.constFirst().value, u"TICKETS"_s);

        db::forgetSettings();
        QCOMPARE(core::readOfficeSettings(one.path()).examMode, core::ExamMode::All);
        QCOMPARE(core::readOfficeSettings(two.path()).examMode, core::ExamMode::Tickets);
    }

    // A damaged file is reported at every use, not only at the first, and a repaired one only
    // counts once read anew.
    void damagedFileIsReportedAtEveryUse()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(u"gai.conf"_s), "[EXAM\n");
        const QString expected =
            QDir::toNativeSeparators(dir.filePath(u"gai.conf"_s)) + u", line 1: a section header is written [NAME]"_s;
        QCOMPARE(errorOf([&] { db::readSettings(dir.path()); }), expected);
        writeFile(dir.filePath(u"gai.conf"_s), "[EXAM]\n");
        // The file on disk is sound by now, yet the remembered failure is raised again with the
        // same text, for the office's reader too.
        QCOMPARE(errorOf([&] { db::readSettings(dir.path()); }), expected);
        QCOMPARE(errorOf([&] { core::readOfficeSettings(dir.path()); }), expected);
        db::forgetSettings();
        // A header with no entries under it still counts as one section.
        QCOMPARE(db::readSettings(dir.path()).sections().size(), 1);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
