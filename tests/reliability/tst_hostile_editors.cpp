// Hostile typing into the program's own boxes: the login dialog, the user editor's bound boxes,
// the question editor's cells, and the access editor's switch on a hostile stored value. Text
// arrives typed key by key (where it is printable) or pasted (anything a clipboard can hold);
// it is matched or stored as it was given, cut to the column's size in characters, and never
// changes a statement or crashes the program.

#include "HostileTexts.h"
#include "ProgramHarness.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/MessageBoxes.h"
#include "db/Convert.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"

#include <QClipboard>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

enum class How { Typed, Pasted };

// Key by key where every character can be typed; otherwise by the clipboard, over the box's text.
void enter(QLineEdit* box, const QString& text, How how)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    if (how == How::Typed) {
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        typeText(box, text);
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

bool typeable(const QString& text)
{
    if (text.size() > 300)
        return false;
    for (QChar c : text) {
        if (!c.isPrint())
            return false;
    }
    return true;
}

// Rows "<text>, typed" and "<text>, pasted"; `keep` leaves texts out.
void hostileRows(const std::function<bool(const HostileText&)>& keep = {})
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<How>("how");
    for (const HostileText& h : hostileTexts()) {
        if (keep && !keep(h))
            continue;
        if (typeable(h.text))
            QTest::addRow("%s, typed", h.name) << h.text << How::Typed;
        QTest::addRow("%s, pasted", h.name) << h.text << How::Pasted;
    }
}

int s_tried = 0;

} // namespace

class TestHostileEditors : public QObject {
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }
    void cleanupTestCase() { qInfo("%d hostile inputs tried in the program's boxes", s_tried); }

    // An empty login is no login: the empty name is stored as nothing, and nobody signs in with it.
    void loginDialog_data()
    {
        hostileRows([](const HostileText& h) { return !h.text.isEmpty(); });
    }

    // A user whose login and password are the hostile text: entering both signs in as that user
    // when the login fits the column, and finds nobody when it was cut; nothing is written.
    void loginDialog()
    {
        QFETCH(QString, text);
        QFETCH(How, how);
        ProgramFixture program;
        program.addUser(u"admin"_s, u"admin"_s, u"1"_s);
        QString login;
        QStringList boxes;
        QString caption;
        QStringList table;
        ProgramRun run;
        run.atLogin([&] {
               enter(Form2->Edit1, text, how);
               enter(Form2->Edit2, text, how);
               login = Form2->Edit1->text();
               program.database().addUser(storedForm(login, 30), db::passwords::hash(Form2->Edit2->text()), u"2"_s);
               table = program.database().exec(u"SELECT * FROM \"UsersU\" ORDER BY 1"_s);
               s_tried += 2;
               QTest::mouseClick(Form2->Button1, Qt::LeftButton);
               boxes = program.boxes().shown;
               if (Form2->isVisible())
                   typeLogin(u"admin"_s, u"admin"_s);
           })
            .afterSignIn([&] {
                caption = Form1->windowTitle();
                Form1->close();
            });
        QVERIFY(run.run());
        const bool fits = storedForm(login, 30) == storedForm(login, int(login.size()) + 1);
        if (how == How::Pasted && login.size() == text.size())
            QCOMPARE(login, text);
        QCOMPARE(boxes, fits ? QStringList() : QStringList{u"message: Нет таких"_s});
        QCOMPARE(caption, u"Система ГАИ. Пользователь: "_s + (fits ? storedForm(login, 30) : u"admin"_s));
        QCOMPARE(program.database().exec(u"SELECT * FROM \"UsersU\" ORDER BY 1"_s), table);
    }

    void userEditor_data() { hostileRows(); }

    // Added through the boxes, changed, deleted: the row holds the text cut to the column in
    // characters, the grid shows it, and the row can still be changed and deleted.
    void userEditor()
    {
        QFETCH(QString, text);
        QFETCH(How, how);
        ProgramFixture program;
        program.addUser(u"admin"_s, u"admin"_s, u"1"_s);
        QVERIFY(::signIn(u"admin"_s, u"admin"_s));
        Form1->N6->trigger();
        QVERIFY(Form4->isVisible());

        QTest::mouseClick(Form4->Button2, Qt::LeftButton);
        enter(Form4->DBEdit1, text, how);
        const QString password = text.isEmpty() ? u"p"_s : text;
        enter(Form4->DBEdit2, password, how);
        // Read before the focus leaves it: the box then hands the text over and forgets it.
        const QString typedPassword = Form4->DBEdit2->text();
        enter(Form4->DBEdit3, text, how);
        s_tried += 3;
        QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        QCOMPARE(program.boxes().shown, QStringList());
        QCOMPARE(Form4->Query1->state(), db::Query::State::Browse);

        const QString name = storedForm(text, 30);
        const QString group = storedForm(text, 10);
        const QStringList row =
            program.database().exec(u"SELECT \"NameU\", \"GroupU\", \"PassU\" FROM \"UsersU\" WHERE \"ID\" = 2"_s);
        const QString null = u"<null>"_s;
        QCOMPARE(row.value(0).section(u'|', 0, 0), name.isEmpty() ? null : name);
        QCOMPARE(row.value(0).section(u'|', 1, 1), group.isEmpty() ? null : group);
        QVERIFY2(db::passwords::verify(row.value(0).section(u'|', 2), typedPassword),
                 qPrintable(row.value(0) + u" / "_s + typedPassword));
        // The grid shows what the row holds.
        const QString storedName = row.value(0).section(u'|', 0, 0);
        QCOMPARE(cellText(Form4->DBGrid1, 1, 0), storedName == null ? QString() : storedName);

        // Changed and deleted again through the window: the row is found by what it holds.
        enter(Form4->DBEdit3, u"3"_s, How::Typed);
        QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        program.boxes().answers = {true};
        QTest::mouseClick(Form4->Button3, Qt::LeftButton);
        QCOMPARE(program.boxes().shown, QStringList{u"yes/no: Удалить текущую запись?"_s});
        QCOMPARE(program.database().exec(u"SELECT \"NameU\" FROM \"UsersU\""_s), QStringList{u"admin"_s});
    }

    void questionEditor_data() { hostileRows(); }

    // Typed or pasted into the question's cell and the right answer's cell, then left for the
    // next row: stored cut to the columns; the row is then deleted through the grid.
    void questionEditor()
    {
        QFETCH(QString, text);
        QFETCH(How, how);
        ProgramFixture program;
        program.addUser(u"admin"_s, u"admin"_s, u"1"_s);
        program.database().addQuestion(u"Вопрос 1"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"1"_s);
        program.database().addQuestion(u"Вопрос 2"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"2"_s);
        QVERIFY(::signIn(u"admin"_s, u"admin"_s));
        Form1->N8->trigger();
        controls::DBGrid* grid = Form6->DBGrid1;
        QVERIFY(Form6->isVisible());
        grid->setFocus(Qt::OtherFocusReason);

        for (int column : {1, 6}) {
            clickCell(grid, 0, column);
            QTest::keyClick(grid, Qt::Key_F2);
            QLineEdit* editor = cellEditor(grid);
            QVERIFY(editor);
            enter(editor, text, how);
            ++s_tried;
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(program.boxes().shown, QStringList());

        const QString question = storedForm(text, 255);
        const QString right = storedForm(text, 10);
        // A cell emptied holds the empty text.
        QCOMPARE(program.database().exec(u"SELECT \"Question\", \"RightAnswer\" FROM \"Questions\" ORDER BY \"ID\""_s),
                 (QStringList{question + u'|' + right, u"Вопрос 2|2"_s}));
        QCOMPARE(cellText(grid, 0, 1), question);

        QTest::keyClick(grid, Qt::Key_Up);
        program.boxes().answers = {true};
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(program.boxes().shown, QStringList{u"ok/cancel: Delete record?"_s});
        QCOMPARE(program.database().exec(u"SELECT \"Question\" FROM \"Questions\""_s), QStringList{u"Вопрос 2"_s});
    }

    // Texts that are neither a number nor True/False.
    void accessSwitchNamesTheStoredText_data()
    {
        QTest::addColumn<QString>("text");
        for (const HostileText& h : hostileTexts()) {
            const QString stored = storedForm(h.text, 10);
            bool isBool = true;
            try {
                db::convert::toBool(stored);
            } catch (const db::ConvertError&) {
                isBool = false;
            }
            if (!isBool)
                QTest::newRow(h.name) << stored;
        }
    }

    // A hostile access text in the file: the switch shows the conversion error with the text as
    // it is stored, and the row keeps it.
    void accessSwitchNamesTheStoredText()
    {
        QFETCH(QString, text);
        ProgramFixture program;
        program.addUser(u"admin"_s, u"admin"_s, u"1"_s);
        program.database().addUser(u"ученик"_s, u"h"_s, u"3"_s, text);
        QVERIFY(::signIn(u"admin"_s, u"admin"_s));
        Form1->N9->trigger();
        QVERIFY(Form5->isVisible());
        ++s_tried;
        QTest::mouseClick(Form5->Button1, Qt::LeftButton);
        QCOMPARE(
            program.boxes().shown,
            QStringList{u"error: "_s + controls::errorDisplayText(u"'%1' is not a valid boolean value"_s.arg(text))});
        QCOMPARE(program.database().exec(u"SELECT \"DostupU\" FROM \"UsersU\" WHERE \"NameU\" = 'ученик'"_s),
                 QStringList{text.isEmpty() ? u"<null>"_s : text});
    }
};

GAI_FORMS_TEST_MAIN(TestHostileEditors)
#include "tst_hostile_editors.moc"
