// Text read from the embedded engine: decoded exactly as Qt decodes UTF-8, whatever the bytes, and
// into the memory the target holds only when no copy of it is kept elsewhere.
#include "db/Utf8Text.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Runs db::assignUtf8 on well-formed and broken bytes and takes QString::fromUtf8 as the measure
// of the right answer. The remaining tests look at the target: whether it becomes null, and, by
// comparing data addresses, whether its memory was written in place or left to a copy that shares
// it.
class TestUtf8Text : public QObject {
    Q_OBJECT

private slots:
    void decodedAsQtDecodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Latin") << QByteArray("Stop sign, 2.5");
        QTest::newRow("Cyrillic") << u"Что означает знак «Стоп»? Ёжик"_s.toUtf8();
        // The first and last continuation bytes under the lowest and highest valid two-byte leads:
        // C2 80 is U+0080 and DF BF is U+07FF.
        QTest::newRow("two-byte edges") << QByteArray("\xC2\x80 \xC2\xBF \xDF\x80 \xDF\xBF");
        // The length is given because a QByteArray made from a bare literal would stop at the zero
        // byte.
        QTest::newRow("zero byte inside") << QByteArray("a\0b", 3);
        QTest::newRow("three bytes after two") << u"Штраф 500 € или ☺"_s.toUtf8();
        QTest::newRow("four bytes") << u"знак 😀 конец"_s.toUtf8();
        QTest::newRow("byte-order mark first") << QByteArray("\xEF\xBB\xBFтекст");
        QTest::newRow("overlong lead C0") << QByteArray("a\xC0\x80z");
        // Decoded naively, C1 BF would give U+007F, which must be written as one byte. The z ends
        // the hex escape; a letter from a to f would be read as part of it.
        QTest::newRow("overlong lead C1") << QByteArray("a\xC1\xBFz");
        QTest::newRow("continuation without lead") << QByteArray("a\x80z");
        QTest::newRow("lead without continuation") << QByteArray("\xD0z");
        QTest::newRow("lead cut off at the end") << QByteArray("текст\xD0");
        QTest::newRow("lead followed by a lead") << QByteArray("\xD0\xD0\x9F");
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80");
        QTest::newRow("beyond Unicode") << QByteArray("\xF5\x80\x80\x80");
        QTest::newRow("empty") << QByteArray("");
    }
    void decodedAsQtDecodes()
    {
        QFETCH(QByteArray, bytes);
        const QString expected = QString::fromUtf8(bytes);
        // A target of its own, longer than any text here: decoded into its memory.
        QString own = u"прежний текст, длиннее нового: его конец не должен остаться"_s;
        // Moves the literal's text into memory of the string's own, so that it can be overwritten.
        own.detach();
        QString none;
        for (QString* target : {&own, &none}) {
            db::assignUtf8(*target, bytes);
            QCOMPARE(*target, expected);
            QCOMPARE(target->size(), expected.size());
            // QCOMPARE takes a null and an empty string as equal, so the "empty" row needs this
            // check to tell them apart.
            QCOMPARE(target->isNull(), expected.isNull());
        }
    }

    void bytesWithoutTextAreANullText()
    {
        QString target = u"было"_s;
        db::assignUtf8(target, QByteArrayView());
        QVERIFY(target.isNull());
    }

    void aSharedTextIsLeftAsItWas()
    {
        QString target = u"первый вариант ответа"_s;
        target.detach();
        // From here both strings share one block, so writing into it would change kept too.
        const QString kept = target;
        const QChar* memory = target.constData();
        db::assignUtf8(target, "новый");
        QCOMPARE(target, u"новый"_s);
        QCOMPARE(kept, u"первый вариант ответа"_s);
        QCOMPARE(kept.constData(), memory);
    }

    void aTextOfItsOwnIsWrittenInPlace()
    {
        QString target = u"первый вариант ответа"_s;
        target.detach();
        const QChar* memory = target.constData();
        db::assignUtf8(target, "новый");
        QCOMPARE(target, u"новый"_s);
        // Five characters fit where 21 stood, so an unshared target must keep its address.
        QCOMPARE(target.constData(), memory);
    }
};

QTEST_APPLESS_MAIN(TestUtf8Text)
#include "tst_utf8text.moc"
