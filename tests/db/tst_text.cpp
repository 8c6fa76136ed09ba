// The database layer's texts: filled once, in either language, with plain values left as they are.
#include "db/Text.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// A translation of a few of the layer's words, as an installed .qm file would give them.
class Words : public QTranslator {
public:
    // Answers only for the context "db" and four source strings. Any other text gets a null
    // string, which makes Qt fall back to the source text.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "db") != 0)
            return {};
        const QString text = QString::fromUtf8(source);
        if (text == u"Database: %1"_s)
            return u"База данных: %1"_s;
        if (text == u"%1 failed: %2"_s)
            return u"Не выполнено: %1 (%2)"_s;
        if (text == u"Reading the data"_s)
            return u"чтение данных"_s;
        if (text == u"File %1"_s)
            return u"Файл %1"_s;
        return {};
    }
};

} // namespace

Q_DECLARE_METATYPE(db::Text)

class TestText : public QObject {
    Q_OBJECT

private slots:
    void filled_data()
    {
        QTest::addColumn<db::Text>("text");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("translated");
        QTest::newRow("plain value") << db::Text(u"no such table: X"_s) << u"no such table: X"_s
                                     << u"no such table: X"_s;
        // The path itself contains %1. Filling must not look for markers inside a value already
        // put in, so /tmp/%1/gai.sqlite comes out whole in both languages.
        QTest::newRow("a value holding a marker stays")
            << db::Text("Database: %1", {u"/tmp/%1/gai.sqlite"_s}) << u"Database: /tmp/%1/gai.sqlite"_s
            << u"База данных: /tmp/%1/gai.sqlite"_s;
        // The first value is itself a Text and must be translated along with the sentence around
        // it: "Reading the data" becomes "чтение данных", while the plain value PostgreSQL stays.
        QTest::newRow("values in the translation's order")
            << db::Text("%1 failed: %2", {db::Text("Reading the data"), u"PostgreSQL"_s})
            << u"Reading the data failed: PostgreSQL"_s << u"Не выполнено: чтение данных (PostgreSQL)"_s;
        QTest::newRow("a marker without a value stays") << db::Text("File %1") << u"File %1"_s << u"Файл %1"_s;
        QTest::newRow("no translation: the source") << db::Text("Alias %1 needs a PATH.", {u"GAI"_s})
                                                    << u"Alias GAI needs a PATH."_s << u"Alias GAI needs a PATH."_s;
        // The empty middle part must bring no separator of its own: three parts give two lines
        // with a single line break. Only the last part changes with the language, since the first
        // is a plain value.
        QTest::newRow("joined, empty parts left out")
            << db::Text::joined({u"engine says no"_s, db::Text(), db::Text("Database: %1", {u"gai"_s})}, u"\n"_s)
            << u"engine says no\nDatabase: gai"_s << u"engine says no\nБаза данных: gai"_s;
    }

    void filled()
    {
        QFETCH(db::Text, text);
        QFETCH(QString, english);
        QFETCH(QString, translated);
        // With no translator installed yet, translated() gives the English text. The same object
        // is asked again below, so a result kept from this call would fail there.
        QCOMPARE(text.translated(), english);
        Words words;
        QCoreApplication::installTranslator(&words);
        QCOMPARE(text.english(), english);
        QCOMPARE(text.translated(), translated);
        // A failing QCOMPARE returns before this line; the QTranslator destructor then takes the
        // local translator out of the application.
        QCoreApplication::removeTranslator(&words);
    }

    void emptiness()
    {
        QVERIFY(db::Text().isEmpty());
        QVERIFY(db::Text(QString()).isEmpty());
        // Two empty parts must not leave a lone line break, which would make the joined text count
        // as filled.
        QVERIFY(db::Text::joined({db::Text(), QString()}, u"\n"_s).isEmpty());
        QVERIFY(!db::Text("Reading the data").isEmpty());
        QVERIFY(!db::Text::joined({db::Text(), u"x"_s}, u"\n"_s).isEmpty());
    }
};

// Installing a translator needs a QCoreApplication, which this main creates without a GUI.
QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
