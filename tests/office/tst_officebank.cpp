#include "Files.h"
#include "Fixtures.h"
#include "Keyboard.h"
#include "OfficeHarness.h"
#include "TicketBankFixture.h"
#include "Warnings.h"
#include "controls/ExamScreen.h"
#include "controls/QuestionPanel.h"
#include "core/Language.h"
#include "core/TicketBank.h"
#include "db/Settings.h"
#include "office/BankPage.h"
#include "office/BankQuestionEditor.h"
#include "office/OfficeWindow.h"
#include "office/QuestionPreview.h"

#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using office::BankQuestionEditor;

// The ticket bank's editor in the desk, driven through its widgets on both engines: a question typed,
// saved and read back, every refusal of a save with the import's words and nothing lost, pictures
// from files of every format an office brings, two editors on one question, and the tickets
// listed with their whole blocks as the exam sees them.
namespace {

using Typing = std::function<void(BankQuestionEditor*)>;

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot write a %s picture", format);
    return bytes;
}

QImage sign(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QRect(QPoint(0, 0), size).adjusted(4, 4, -4, -4));
    return image;
}

QByteArray svg()
{
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"604\" height=\"225\">"
           "<rect width=\"604\" height=\"225\" fill=\"#2040c0\"/><circle cx=\"300\" cy=\"110\" r=\"80\" "
           "fill=\"white\"/></svg>\n";
}

template <class Widget> Widget* part(QWidget* in, const QString& name)
{
    auto* w = in->findChild<Widget*>(name);
    if (!w)
        qFatal("no %s", qPrintable(name));
    return w;
}

QPlainTextEdit* box(BankQuestionEditor* editor, const QString& name)
{
    return part<QPlainTextEdit>(editor, name);
}

// Replaces a box's text as a person does: everything chosen and typed over. A long text arrives
// pasted, as a person brings one.
void retype(QPlainTextEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    if (text.size() > 200) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(edit, Qt::Key_Return);
        typeText(edit, lines.at(i));
    }
}

void click(QWidget* editorOrPage, const QString& button)
{
    QTest::mouseClick(part<QAbstractButton>(editorOrPage, button), Qt::LeftButton);
}

// The options of the preview as the exam screen shows them: "1. text" for each row shown.
QStringList previewOptions(BankQuestionEditor* editor)
{
    const controls::QuestionPanel* panel = editor->preview()->panel();
    QStringList shown;
    for (int i = 0; i < core::tickets::kMaxOptions; ++i) {
        if (panel->OptionRows.at(i)->isVisibleTo(panel))
            shown.append(panel->Options.at(i)->text() + u' ' + panel->OptionTexts.at(i)->text());
    }
    return shown;
}

QByteArray storedPicture(const TempDatabase& database, qint64 id)
{
    QSqlQuery q(database.secondConnection());
    q.prepare(u"SELECT p.\"Bytes\" FROM \"TicketQuestions\" t JOIN \"TicketPictures\" p ON p.\"ID\" = t.\"PictureID\" "
              "WHERE t.\"ID\" = ?"_s);
    q.addBindValue(id);
    if (!q.exec())
        qFatal("reading a picture failed");
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

const QString kRows = u"SELECT \"ID\", \"Ticket\", \"Number\", \"Question\", \"Answer1\", \"Answer2\", \"Answer3\", "
                      "\"Answer4\", \"Answer5\", \"RightAnswer\", \"PictureID\", \"Comment\" FROM \"TicketQuestions\" "
                      "ORDER BY \"ID\""_s;

// A desk signed in as a group, its bank page shown.
struct Desk {
    Desk(OfficeFixture& fixture, const db::Connection& connection, const QString& group = u"1"_s)
        : window(connection, fixture.as(group))
    {
        window.resize(1280, 1024);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the desk was not shown");
        window.start();
        window.pages()->setCurrentWidget(window.bank());
    }
    office::BankPage* page() { return window.bank(); }
    BankQuestionEditor* editor() { return window.bank()->editor(); }

    office::OfficeWindow window;
};

} // namespace

Q_DECLARE_METATYPE(Typing)

class TestOfficeBank : public QObject {
    Q_OBJECT

private slots:
    // The core's texts in their English words (the desk itself speaks Russian: inTheDesksLanguage).
    void initTestCase() { core::useLanguage(core::Language::English); }
    void init() { failOnUnexpectedWarnings(); }

    void questionEditedSavedAndReadBack()
    {
        OfficeFixture fixture;
        ticketbank::addStandardTickets(fixture.database(), 1, 2);
        Desk desk(fixture, fixture.connection());
        QVERIFY(desk.page()->showTicket(1, 3));
        BankQuestionEditor* editor = desk.editor();
        QCOMPARE(editor->original().id, 103);

        const QString text = u"Что означает знак «Въезд запрещён»?\nВыберите один ответ"_s;
        retype(box(editor, u"questionText"_s), text);
        retype(box(editor, u"option2"_s), u"Проезд без остановки"_s);
        retype(box(editor, u"option4"_s), QString());
        click(editor, u"right5"_s);
        retype(box(editor, u"questionComment"_s), u"Знак 3.1"_s);
        QVERIFY(editor->isModified());

        // Before the save the preview shows what the exam will: the empty column left out, the
        // fifth column as the fourth option on the screen.
        QCOMPARE(editor->preview()->panel()->QuestionLabel->text(), u"Вопрос 3. "_s + text);
        QCOMPARE(previewOptions(editor),
                 (QStringList{u"1. 1.3.1"_s, u"2. Проезд без остановки"_s, u"3. 1.3.3"_s, u"4. 1.3.5"_s}));
        QCOMPARE(editor->preview()->rightAnswer()->text(), u"Верный ответ на экране — 4-й вариант."_s);

        // On a screen of its own, as an exam station of that size shows it.
        click(editor->preview(), u"previewOnScreen"_s);
        QPointer<QDialog> screen = desk.window.findChild<QDialog*>(u"screenPreview"_s);
        QVERIFY(screen);
        QVERIFY(screen->isVisible());
        QVERIFY(screen->windowState() & Qt::WindowMaximized);
        auto* onScreen = screen->findChild<office::QuestionPreview*>();
        QCOMPARE(onScreen->panel()->QuestionLabel->text(), u"Вопрос 3. "_s + text);
        QTest::keyClick(screen, Qt::Key_Escape);
        QTRY_VERIFY(!screen);

        click(editor, u"saveQuestion"_s);
        QCOMPARE(fixture.boxes().shown, QStringList());
        QCOMPARE(editor->status()->text(), u"Сохранено."_s);
        QVERIFY(!editor->isModified());
        QCOMPARE(fixture.database().exec(u"SELECT \"Question\", \"Answer2\", \"Answer4\", \"RightAnswer\", \"Comment\" "
                                         "FROM \"TicketQuestions\" WHERE \"ID\" = 103"_s),
                 QStringList{text + u"|Проезд без остановки|<null>|5|Знак 3.1"_s});
        QCOMPARE(desk.page()->questionGrid()->item(2, 1)->text(), u"Что означает знак «Въезд запрещён»?"_s);
        QCOMPARE(desk.page()->questionGrid()->item(2, 2)->text(), u"4"_s);

        // Another workstation's desk reads it back as saved.
        auto other = fixture.database().newWorkstation();
        Desk second(fixture, other->connection(u"GAI"_s));
        QVERIFY(second.page()->showTicket(1, 3));
        QCOMPARE(box(second.editor(), u"questionText"_s)->toPlainText(), text);
        QCOMPARE(box(second.editor(), u"option4"_s)->toPlainText(), QString());
        QVERIFY(part<QRadioButton>(second.editor(), u"right5"_s)->isChecked());
        QCOMPARE(box(second.editor(), u"questionComment"_s)->toPlainText(), u"Знак 3.1"_s);

        // The exam draws it as edited.
        const core::tickets::Bank bank = core::tickets::loadBank(fixture.connection());
        QRandomGenerator random(7);
        bool drawn = false;
        for (int i = 0; i < 50 && !drawn; ++i) {
            const core::tickets::Block first = core::tickets::drawTicket(bank, random).at(0);
            if (first.ticket != 1)
                continue;
            drawn = true;
            const core::tickets::TicketQuestion& asked = first.questions.at(2);
            QCOMPARE(asked.id, 103);
            QCOMPARE(asked.text, text);
            QCOMPARE(asked.options.size(), 4);
            QCOMPARE(asked.options.at(3).text, u"1.3.5"_s);
            QCOMPARE(asked.rightAnswer, 5);
            QCOMPARE(asked.comment, u"Знак 3.1"_s);
        }
        QVERIFY(drawn);
    }

    // An empty bank is started from the desk: the exam says what it lacks, and the first ticket
    // begins with a question saved into it.
    void emptyBank()
    {
        OfficeFixture fixture;
        Desk desk(fixture, fixture.connection());
        office::BankPage* page = desk.page();
        QCOMPARE(fixture.boxes().shown, QStringList());
        QCOMPARE(page->ticketGrid()->rowCount(), 0);
        QCOMPARE(page->shortage()->text(), core::tickets::bankShortage(core::tickets::loadBank(fixture.connection())));
        QVERIFY(page->shortage()->text().contains(u"В группе 1 (вопросы 1-5) нет полных блоков."_s));
        QVERIFY(!desk.editor()->isEnabled());

        click(page, u"addTicket"_s);
        QCOMPARE(page->currentTicket(), 1);
        QVERIFY(desk.editor()->isEnabled());
        QCOMPARE(part<QLabel>(desk.editor(), u"questionPlace"_s)->text(),
                 u"Билет 1, вопрос 1 (группа 1, вопросы 1–5) — места пока нет в билете: «Сохранить» добавит вопрос "
                 "сюда"_s);
        // Filled in the order a person goes through the boxes.
        QCOMPARE(tabOrder(box(desk.editor(), u"questionText"_s), 17),
                 (QStringList{u"questionText"_s, u"option1"_s, u"right1"_s, u"option2"_s, u"right2"_s, u"option3"_s,
                              u"right3"_s, u"option4"_s, u"right4"_s, u"option5"_s, u"right5"_s, u"questionComment"_s,
                              u"pictureArea"_s, u"loadPicture"_s, u"removePicture"_s, u"saveQuestion"_s,
                              u"revertQuestion"_s}));
        retype(box(desk.editor(), u"questionText"_s), u"Что означает этот знак?"_s);
        retype(box(desk.editor(), u"option1"_s), u"Въезд запрещён"_s);
        retype(box(desk.editor(), u"option2"_s), u"Стоянка запрещена"_s);
        click(desk.editor(), u"right1"_s);
        click(desk.editor(), u"saveQuestion"_s);
        QCOMPARE(fixture.boxes().shown, QStringList());
        QCOMPARE(page->ticketGrid()->rowCount(), 1);
        QCOMPARE(page->ticketGrid()->item(0, 2)->text(), u"1 из 5"_s);
        QCOMPARE(fixture.database().exec(u"SELECT \"Ticket\", \"Number\", \"Question\", \"Answer1\", \"Answer2\", "
                                         "\"Answer3\", \"RightAnswer\", \"PictureID\", \"Comment\" FROM "
                                         "\"TicketQuestions\""_s),
                 QStringList{u"1|1|Что означает этот знак?|Въезд запрещён|Стоянка запрещена|<null>|1|<null>|<null>"_s});
    }

    // Every refusal keeps what was typed, marks the box at fault and says why in the import's words;
    // nothing reaches the bank.
    void refusals_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<Typing>("typing");
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<QStringList>("marked");
        const QString at = u"ticket 1, number 3"_s;
        QTest::newRow("question emptied")
            << 3 << Typing([](BankQuestionEditor* e) { retype(box(e, u"questionText"_s), u"   "_s); })
            << QStringList{at + u", column Question: the question text is empty"_s} << QStringList{u"questionText"_s};
        QTest::newRow("question too long")
            << 3 << Typing([](BankQuestionEditor* e) { retype(box(e, u"questionText"_s), QString(1001, u'ж')); })
            << QStringList{at + u", column Question: the text is 1001 characters long, the column holds 1000"_s}
            << QStringList{u"questionText"_s};
        QTest::newRow("option too long") << 3 << Typing([](BankQuestionEditor* e) {
            retype(box(e, u"option5"_s), QString(1001, u'o'));
        }) << QStringList{at + u", column Answer5: the text is 1001 characters long, the column holds 1000"_s}
                                         << QStringList{u"option5"_s};
        QTest::newRow("comment too long")
            << 3 << Typing([](BankQuestionEditor* e) { retype(box(e, u"questionComment"_s), QString(4001, u'к')); })
            << QStringList{at + u", column Comment: the text is 4001 characters long, the column holds 4000"_s}
            << QStringList{u"questionComment"_s};
        QTest::newRow("one option left")
            << 3 << Typing([](BankQuestionEditor* e) {
                   for (const QString& option : {u"option2"_s, u"option3"_s, u"option4"_s, u"option5"_s})
                       retype(box(e, option), QString());
                   click(e, u"right1"_s);
               })
            << QStringList{at + u": a question of a ticket needs 2 to 5 options (Answer1 to Answer5 not blank); this "
                                "one has 1"_s}
            << QStringList{u"option1"_s, u"option2"_s, u"option3"_s, u"option4"_s, u"option5"_s};
        QTest::newRow("right option emptied") << 3 << Typing([](BankQuestionEditor* e) {
            click(e, u"right4"_s);
            retype(box(e, u"option4"_s), u" "_s);
        }) << QStringList{at + u", column RightAnswer: \"4\" names none of the question's options (1, 2, 3 and 5)"_s}
                                              << QStringList{u"right1"_s, u"right4"_s, u"right5"_s};
        QTest::newRow("new question without a right option")
            << 20 << Typing([](BankQuestionEditor* e) {
                   retype(box(e, u"questionText"_s), u"Новый вопрос"_s);
                   retype(box(e, u"option1"_s), u"да"_s);
                   retype(box(e, u"option3"_s), u"нет"_s);
               })
            << QStringList{u"ticket 1, number 20, column RightAnswer: \"\" names none of the question's options (1 "
                           "and 3)"_s}
            << QStringList{u"right2"_s};
        QTest::newRow("several at once")
            << 3 << Typing([](BankQuestionEditor* e) {
                   retype(box(e, u"questionText"_s), QString());
                   retype(box(e, u"questionComment"_s), QString(4001, u'к'));
               })
            << QStringList{at + u", column Question: the question text is empty"_s,
                           at + u", column Comment: the text is 4001 characters long, the column holds 4000"_s}
            << QStringList{u"questionText"_s, u"questionComment"_s};
    }
    void refusals()
    {
        QFETCH(int, number);
        QFETCH(Typing, typing);
        QFETCH(QStringList, problems);
        QFETCH(QStringList, marked);
        OfficeFixture fixture;
        ticketbank::addStandardTickets(fixture.database(), 1, 1, {}, 19);
        const QStringList before = fixture.database().exec(kRows);
        Desk desk(fixture, fixture.connection());
        QVERIFY(desk.page()->showTicket(1, number));
        BankQuestionEditor* editor = desk.editor();
        typing(editor);
        const core::bankedit::Question typed = editor->edited();

        click(editor, u"saveQuestion"_s);
        QCOMPARE(fixture.boxes().shown, QStringList());
        QStringList status{u"Не сохранено: вопрос остался в полях, как набран."_s};
        for (const QString& problem : problems)
            status.append(u"• "_s + problem);
        QCOMPARE(editor->status()->text(), status.join(u'\n'));
        QCOMPARE(fixture.database().exec(kRows), before);
        const core::bankedit::Question kept = editor->edited();
        QCOMPARE(kept.text, typed.text);
        QCOMPARE(kept.answers, typed.answers);
        QCOMPARE(kept.comment, typed.comment);
        QCOMPARE(kept.rightAnswer, typed.rightAnswer);
        QVERIFY(editor->isModified());
        for (const QString& name : marked) {
            auto* w = part<QWidget>(editor, name);
            QVERIFY2(!w->styleSheet().isEmpty(), qPrintable(name));
            QVERIFY2(!w->accessibleDescription().isEmpty(), qPrintable(name));
        }
        QVERIFY(part<QWidget>(editor, u"option1"_s)->styleSheet().isEmpty() == !marked.contains(u"option1"_s));
    }

    // The desk speaks Russian: a refusal in the import's Russian words, the conflict in the
    // program's Russian message, as they stand in the window.
    void inTheDesksLanguage()
    {
        core::useLanguage(core::Language::Russian);
        const auto english = qScopeGuard([] { core::useLanguage(core::Language::English); });
        OfficeFixture fixture;
        ticketbank::addStandardTickets(fixture.database(), 1, 1);
        auto other = fixture.database().newWorkstation();
        Desk desk(fixture, fixture.connection());
        QVERIFY(desk.page()->showTicket(1, 3));
        retype(box(desk.editor(), u"questionText"_s), QString());
        retype(box(desk.editor(), u"questionComment"_s), QString(4001, u'к'));
        click(desk.editor(), u"saveQuestion"_s);
        QCOMPARE(desk.editor()->status()->text(),
                 u"Не сохранено: вопрос остался в полях, как набран.\n"
                 "• билет 1, номер 3, столбец Question: текст вопроса пуст\n"
                 "• билет 1, номер 3, столбец Comment: длина текста 4001 символ, а столбец вмещает 4000"_s);

        Desk second(fixture, other->connection(u"GAI"_s));
        QVERIFY(second.page()->showTicket(1, 3));
        retype(box(second.editor(), u"questionText"_s), u"Вопрос второго"_s);
        retype(box(desk.editor(), u"questionText"_s), u"Вопрос первого"_s);
        retype(box(desk.editor(), u"questionComment"_s), QString());
        click(desk.editor(), u"saveQuestion"_s);
        click(second.editor(), u"saveQuestion"_s);
        QCOMPARE(fixture.boxes().shown,
                 QStringList{u"error: Запись изменена или удалена другим пользователем после того, как была "
                             "прочитана. Ничего не сохранено; откройте таблицу заново, чтобы увидеть её нынешнее "
                             "содержимое."_s});
    }

    // "Загрузить из файла…": the format told from the bytes, whatever the file is called; a file that is
    // no picture is refused in the import's words and changes nothing.
    void pictures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("WebP") << u"знак.webp"_s << encoded(sign({60, 30}), "webp") << QSize(60, 30) << QString();
        QTest::newRow("WebP named .jpg") << u"road.jpg"_s << encoded(sign({604, 225}), "webp") << QSize(604, 225)
                                         << QString();
        QTest::newRow("TIFF") << u"road.tif"_s << encoded(sign({120, 45}), "tiff") << QSize(120, 45) << QString();
        QTest::newRow("SVG") << u"sign.svg"_s << svg() << QSize(604, 225) << QString();
        QTest::newRow("a sound") << u"sound.png"_s
                                 << QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00\xFF\xFB\x90\x64", 14) +
                                        QByteArray(400, '\x55')
                                 << QSize() << u"sound.png is not a picture: no image reader knows its bytes"_s;
        QTest::newRow("a text") << u"notes.svg"_s << "Билет 1, вопрос 1: знак"_ba << QSize()
                                << u"notes.svg is not a picture: no image reader knows its bytes"_s;
        const QByteArray webp = encoded(sign({300, 150}), "webp");
        QTest::newRow("cut short") << u"cut.webp"_s << webp.left(webp.size() / 2) << QSize()
                                   << u"cut.webp is a WebP picture that does not read whole"_s;
    }
    void pictures()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(QString, refusal);
        QTemporaryDir folder;
        const QString path = folder.filePath(file);
        writeFile(path, bytes);
        OfficeFixture fixture;
        const QByteArray old = encoded(sign({40, 20}), "png");
        ticketbank::addStandardTickets(fixture.database(), 1, 1, old);
        const QStringList before = fixture.database().exec(kRows);
        Desk desk(fixture, fixture.connection());
        QVERIFY(desk.page()->showTicket(1, 1));
        BankQuestionEditor* editor = desk.editor();
        auto* picture = part<QLabel>(editor, u"picture"_s);
        QCOMPARE(picture->pixmap().size(), QSize(40, 20));

        fixture.dialogs().openedFile = path;
        click(editor, u"loadPicture"_s);
        QCOMPARE(fixture.dialogs().asked, QStringList{u"open: Рисунок к вопросу"_s});
        QCOMPARE(fixture.boxes().shown, QStringList());
        if (!refusal.isEmpty()) {
            QVERIFY2(editor->status()->text().startsWith(u"Рисунок не загружен:\n• "_s + refusal),
                     qPrintable(editor->status()->text()));
            QCOMPARE(picture->pixmap().size(), QSize(40, 20));
            QVERIFY(!editor->isModified());
            QCOMPARE(fixture.database().exec(kRows), before);
            return;
        }
        // At its own size on the page; in the preview as the exam fits it.
        QCOMPARE(picture->pixmap().size(), size);
        QVERIFY(part<QLabel>(editor, u"pictureInfo"_s)
                    ->text()
                    .startsWith(u"%1 × %2 пикселей, "_s.arg(size.width()).arg(size.height())));
        QCOMPARE(editor->preview()->panel()->PictureLabel->pixmap().size(), size);
        QVERIFY(editor->preview()->panel()->PictureLabel->isVisibleTo(editor->preview()));
        click(editor, u"saveQuestion"_s);
        QCOMPARE(fixture.boxes().shown, QStringList());
        QCOMPARE(editor->status()->text(), u"Сохранено."_s);
        QCOMPARE(storedPicture(fixture.database(), 101), bytes);
        // The old picture still shows on numbers 6, 11 and 16.
        QCOMPARE(storedPicture(fixture.database(), 106), old);
        QCOMPARE(core::tickets::loadBank(fixture.connection()).groups.at(0).at(0).questions.at(0).picture, bytes);

        click(editor, u"removePicture"_s);
        QVERIFY(picture->pixmap().isNull());
        QVERIFY(!editor->preview()->panel()->PictureLabel->isVisibleTo(editor->preview()));
        click(editor, u"saveQuestion"_s);
        QCOMPARE(fixture.database().exec(u"SELECT \"PictureID\" FROM \"TicketQuestions\" WHERE \"ID\" = 101"_s),
                 QStringList{u"<null>"_s});
        QCOMPARE(fixture.database().exec(u"SELECT COUNT(*) FROM \"TicketPictures\""_s), QStringList{u"1"_s});
    }

    // Two staff on one question: the second save is refused with the program's one message and
    // keeps what was typed; the first one's question stays in the bank.
    void twoEditorsOnOneQuestion()
    {
        OfficeFixture fixture;
        ticketbank::addStandardTickets(fixture.database(), 1, 1);
        auto other = fixture.database().newWorkstation();
        Desk first(fixture, fixture.connection());
        Desk second(fixture, other->connection(u"GAI"_s));
        QVERIFY(first.page()->showTicket(1, 4));
        QVERIFY(second.page()->showTicket(1, 4));

        retype(box(first.editor(), u"questionText"_s), u"Вопрос первого"_s);
        retype(box(second.editor(), u"questionText"_s), u"Вопрос второго"_s);
        retype(box(second.editor(), u"option1"_s), u"Ответ второго"_s);
        click(first.editor(), u"saveQuestion"_s);
        QCOMPARE(fixture.boxes().shown, QStringList());
        click(second.editor(), u"saveQuestion"_s);
        QCOMPARE(fixture.boxes().shown, QStringList{u"error: "_s + fixtures::kConflict});
        QVERIFY(second.editor()->status()->text().startsWith(u"Не сохранено: этот вопрос изменили или удалили на "
                                                             "другом рабочем месте"_s));
        QCOMPARE(box(second.editor(), u"questionText"_s)->toPlainText(), u"Вопрос второго"_s);
        QCOMPARE(box(second.editor(), u"option1"_s)->toPlainText(), u"Ответ второго"_s);
        QVERIFY(second.editor()->isModified());
        QCOMPARE(fixture.database().exec(u"SELECT \"Question\", \"Answer1\" FROM \"TicketQuestions\" WHERE \"ID\" = "
                                         "104"_s),
                 QStringList{u"Вопрос первого|1.4.1"_s});

        // Once it gives up its changes, the second desk shows the question as the first left it.
        click(second.editor(), u"revertQuestion"_s);
        QCOMPARE(box(second.editor(), u"questionText"_s)->toPlainText(), u"Вопрос первого"_s);
        QVERIFY(!second.editor()->isModified());
    }

    // The tickets with the blocks of each group they hold whole, and the exam's own word on what
    // the bank lacks; tickets added, copied and removed; a question moved.
    void ticketsAndTheirBlocks()
    {
        OfficeFixture fixture;
        ticketbank::addStandardTickets(fixture.database(), 1, 2);
        Desk desk(fixture, fixture.connection());
        office::BankPage* page = desk.page();
        const auto row = [&](int r) {
            QStringList cells;
            for (int c = 0; c < page->ticketGrid()->columnCount(); ++c)
                cells.append(page->ticketGrid()->item(r, c)->text());
            return cells.join(u'|');
        };
        const auto exams = [&] { return core::tickets::bankShortage(core::tickets::loadBank(fixture.connection())); };
        QCOMPARE(page->ticketGrid()->rowCount(), 2);
        QCOMPARE(row(0), u"1|20|полный|полный|полный|полный"_s);
        QCOMPARE(page->shortage()->text(),
                 u"Экзамен по билетам можно начать: в каждой группе не меньше двух полных блоков."_s);
        QCOMPARE(page->currentTicket(), 1);

        // A question of ticket 2 removed: group 2 is short, as the exam says.
        QVERIFY(page->showTicket(2, 7));
        fixture.boxes().answers = {true};
        click(desk.editor(), u"removeQuestion"_s);
        QCOMPARE(fixture.boxes().shown, QStringList{u"yes/no: Удалить вопрос 7 билета 2? Записи прошедших экзаменов "
                                                    "останутся как были."_s});
        QCOMPARE(row(1), u"2|19|полный|4 из 5|полный|полный"_s);
        QVERIFY(!exams().isEmpty());
        QCOMPARE(page->shortage()->text(), exams());
        QCOMPARE(desk.editor()->status()->text(),
                 u"Вопрос удалён. Экзамен пока не возьмёт неполные блоки этого билета:\n• ticket 2 lacks number 7 of "
                 "its block 6-10, and the exam draws only complete blocks"_s);
        QCOMPARE(page->questionGrid()->item(6, 1)->text(), u"— нет вопроса —"_s);

        // A new ticket: a question saved into its first place.
        fixture.boxes().shown.clear();
        click(page, u"addTicket"_s);
        QCOMPARE(page->currentTicket(), 3);
        QCOMPARE(row(2), u"3|0|—|—|—|—"_s);
        retype(box(desk.editor(), u"questionText"_s), u"Первый вопрос нового билета"_s);
        retype(box(desk.editor(), u"option1"_s), u"да"_s);
        retype(box(desk.editor(), u"option2"_s), u"нет"_s);
        click(desk.editor(), u"right2"_s);
        click(desk.editor(), u"saveQuestion"_s);
        QCOMPARE(fixture.boxes().shown, QStringList());
        QCOMPARE(row(2), u"3|1|1 из 5|—|—|—"_s);
        QVERIFY(desk.editor()->status()->text().endsWith(u"• ticket 3 lacks numbers 2, 3, 4 and 5 of its block 1-5, "
                                                         "and the exam draws only complete blocks"_s));

        // Ticket 1 copied: group 2 has its second whole block again.
        QVERIFY(page->showTicket(1, 1));
        page->copyTarget()->setValue(4);
        click(page, u"copyTicket"_s);
        QCOMPARE(part<QLabel>(page, u"ticketStatus"_s)->text(), u"Билет 1 скопирован в билет 4: 20 вопросов."_s);
        QCOMPARE(row(3), u"4|20|полный|полный|полный|полный"_s);
        QCOMPARE(exams(), QString());
        QCOMPARE(page->shortage()->text(),
                 u"Экзамен по билетам можно начать: в каждой группе не меньше двух полных блоков."_s);
        page->copyTarget()->setValue(2);
        click(page, u"copyTicket"_s);
        QCOMPARE(part<QLabel>(page, u"ticketStatus"_s)->text(),
                 u"Билет не скопирован:\nticket 2: ticket 2 holds 19 questions already; a ticket is copied into one "
                 "that holds none"_s);

        // A move onto a taken place asks; "No" leaves both, "Yes" swaps them.
        part<QSpinBox>(desk.editor(), u"moveTicket"_s)->setValue(3);
        part<QSpinBox>(desk.editor(), u"moveNumber"_s)->setValue(1);
        fixture.boxes().answers = {false};
        const QStringList before = fixture.database().exec(kRows);
        click(desk.editor(), u"moveQuestion"_s);
        QCOMPARE(fixture.boxes().shown, QStringList{u"yes/no: Место 1 билета 3 занято вопросом «Первый вопрос "
                                                    "нового билета». Поменять вопросы местами?"_s});
        QCOMPARE(fixture.database().exec(kRows), before);
        fixture.boxes().answers = {true};
        click(desk.editor(), u"moveQuestion"_s);
        QCOMPARE(page->currentTicket(), 3);
        QCOMPARE(desk.editor()->original().id, 101);
        QCOMPARE(fixture.database().exec(u"SELECT \"Ticket\", \"Number\" FROM \"TicketQuestions\" WHERE \"Question\" "
                                         "= 'Первый вопрос нового билета'"_s),
                 QStringList{u"1|1"_s});
        QCOMPARE(row(0), u"1|20|полный|полный|полный|полный"_s);

        // Ticket 4 removed with its questions.
        fixture.boxes().shown.clear();
        QVERIFY(page->showTicket(4, 1));
        fixture.boxes().answers = {true};
        click(page, u"removeTicket"_s);
        QCOMPARE(fixture.boxes().shown, QStringList{u"yes/no: Удалить билет 4 со всеми его вопросами (20)? Записи "
                                                    "прошедших экзаменов останутся как были."_s});
        QCOMPARE(page->ticketGrid()->rowCount(), 3);
        QCOMPARE(fixture.database().exec(u"SELECT COUNT(*) FROM \"TicketQuestions\" WHERE \"Ticket\" = 4"_s),
                 QStringList{u"0"_s});
    }

    // Typed changes are not lost by choosing another question unless the person gives them up.
    void leavingAChangedQuestion()
    {
        OfficeFixture fixture;
        ticketbank::addStandardTickets(fixture.database(), 1, 2);
        Desk desk(fixture, fixture.connection());
        QVERIFY(desk.page()->showTicket(1, 2));
        retype(box(desk.editor(), u"questionText"_s), u"Начатая правка"_s);
        QTableWidget* grid = desk.page()->questionGrid();

        fixture.boxes().answers = {false};
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(4, 1)).center());
        QCOMPARE(fixture.boxes().shown, QStringList{u"yes/no: Вопрос 2 билета 1 изменён и не сохранён. Перейти к "
                                                    "другому, не сохраняя изменений?"_s});
        QCOMPARE(desk.editor()->original().number, 2);
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(box(desk.editor(), u"questionText"_s)->toPlainText(), u"Начатая правка"_s);

        fixture.boxes().answers = {true};
        desk.page()->ticketGrid()->setCurrentCell(1, 0);
        QCOMPARE(desk.page()->currentTicket(), 2);
        QCOMPARE(desk.editor()->original().id, 201);
        QCOMPARE(fixture.database().exec(u"SELECT \"Question\" FROM \"TicketQuestions\" WHERE \"ID\" = 102"_s),
                 QStringList{u"Билет 1, вопрос 2"_s});
    }

    // Groups 1 and 4 keep the bank; the others see no such page, and its commands check the group
    // themselves.
    void rights()
    {
        OfficeFixture fixture;
        ticketbank::addStandardTickets(fixture.database(), 1, 1);
        for (const QString& group : {u"1"_s, u"4"_s}) {
            office::OfficeWindow window(fixture.connection(), fixture.as(group));
            QVERIFY2(window.bank(), qPrintable(group));
            QCOMPARE(window.pages()->tabText(window.pages()->indexOf(window.bank())), u"Банк билетов"_s);
        }
        office::OfficeWindow staff(fixture.connection(), fixture.as(u"2"_s));
        QVERIFY(!staff.bank());

        office::BankPage page(fixture.connection(), fixture.as(u"2"_s));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.refresh();
        const QStringList before = fixture.database().exec(kRows);
        click(&page, u"addTicket"_s);
        click(&page, u"removeTicket"_s);
        retype(box(page.editor(), u"questionText"_s), u"Чужая правка"_s);
        click(page.editor(), u"saveQuestion"_s);
        const QString refused = u"error: Группе «2» изменять банк билетов не разрешено."_s;
        QCOMPARE(fixture.boxes().shown, (QStringList{refused, refused, refused}));
        QCOMPARE(fixture.database().exec(kRows), before);
    }

    // On a server whose staff role has only the rights its work needs (db/Roles.h), every change
    // of the bank goes through: a question with a new picture, a swap, a copy, a ticket removed.
    void staffRoleOnTheServer()
    {
        if (!testengine::isPostgres())
            QSKIP("roles are the server's");
        OfficeFixture fixture;
        ticketbank::addStandardTickets(fixture.database(), 1, 2, encoded(sign({40, 20}), "png"));
        QTemporaryDir folder;
        testengine::makeRoleFolder(folder.path(), fixture.database().serverDatabase(),
                                   u"bank_"_s + fixture.database().serverDatabase(), false);
        db::forgetSettings();
        {
            db::Session session;
            Desk desk(fixture, db::openOfficeDatabase(session, folder.path()));
            QCOMPARE(fixture.boxes().shown,
                     QStringList{u"message: "_s + office::OfficeWindow::indexesNotAllowedText()});
            fixture.boxes().shown.clear();
            QVERIFY(desk.page()->showTicket(1, 1));
            retype(box(desk.editor(), u"questionText"_s), u"Вопрос сотрудника"_s);
            const QString picture = folder.filePath(u"знак.webp"_s);
            writeFile(picture, encoded(sign({50, 25}), "webp"));
            fixture.dialogs().openedFile = picture;
            click(desk.editor(), u"loadPicture"_s);
            click(desk.editor(), u"saveQuestion"_s);
            part<QSpinBox>(desk.editor(), u"moveTicket"_s)->setValue(2);
            part<QSpinBox>(desk.editor(), u"moveNumber"_s)->setValue(6);
            fixture.boxes().answers = {true, true};
            click(desk.editor(), u"moveQuestion"_s);
            desk.page()->copyTarget()->setValue(5);
            click(desk.page(), u"copyTicket"_s);
            QVERIFY(desk.page()->showTicket(1, 1));
            click(desk.page(), u"removeTicket"_s);
            QCOMPARE(fixture.boxes().shown,
                     (QStringList{u"yes/no: Место 6 билета 2 занято вопросом «Билет 2, вопрос 6». Поменять вопросы "
                                  "местами?"_s,
                                  u"yes/no: Удалить билет 1 со всеми его вопросами (20)? Записи прошедших экзаменов "
                                  "останутся как были."_s}));
            session.closeConnections();
        }
        QCOMPARE(fixture.database().exec(u"SELECT \"Ticket\", COUNT(*) FROM \"TicketQuestions\" GROUP BY "
                                         "\"Ticket\" ORDER BY \"Ticket\""_s),
                 (QStringList{u"2|20"_s, u"5|20"_s}));
        QCOMPARE(fixture.database().exec(u"SELECT \"Ticket\", \"Number\" FROM \"TicketQuestions\" WHERE "
                                         "\"Question\" = 'Вопрос сотрудника' ORDER BY \"Ticket\""_s),
                 (QStringList{u"2|6"_s, u"5|6"_s}));
        QCOMPARE(fixture.database().exec(u"SELECT COUNT(*) FROM \"TicketPictures\""_s), QStringList{u"2"_s});
    }
};

GAI_OFFICE_TEST_MAIN(TestOfficeBank)
#include "tst_officebank.moc"
