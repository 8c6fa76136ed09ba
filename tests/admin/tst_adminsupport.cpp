/*
 * Checks core::hashPasswords() with several thread counts, and what admin::Progress writes to a
 * stream. Neither needs a database or a terminal: the passwords are made on the spot, the stream
 * writes into a string, and a flag tells Progress whether to act as on a terminal.
 */
#include "admin/Progress.h"
#include "core/PasswordHashing.h"
#include "db/Passwords.h"

#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

// The pieces the long-running commands share: hashing on every core, and the progress line.
class TestAdminSupport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { db::passwords::setStrength(db::passwords::Strength::Minimum); }

    void hashesKeepTheOrderOfThePasswords_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("count");
        QTest::newRow("one thread") << 1 << 7;
        QTest::newRow("more threads than passwords") << 8 << 3;
        QTest::newRow("every core") << 0 << 40;
        QTest::newRow("nothing to hash") << 4 << 0;
    }

    void hashesKeepTheOrderOfThePasswords()
    {
        QFETCH(int, threads);
        QFETCH(int, count);
        QStringList passwords;
        for (int i = 0; i < count; ++i)
            passwords.append(u"пароль-%1"_s.arg(i));
        // What the hashing tells of its progress, as a window's bar would see it.
        struct Recorder : core::Progress {
            QList<qint64> reported;
            void advanced(qint64 done) override { reported.append(done); }
        } recorder;
        const QStringList hashes = core::hashPasswords(passwords, recorder, threads);
        const QList<qint64>& reported = recorder.reported;
        QCOMPARE(hashes.size(), passwords.size());
        for (int i = 0; i < count; ++i) {
            QVERIFY2(hashes.at(i).startsWith(u"$argon2id$"_s), qPrintable(hashes.at(i)));
            QVERIFY(db::passwords::verify(hashes.at(i), passwords.at(i)));
            // Each password differs from its neighbour, so two hashes that changed places would be
            // caught.
            if (i > 0)
                QVERIFY(!db::passwords::verify(hashes.at(i), passwords.at(i - 1)));
        }
        // A report is due even with nothing to hash, and then its last value is 0. Values may
        // repeat but must not fall, however the threads finish.
        QVERIFY(!reported.isEmpty());
        QCOMPARE(reported.constLast(), qint64(count));
        QVERIFY(std::is_sorted(reported.begin(), reported.end()));
    }

    void progressIsShownOnlyOnATerminalAndOnlyAfterTheDelay()
    {
        QString text;
        QTextStream out(&text);
        {
            admin::Progress quiet(out, false);
            // With no delay left to wait for, the silence can only come from the flag.
            quiet.setDelay(0);
            quiet.begin(u"Hashing passwords"_s, 10);
            quiet.update(5);
            quiet.finish();
        }
        QCOMPARE(text, QString());

        admin::Progress progress(out, true);
        progress.begin(u"Rows read"_s, 10);
        progress.update(3); // within the first second: nothing yet
        QCOMPARE(text, QString());

        progress.setDelay(0);
        progress.begin(u"Rows read"_s, 10);
        progress.update(10);
        QCOMPARE(text, u"\rRows read: 10 of 10"_s);
        // The blanks cover exactly the line shown: "Rows read: 10 of 10" has 19 characters.
        progress.finish();
        // The line is cleared, so what follows starts on a clean line.
        QVERIFY(text.endsWith(u"\r"_s + QString(19, u' ') + u"\r"_s));
    }
};

QTEST_GUILESS_MAIN(TestAdminSupport)
#include "tst_adminsupport.moc"
