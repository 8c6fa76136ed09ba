/*
 * Drives the user editor with real mouse and key events and compares three things after the steps:
 * what the widgets show, which state the query is in, and what the database file holds. A fresh
 * program with two users is built for each test and dropped after it, so rows and messages do not
 * carry over from one test to the next. Most tests begin with open(), which signs in and brings
 * the editor up. Answers to message boxes have to be put into boxes().answers before the click
 * that asks, and boxes().shown keeps growing until it is cleared.
 */
#include "ProgramHarness.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DataSetModel.h"
#include "controls/LabeledEdit.h"
#include "db/Query.h"
#include "forms/Unit4.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Shared by init(), which stores the administrator, and by the sign-ins in open() and
// emptyTable(); with two different texts no test would get past signing in.
const QString kAdminPassword = u"админ-пароль"_s;

// Replaces a box's text the way a person does: click into it, select all, type.
void retype(QLineEdit* box, const QString& text)
{
    // The click comes before selectAll() because a mouse press places the cursor and drops a
    // selection; in the other order the typed text would be added to the old one.
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    typeText(box, text);
}

// Looks the login up in the grid's first column, so a test need not know where a row stands. Gives
// -1 when no row has that name.
int gridRow(const QString& name)
{
    return int(columnTexts(Form4->DBGrid1, 0).indexOf(name));
}

} // namespace

// The user editor inside the running program, signed in as an administrator: every action is a
// click or a key on the real widgets, and every write is checked in the database file.
class TestUserEditor : public QObject {
    Q_OBJECT

private:
    // Filled by init() and emptied by cleanup(); the helpers below dereference it unchecked, so
    // they may be called only between the two.
    std::unique_ptr<ProgramFixture> m_program;

    ScriptedMessageBoxes& boxes() { return m_program->boxes(); }
    // One string for each user, login and group joined by a bar, as in "admin|1". The password is
    // left out and is checked through storedPassword().
    QStringList users() { return m_program->database().namesAndGroups(); }
    QString storedPassword(const QString& name) { return m_program->database().storedPassword(name); }

    // The program with an administrator and one ordinary user, the editor open.
    void open()
    {
        QVERIFY(signIn(u"admin"_s, kAdminPassword));
        Form1->N6->trigger();
        QVERIFY(Form4->isVisible());
        // Nothing may have been shown up to here, so a later comparison of the whole list counts
        // just the messages of the test itself.
        QCOMPARE(boxes().shown, QStringList());
    }

private slots:
    void init()
    {
        // Called before the program is built, so that warnings given while it starts count as
        // well.
        failOnUnexpectedWarnings();
        m_program = std::make_unique<ProgramFixture>();
        // The order matters: the administrator becomes grid row 0 and "иванов" row 1, and several
        // tests click these rows by number.
        m_program->addUser(u"admin"_s, kAdminPassword, u"1"_s);
        m_program->addUser(u"иванов"_s, u"п1"_s, u"3"_s);
    }
    void cleanup() { m_program.reset(); }

    void windowAsDesigned()
    {
        open();
        QCOMPARE(Form4->windowTitle(), u"Редактор юзеров"_s);
        QVERIFY(frameOfWindow(Form4) && frameOfWindow(Form4)->isMaximized());
        // The data boxes and the labelled boxes share their rectangles in pairs: DBEdit1 and
        // LabeledEdit1 are both at 8, 360 with size 113 by 21. Moving one of a pair means moving
        // the other.
        const QList<std::pair<QWidget*, QRect>> places{
            {Form4->DBEdit1, {8, 360, 113, 21}},        {Form4->DBEdit2, {120, 360, 121, 21}},
            {Form4->DBEdit3, {240, 360, 121, 21}},      {Form4->LabeledEdit1, {8, 360, 113, 21}},
            {Form4->LabeledEdit2, {120, 360, 121, 21}}, {Form4->LabeledEdit3, {240, 360, 121, 21}},
            {Form4->Button1, {368, 360, 105, 25}},      {Form4->Button2, {480, 360, 105, 25}},
            {Form4->Button3, {584, 360, 105, 25}},
        };
        for (const auto& [widget, place] : places)
            QCOMPARE(widget->geometry(), place);
        // Position and height are fixed, but the width follows the window and is checked on its
        // own further down.
        QCOMPARE(Form4->DBGrid1->pos(), QPoint(8, 8));
        QCOMPARE(Form4->DBGrid1->height(), 329);
        QCOMPARE(Form4->LabeledEdit1->editLabel()->text(), u"Логин"_s);
        QCOMPARE(Form4->LabeledEdit2->editLabel()->text(), u"Пароль"_s);
        QCOMPARE(Form4->LabeledEdit3->editLabel()->text(), u"Группа (1-админ, 2-п_юзер, 3-юзер, 4-корректор)"_s);
        // The caption has to end above y 360, where the boxes start; lower down it would run into
        // the data box lying on the same rectangle.
        QVERIFY(Form4->LabeledEdit1->editLabel()->geometry().bottom() < 360);
        QCOMPARE(Form4->Button1->text(), u"Сохранить"_s);
        QCOMPARE(Form4->Button2->text(), u"Добавить"_s);
        QCOMPARE(Form4->Button3->text(), u"Удалить"_s);
        QVERIFY(Form4->Button1->isEnabled());
        // Seven stops counted from the grid. The labelled boxes are not among them, although they
        // lie in the same places as the data boxes.
        QCOMPARE(tabOrder(Form4->DBGrid1, 7), (QStringList{u"DBGrid1"_s, u"Button1"_s, u"Button2"_s, u"Button3"_s,
                                                           u"DBEdit1"_s, u"DBEdit2"_s, u"DBEdit3"_s}));

        // Three columns only: the table's ID, by which another test sorts, is not offered by the
        // model.
        const QAbstractItemModel* model = Form4->DBGrid1->model();
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"NameU"_s);
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), u"PassU"_s);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), u"GroupU"_s);
        QCOMPARE(columnTexts(Form4->DBGrid1, 0), (QStringList{u"admin"_s, u"иванов"_s}));
        // The first row is current as soon as the editor opens, so the boxes are filled without a
        // click in the grid.
        QCOMPARE(Form4->DBEdit1->text(), u"admin"_s);
        QCOMPARE(Form4->DBEdit3->text(), u"1"_s);
        QCOMPARE(Form4->DBEdit2->echoMode(), QLineEdit::Password);

        // The grid is as wide as the window less 28, whatever the window's width.
        QCOMPARE(Form4->DBGrid1->width(), frameOfWindow(Form4)->width() - 28);
        // Brought out of the maximised state first, so that the size set next is the one in force:
        // 600 less 28 gives 572, while the height stays at 329.
        frameOfWindow(Form4)->showNormal();
        frameOfWindow(Form4)->resize(600, 500);
        QCOMPARE(Form4->DBGrid1->width(), 572);
        QCOMPARE(Form4->DBGrid1->height(), 329);
    }

    // Add a user, change one, save, delete: the rows in the file follow.
    void addChangeSaveDelete()
    {
        open();
        QTest::mouseClick(Form4->Button2, Qt::LeftButton);
        QCOMPARE(Form4->Query1->state(), db::Query::State::Insert);
        // "Добавить" moves the focus into the login box, which is why the next text is typed there
        // without a click.
        QCOMPARE(QApplication::focusWidget(), Form4->DBEdit1);
        // The row not yet posted already counts in the model: two stored rows and the new one make
        // 3.
        QCOMPARE(Form4->DBGrid1->model()->rowCount(), 3);
        QCOMPARE(Form4->DBEdit1->text(), QString());
        typeText(Form4->DBEdit1, u"Сидоров"_s);
        retype(Form4->DBEdit2, u"секрет"_s);
        retype(Form4->DBEdit3, u"3"_s);
        QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        QVERIFY(!Form4->Button1->isEnabled());
        QCOMPARE(Form4->Query1->state(), db::Query::State::Browse);
        QCOMPARE(users(), (QStringList{u"admin|1"_s, u"иванов|3"_s, u"Сидоров|3"_s}));
        // What is stored is not the typed text, so it is checked with verify() instead of being
        // compared.
        QVERIFY(db::passwords::verify(storedPassword(u"Сидоров"_s), u"секрет"_s));
        // The table's defaults fill what the boxes do not hold.
        QCOMPARE(m_program->database().exec(u"SELECT DostupU, TriesU, BestU FROM UsersU WHERE NameU = 'Сидоров'"_s),
                 QStringList{u"0|0|0"_s});

        // Choosing another row shows it in the boxes and enables "Сохранить".
        const QString ivanovHash = storedPassword(u"иванов"_s);
        clickCell(Form4->DBGrid1, gridRow(u"иванов"_s), 0);
        QCOMPARE(Form4->DBEdit1->text(), u"иванов"_s);
        QVERIFY(Form4->Button1->isEnabled());
        // Login and group are retyped while the password box is left alone. The stored password
        // must then come through the save unchanged, which the comparison with the value taken
        // before the edit proves.
        retype(Form4->DBEdit1, u"Иванов И.И."_s);
        retype(Form4->DBEdit3, u"2"_s);
        QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        QCOMPARE(users(), (QStringList{u"admin|1"_s, u"Иванов И.И.|2"_s, u"Сидоров|3"_s}));
        QCOMPARE(storedPassword(u"Иванов И.И."_s), ivanovHash);

        // The renamed row is still current after the save, so this deletes "Иванов И.И." and
        // leaves the other two.
        boxes().answers = {true};
        QTest::mouseClick(Form4->Button3, Qt::LeftButton);
        QCOMPARE(users(), (QStringList{u"admin|1"_s, u"Сидоров|3"_s}));
        QCOMPARE(boxes().shown, QStringList{u"yes/no: Удалить текущую запись?"_s});
        QCOMPARE(columnTexts(Form4->DBGrid1, 0), (QStringList{u"admin"_s, u"Сидоров"_s}));
    }

    // Moving to another row in the grid writes the row being edited.
    void movingInTheGridWritesPendingChanges()
    {
        open();
        retype(Form4->DBEdit3, u"4"_s);
        // Typing alone puts the query into edit mode. The file still says "admin|1" at this point,
        // which shows that nothing is written before the move to the other row.
        QCOMPARE(Form4->Query1->state(), db::Query::State::Edit);
        QCOMPARE(users().value(0), u"admin|1"_s);
        clickCell(Form4->DBGrid1, 1, 0);
        QCOMPARE(users(), (QStringList{u"admin|4"_s, u"иванов|3"_s}));
        QCOMPARE(Form4->DBEdit1->text(), u"иванов"_s);
    }

    // Both confirmations, answered both ways.
    void deleteAsksFirst_data()
    {
        // "how" is "button" or "keys", "answer" goes to the message box, "asked" is the whole list
        // of messages expected, and "left" the users remaining in the file.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("left");
        // The two ways of deleting ask differently: the button with a yes/no question in Russian,
        // the keys with an ok/cancel question in English.
        const QStringList yesNo{u"yes/no: Удалить текущую запись?"_s};
        const QStringList okCancel{u"ok/cancel: Delete record?"_s};
        const QStringList both{u"admin|1"_s, u"иванов|3"_s};
        QTest::newRow("Удалить, Yes") << u"button"_s << true << yesNo << QStringList{u"admin|1"_s};
        QTest::newRow("Удалить, No") << u"button"_s << false << yesNo << both;
        QTest::newRow("Ctrl+Delete, OK") << u"keys"_s << true << okCancel << QStringList{u"admin|1"_s};
        QTest::newRow("Ctrl+Delete, Cancel") << u"keys"_s << false << okCancel << both;
    }

    void deleteAsksFirst()
    {
        QFETCH(QString, how);
        QFETCH(bool, answer);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, left);
        open();
        // Row 1 is made current first, so that "иванов" is the one deleted and "admin|1" is what
        // remains after a yes.
        clickCell(Form4->DBGrid1, 1, 0);
        boxes().answers = {answer};
        if (how == u"button"_s)
            QTest::mouseClick(Form4->Button3, Qt::LeftButton);
        else
            QTest::keyClick(Form4->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(boxes().shown, asked);
        QCOMPARE(users(), left);
        // The grid has to agree with the file: one row after a deletion, two after a refusal.
        QCOMPARE(Form4->DBGrid1->model()->rowCount(), left.size());
    }

    // On an empty table Ctrl+Delete does nothing, "Удалить" asks and then fails with the
    // dataset's error; typing into a box begins a new row that "Сохранить" writes.
    void emptyTable()
    {
        // open() cannot be used here. Signing in needs the administrator's row, and the table must
        // be empty before the editor loads it, so the deletion goes between the two steps.
        QVERIFY(signIn(u"admin"_s, kAdminPassword));
        m_program->database().exec(u"DELETE FROM UsersU"_s);
        Form1->N6->trigger();
        QCOMPARE(Form4->DBGrid1->model()->rowCount(), 0);
        QTest::keyClick(Form4->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(boxes().shown, QStringList());

        // One answer serves for two messages, since the error after the question is merely shown.
        boxes().answers = {true};
        QTest::mouseClick(Form4->Button3, Qt::LeftButton);
        QCOMPARE(boxes().shown, (QStringList{u"yes/no: Удалить текущую запись?"_s,
                                             u"error: Query1: Cannot perform this operation on an empty dataset."_s}));

        QTest::mouseClick(Form4->DBEdit1, Qt::LeftButton);
        // No "Добавить" beforehand: the first key starts the new row. The box must then hold the
        // full word, so that the key which caused the change of state is not lost.
        typeText(Form4->DBEdit1, u"новый"_s);
        QCOMPARE(Form4->Query1->state(), db::Query::State::Insert);
        QCOMPARE(Form4->DBEdit1->text(), u"новый"_s);
        retype(Form4->DBEdit2, u"пароль"_s);
        retype(Form4->DBEdit3, u"1"_s);
        QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        QCOMPARE(users(), QStringList{u"новый|1"_s});
        QVERIFY(db::passwords::verify(storedPassword(u"новый"_s), u"пароль"_s));
    }

    // A new row: given up by a second "Добавить" or by "Удалить", refused without a password.
    void newRows()
    {
        open();
        QTest::mouseClick(Form4->Button2, Qt::LeftButton);
        QTest::mouseClick(Form4->Button2, Qt::LeftButton);
        // Two stored rows and one new one make 3. A fourth would mean that the first blank row had
        // been kept.
        QCOMPARE(Form4->DBGrid1->model()->rowCount(), 3);
        QCOMPARE(Form4->Query1->state(), db::Query::State::Insert);

        boxes().answers = {true};
        QTest::mouseClick(Form4->Button3, Qt::LeftButton);
        QCOMPARE(boxes().shown, QStringList{u"yes/no: Удалить текущую запись?"_s});
        // Deleting a row that was never posted just ends the insert: the model goes back from 3
        // rows to 2 and the file stays as it was.
        QCOMPARE(Form4->Query1->state(), db::Query::State::Browse);
        QCOMPARE(Form4->DBGrid1->model()->rowCount(), 2);
        QCOMPARE(users(), (QStringList{u"admin|1"_s, u"иванов|3"_s}));

        // No password: refused on "Сохранить" and on moving away; the row stays new.
        boxes().shown.clear();
        QTest::mouseClick(Form4->Button2, Qt::LeftButton);
        typeText(Form4->DBEdit1, u"без пароля"_s);
        retype(Form4->DBEdit3, u"3"_s);
        QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        const QString refused = u"error: Поле 'PassU' должно иметь значение."_s;
        QCOMPARE(boxes().shown, QStringList{refused});
        QCOMPARE(Form4->Query1->state(), db::Query::State::Insert);
        QVERIFY(Form4->Button1->isEnabled());
        // Clicking another row tries to post the new one first. The post is refused a second time,
        // so the same message is expected twice and the current row remains 2, below the stored
        // rows 0 and 1.
        clickCell(Form4->DBGrid1, 0, 0);
        QCOMPARE(boxes().shown, (QStringList{refused, refused}));
        QCOMPARE(Form4->Query1->state(), db::Query::State::Insert);
        QCOMPARE(Form4->DBGrid1->currentIndex().row(), 2);
        QCOMPARE(users(), (QStringList{u"admin|1"_s, u"иванов|3"_s}));

        // Only the password is added. Login and group typed before the two refusals must still be
        // there, as the saved "без пароля|3" shows.
        retype(Form4->DBEdit2, u"теперь есть"_s);
        QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        QCOMPARE(users(), (QStringList{u"admin|1"_s, u"иванов|3"_s, u"без пароля|3"_s}));
        // Still the two earlier refusals: the save that succeeded added no message.
        QCOMPARE(boxes().shown.size(), 2);
    }

    // "Сохранить" right after opening rewrites the row unchanged and disables itself; a post the
    // engine refuses leaves the row in edit mode and "Сохранить" enabled.
    void saveUnchangedAndRefusedPost()
    {
        open();
        // Whole rows are taken, the stored password among them, so saving with an untouched
        // password box must not alter that value either.
        const QStringList before = m_program->database().exec(u"SELECT * FROM UsersU ORDER BY ID"_s);
        QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        QVERIFY(!Form4->Button1->isEnabled());
        QCOMPARE(m_program->database().exec(u"SELECT * FROM UsersU ORDER BY ID"_s), before);
        QTest::keyClick(Form4->DBGrid1, Qt::Key_Down);
        QVERIFY(Form4->Button1->isEnabled());
        QCOMPARE(Form4->DBEdit1->text(), u"иванов"_s);

        // Another workstation changes the row after it was read.
        m_program->database().exec(u"UPDATE UsersU SET GroupU = '4' WHERE NameU = 'иванов'"_s);
        // The query still holds group 3 as it was read, while the file now says 4. Only the login
        // is edited here, yet the post must be refused because another field of the row has
        // changed.
        retype(Form4->DBEdit1, u"Иванов"_s);
        QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        QCOMPARE(boxes().shown.size(), 1);
        // Only the beginning is compared; the rest of the message may vary.
        QVERIFY2(boxes().shown.constFirst().startsWith(u"error: Запись изменена или удалена другим пользователем"_s),
                 qPrintable(boxes().shown.constFirst()));
        QCOMPARE(Form4->Query1->state(), db::Query::State::Edit);
        QVERIFY(Form4->Button1->isEnabled());
        // The other workstation's group 4 stays and the login is not renamed, so the refused post
        // wrote nothing at all.
        QCOMPARE(users(), (QStringList{u"admin|1"_s, u"иванов|4"_s}));
    }

    // The grid adds no rows and edits no cells.
    void gridAddsNoRows()
    {
        open();
        QTest::keyClick(Form4->DBGrid1, Qt::Key_Insert);
        // Goes to the last row first, so that the following Down tries to step past the end, where
        // a grid that adds rows would begin one.
        QTest::keyClick(Form4->DBGrid1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(Form4->DBGrid1, Qt::Key_Down);
        QTest::keyClick(Form4->DBGrid1, Qt::Key_F2);
        typeText(Form4->DBGrid1, u"ж"_s);
        QCOMPARE(Form4->Query1->state(), db::Query::State::Browse);
        QCOMPARE(Form4->DBGrid1->model()->rowCount(), 2);
        QVERIFY(!cellEditor(Form4->DBGrid1));
        QCOMPARE(users(), (QStringList{u"admin|1"_s, u"иванов|3"_s}));
    }

    // No password, hash or length ever shows: the grid shows one mask for any stored password,
    // the box none of it; a typed password shows as stars.
    void passwordsNeverShow()
    {
        // Both users are added before open(), since the editor loads the table when it opens. With
        // the two from init() this makes the 4 rows and 4 masks below.
        m_program->addUser(u"длинный"_s, QString(60, u'x'), u"3"_s);
        m_program->database().addUser(u"в открытом виде"_s, u"12345"_s, u"3"_s);
        open();
        const QStringList masks = columnTexts(Form4->DBGrid1, 1);
        // The passwords here have 2, 5, 60 and the administrator's number of characters, yet all
        // four rows must show the identical mask.
        QCOMPARE(masks, QStringList(4, controls::DataSetModel::kMask));
        for (int row = 0; row < 4; ++row) {
            clickCell(Form4->DBGrid1, row, 0);
            // The mask is a placeholder and not the box's text, so it cannot be taken for a typed
            // password.
            QCOMPARE(Form4->DBEdit2->text(), QString());
            QCOMPARE(Form4->DBEdit2->placeholderText(), controls::DataSetModel::kMask);
        }
        // The loop has left row 3 current, the user added last, so the password typed now belongs
        // to that one. Its five letters appear as five stars.
        QTest::mouseClick(Form4->DBEdit2, Qt::LeftButton);
        typeText(Form4->DBEdit2, u"тайна"_s);
        QCOMPARE(Form4->DBEdit2->displayText(), u"*****"_s);
        QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        QCOMPARE(Form4->DBEdit2->text(), QString());
        QCOMPARE(columnTexts(Form4->DBGrid1, 1), masks);
        QVERIFY(db::passwords::verify(storedPassword(u"в открытом виде"_s), u"тайна"_s));
    }

    // Choosing the command again reloads the table and drops what was not posted.
    void reopeningDropsUnpostedChanges()
    {
        open();
        retype(Form4->DBEdit1, u"не записано"_s);
        // Clicking into another box takes the focus away from the login. The check that follows
        // shows the text has reached the query's record, so the reload must drop a real pending
        // change and not just text in a box.
        QTest::mouseClick(Form4->DBEdit3, Qt::LeftButton);
        // Field 1 of the query is the login, which the grid shows in column 0: the two are
        // numbered differently.
        QCOMPARE(Form4->Query1->fieldText(1), u"не записано"_s);
        Form1->N6->trigger();
        QCOMPARE(Form4->Query1->state(), db::Query::State::Browse);
        QCOMPARE(Form4->DBEdit1->text(), u"admin"_s);
        QCOMPARE(users(), (QStringList{u"admin|1"_s, u"иванов|3"_s}));
        QCOMPARE(boxes().shown, QStringList());
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp file;
// without it the class would have no meta-object and its test slots could not be found.
GAI_FORMS_TEST_MAIN(TestUserEditor)
#include "tst_usereditor.moc"
