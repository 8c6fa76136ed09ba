#include "formats/CsvFile.h"

#include <QTest>

using namespace Qt::StringLiterals;
namespace csv = formats::csv;

// The CSV writer encodes each field itself and decides in the same pass whether it needs quotes:
// what it writes must be UTF-8 as Qt writes it, quoted exactly where a spreadsheet would misread
// the field otherwise, and read back by the reader as it was.
class TestCsvWriter : public QObject {
    Q_OBJECT

private slots:
    void fieldsAreWrittenAsASpreadsheetReadsThem_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<char>("delimiter");
        QTest::addColumn<QByteArray>("written"); // the row's bytes, without its CRLF

        const QString lone = u"a"_s + QChar(0xD83D) + u"b"_s;
        QTest::newRow("plain text") << u"Stop sign"_s << ';' << QByteArray("Stop sign");
        QTest::newRow("Cyrillic") << u"Знак «Стоп» — ёЁ"_s << ';' << u"Знак «Стоп» — ёЁ"_s.toUtf8();
        QTest::newRow("a character beyond the BMP") << u"знак 🚦"_s << ';' << u"знак 🚦"_s.toUtf8();
        QTest::newRow("half a surrogate pair") << lone << ';' << QByteArray("a?b");
        QTest::newRow("three-byte characters") << u"€ ✓ 中"_s << ';' << u"€ ✓ 中"_s.toUtf8();
        QTest::newRow("the delimiter") << u"а;б"_s << ';' << u"\"а;б\""_s.toUtf8();
        QTest::newRow("another delimiter is text") << u"а;б"_s << ',' << u"а;б"_s.toUtf8();
        QTest::newRow("a comma as delimiter") << u"а,б"_s << ',' << u"\"а,б\""_s.toUtf8();
        QTest::newRow("a tab as delimiter") << u"а\tб"_s << '\t' << u"\"а\tб\""_s.toUtf8();
        QTest::newRow("a quote") << u"знак \"Стоп\""_s << ';' << u"\"знак \"\"Стоп\"\"\""_s.toUtf8();
        QTest::newRow("a line break") << u"одна\nдругая"_s << ';' << u"\"одна\nдругая\""_s.toUtf8();
        QTest::newRow("a carriage return") << u"одна\rдругая"_s << ';' << u"\"одна\rдругая\""_s.toUtf8();
        QTest::newRow("a leading blank") << u" знак"_s << ';' << u"\" знак\""_s.toUtf8();
        QTest::newRow("a trailing tab") << u"знак\t"_s << ';' << u"\"знак\t\""_s.toUtf8();
        QTest::newRow("blanks inside only") << u"знак  стоп"_s << ';' << u"знак  стоп"_s.toUtf8();
        QTest::newRow("empty but there") << u""_s << ';' << QByteArray("\"\"");
        QTest::newRow("absent") << QString() << ';' << QByteArray();
        // Characters below 64 that need nothing, next to those that do.
        QTest::newRow("digits and punctuation") << u"1.2 (3) 4:5 = 6?"_s << ';' << QByteArray("1.2 (3) 4:5 = 6?");
    }

    void fieldsAreWrittenAsASpreadsheetReadsThem()
    {
        QFETCH(QString, field);
        QFETCH(char, delimiter);
        QFETCH(QByteArray, written);
        csv::Writer writer(delimiter, csv::Writer::Start::Plain);
        writer.writeRow({field});
        QCOMPARE(writer.bytes(), written + "\r\n");

        // Between other fields, and read back as it was (a lone surrogate cannot be: it is '?').
        csv::Writer file(delimiter);
        file.writeRow({u"ID"_s, u"Текст"_s, u"Ещё"_s});
        file.writeRow({u"1"_s, field, u"после"_s});
        const csv::Table table = csv::read(file.bytes(), csv::Encoding::Detect, {u"ID"_s, u"Текст"_s, u"Ещё"_s});
        QCOMPARE(table.delimiter, delimiter);
        QCOMPARE(table.records.size(), 1);
        const QStringList fields = table.records.at(0).fields;
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields.at(1), QString::fromUtf8(written.startsWith('"') ? field.toUtf8() : written));
        QCOMPARE(fields.at(1).isNull(), field.isNull());
        QCOMPARE(fields.at(2), u"после"_s);
    }

    void aFileStartsWithAByteOrderMarkAndEndsItsRowsWithCrLf()
    {
        csv::Writer writer(';');
        writer.writeRow({u"а"_s, u"б"_s});
        writer.writeRow({QString(), u"в"_s});
        QCOMPARE(writer.bytes(), QByteArray("\xEF\xBB\xBF") + u"а;б\r\n;в\r\n"_s.toUtf8());
    }
};

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_csvwriter.moc"
