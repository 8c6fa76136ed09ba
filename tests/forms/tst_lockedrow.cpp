// The editors inside the running program while another workstation holds the row being saved or
// deleted in an open transaction: the window answers after a short wait with a message that says
// so. The user and question editors keep what was typed, marked as not saved, and save it once
// the other side lets go; the access editor's one-press switch shows what the table holds. The
// same for an exam that ends while the examinee's row is held: it is recorded at the next press.
#include "Fixtures.h"
#include "LockHolder.h"
#include "ProgramHarness.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/NotSavedNote.h"
#include "core/PendingExams.h"
#include "db/Query.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString kAdminPassword = u"админ-пароль"_s;

// What the exam's end says of an exam kept on the workstation until it can be recorded.
const QString kKeptHere =
    u"Результат экзамена сохранён на этом рабочем месте и будет записан в базу данных, как только "
    "она станет доступна: при следующем нажатии «Ответить», следующем экзамене или следующем "
    "запуске программы."_s;
const QString kSaveRefused = u"Запись не сохранена: её сейчас изменяет другое рабочее место (запись заблокирована) "
                             "или база данных занята.\nНичего не изменено. Повторите попытку позже."_s;
const QString kDeleteRefused = u"Запись не удалена: её сейчас изменяет другое рабочее место (запись заблокирована) "
                               "или база данных занята.\nНичего не изменено. Повторите попытку позже."_s;
const QString kConflict = u"Запись изменена или удалена другим пользователем после того, как была прочитана. Ничего не "
                          "сохранено; откройте таблицу заново, чтобы увидеть её нынешнее содержимое."_s;

// The mark at the left of a grid's row: the current row's state, "!" for a change the database
// refused, nothing on the other rows.
QString indicator(const controls::DBGrid* grid, int row)
{
    return grid->model()->headerData(row, Qt::Vertical).toString();
}

void retype(QLineEdit* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    typeText(box, text);
}

} // namespace

class TestLockedRow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;

    ScriptedMessageBoxes& boxes() { return m_program->boxes(); }
    QStringList users() { return m_program->database().namesAndGroups(); }

    // Signed in as the administrator, the editor open on the ordinary user's row.
    void openOnUser()
    {
        QVERIFY(signIn(u"admin"_s, kAdminPassword));
        Form1->N6->trigger();
        QVERIFY(Form4->isVisible());
        clickCell(Form4->DBGrid1, int(columnTexts(Form4->DBGrid1, 0).indexOf(u"иванов"_s)), 0);
        QCOMPARE(Form4->DBEdit1->text(), u"иванов"_s);
        QCOMPARE(boxes().shown, QStringList());
    }

private slots:
    void init()
    {
        failOnUnexpectedWarnings();
        m_program = std::make_unique<ProgramFixture>();
        m_program->addUser(u"admin"_s, kAdminPassword, u"1"_s);
        m_program->addUser(u"иванов"_s, u"п1"_s, u"3"_s);
        // Before the sign-in opens the program's connection.
        setLockTimeout(m_program->database(), 1);
    }
    void cleanup() { m_program.reset(); }

    void saveWaitsForTheRow()
    {
        openOnUser();
        retype(Form4->DBEdit3, u"2"_s);
        QCOMPARE(Form4->Query1->state(), db::Query::State::Edit);

        QVERIFY(!Form4->NotSaved->isVisible()); // typed, not yet refused
        QCOMPARE(indicator(Form4->DBGrid1, 1), u"I"_s);

        LockHolder holder(m_program->database(), LockHolder::Hold::Row, u"иванов"_s);
        QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        QCOMPARE(boxes().shown, QStringList{u"error: "_s + kSaveRefused});
        QVERIFY(Form4->Button1->isEnabled());
        QCOMPARE(Form4->Query1->state(), db::Query::State::Edit);
        QCOMPARE(Form4->DBEdit3->text(), u"2"_s);
        QCOMPARE(users(), (QStringList{u"admin|1"_s, u"иванов|3"_s}));
        // Kept for another try, and marked as not in the table.
        QVERIFY(Form4->NotSaved->isVisible());
        QCOMPARE(Form4->NotSaved->text(), u"Не сохранено"_s);
        QCOMPARE(indicator(Form4->DBGrid1, 1), u"!"_s);
        QCOMPARE(Form4->DBGrid1->model()->headerData(1, Qt::Vertical, Qt::ToolTipRole).toString(), u"Не сохранено"_s);
        QVERIFY(Form4->DBGrid1->model()->index(1, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(!Form4->DBGrid1->model()->index(0, 0).data(Qt::BackgroundRole).isValid());

        // Let go: the same press saves what is in the boxes.
        holder.release();
        boxes().shown.clear();
        QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        QCOMPARE(boxes().shown, QStringList());
        QVERIFY(!Form4->Button1->isEnabled());
        QCOMPARE(Form4->Query1->state(), db::Query::State::Browse);
        QCOMPARE(users(), (QStringList{u"admin|1"_s, u"иванов|2"_s}));
        QVERIFY(!Form4->NotSaved->isVisible());
        QCOMPARE(indicator(Form4->DBGrid1, 1), u"\u25B6"_s);
        QVERIFY(!Form4->DBGrid1->model()->index(1, 0).data(Qt::BackgroundRole).isValid());
    }

    // "Разрешить/Запретить" refused by the database: the grid shows what the table holds, not the
    // switched value, and the next press switches from there. Refused because another workstation
    // holds the row (the file's write lock on the embedded engine), or because it changed the row
    // since the grid read it.
    void accessSwitchRefusedShowsTheTable_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("refused"); // the message
        QTest::addColumn<QString>("shown");   // DostupU in the grid and the table after the refusal
        QTest::addColumn<QString>("next");    // ... after the next press
        QTest::newRow("row held") << true << kSaveRefused << u"-1"_s << u"0"_s;
        QTest::newRow("row changed elsewhere") << false << kConflict << u"0"_s << u"-1"_s;
    }
    void accessSwitchRefusedShowsTheTable()
    {
        QFETCH(bool, held);
        QFETCH(QString, refused);
        QFETCH(QString, shown);
        QFETCH(QString, next);
        QVERIFY(signIn(u"admin"_s, kAdminPassword));
        Form1->N9->trigger();
        QVERIFY(Form5->isVisible());
        QCOMPARE(columnTexts(Form5->DBGrid1, 0), QStringList{u"иванов"_s});
        QCOMPARE(cellText(Form5->DBGrid1, 0, 2), u"-1"_s);
        const auto table = [this] {
            return m_program->database().exec(u"SELECT \"DostupU\" FROM \"UsersU\" WHERE \"NameU\" = 'иванов'"_s);
        };

        std::unique_ptr<LockHolder> holder;
        if (held)
            holder = std::make_unique<LockHolder>(m_program->database(), LockHolder::Hold::Row, u"иванов"_s);
        else
            m_program->database().exec(u"UPDATE \"UsersU\" SET \"DostupU\" = '0' WHERE \"NameU\" = 'иванов'"_s);
        QTest::mouseClick(Form5->Button1, Qt::LeftButton);
        QCOMPARE(boxes().shown.size(), 1);
        QVERIFY2(boxes().shown.constFirst().startsWith(u"error: "_s + refused), qPrintable(boxes().shown.constFirst()));
        QCOMPARE(table(), QStringList{shown});
        QCOMPARE(cellText(Form5->DBGrid1, 0, 2), shown);
        QCOMPARE(Form5->Query1->state(), db::Query::State::Browse);

        holder.reset();
        boxes().shown.clear();
        QTest::mouseClick(Form5->Button1, Qt::LeftButton);
        QCOMPARE(boxes().shown, QStringList());
        QCOMPARE(table(), QStringList{next});
        QCOMPARE(cellText(Form5->DBGrid1, 0, 2), next);
    }

    // A row of the question editor the database refuses when the grid leaves it (the question
    // table held elsewhere): the typed text stays, marked as not saved, and moving on once the
    // other side lets go writes it; given up with Esc, the mark goes with it.
    void questionEditorKeepsARefusedRow_data()
    {
        QTest::addColumn<bool>("giveUp");
        QTest::newRow("saved on the next move") << false;
        QTest::newRow("given up") << true;
    }
    void questionEditorKeepsARefusedRow()
    {
        QFETCH(bool, giveUp);
        m_program->database().addQuestion(u"Вопрос 1"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"1"_s);
        m_program->database().addQuestion(u"Вопрос 2"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"2"_s);
        const auto questions = [this] {
            return m_program->database().exec(u"SELECT \"Question\" FROM \"Questions\" ORDER BY \"ID\""_s);
        };
        QVERIFY(signIn(u"admin"_s, kAdminPassword));
        Form1->N8->trigger();
        QVERIFY(Form6->isVisible());
        controls::DBGrid* grid = Form6->DBGrid1;
        clickCell(grid, 0, 1);
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(cellEditor(grid));
        cellEditor(grid)->selectAll();
        typeText(cellEditor(grid), u"Новый текст"_s);
        QTest::keyClick(cellEditor(grid), Qt::Key_Return);

        LockHolder holder(m_program->database(), LockHolder::Hold::Questions);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(boxes().shown, QStringList{u"error: "_s + kSaveRefused});
        QCOMPARE(Form6->Query1->recNo(), 1);
        QCOMPARE(Form6->Query1->state(), db::Query::State::Edit);
        QCOMPARE(cellText(grid, 0, 1), u"Новый текст"_s);
        QCOMPARE(questions(), (QStringList{u"Вопрос 1"_s, u"Вопрос 2"_s}));
        QVERIFY(Form6->NotSaved->isVisible());
        QCOMPARE(indicator(grid, 0), u"!"_s);

        holder.release();
        boxes().shown.clear();
        if (giveUp)
            QTest::keyClick(grid, Qt::Key_Escape);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(boxes().shown, QStringList());
        QCOMPARE(Form6->Query1->recNo(), 2);
        QCOMPARE(questions(), (QStringList{giveUp ? u"Вопрос 1"_s : u"Новый текст"_s, u"Вопрос 2"_s}));
        QCOMPARE(cellText(grid, 0, 1), giveUp ? u"Вопрос 1"_s : u"Новый текст"_s);
        QVERIFY(!Form6->NotSaved->isVisible());
        QCOMPARE(indicator(grid, 0), QString());
        QCOMPARE(indicator(grid, 1), u"\u25B6"_s);
    }

    void deleteWaitsForTheRow()
    {
        openOnUser();
        LockHolder holder(m_program->database(), LockHolder::Hold::Row, u"иванов"_s);
        boxes().answers = {true};
        QTest::mouseClick(Form4->Button3, Qt::LeftButton);
        QCOMPARE(boxes().shown, (QStringList{u"yes/no: Удалить текущую запись?"_s, u"error: "_s + kDeleteRefused}));
        QCOMPARE(columnTexts(Form4->DBGrid1, 0), (QStringList{u"admin"_s, u"иванов"_s}));
        QCOMPARE(Form4->DBEdit1->text(), u"иванов"_s);
        QCOMPARE(users(), (QStringList{u"admin|1"_s, u"иванов|3"_s}));

        holder.release();
        boxes().shown.clear();
        boxes().answers = {true};
        QTest::mouseClick(Form4->Button3, Qt::LeftButton);
        QCOMPARE(boxes().shown, QStringList{u"yes/no: Удалить текущую запись?"_s});
        QCOMPARE(columnTexts(Form4->DBGrid1, 0), QStringList{u"admin"_s});
        QCOMPARE(users(), QStringList{u"admin|1"_s});
    }

    // The exam's end finds the examinee's row held: the end message, then the refusal; the exam
    // is not lost but waits, and the next press of "Ответить" once the row is free records it,
    // once, with the end message again.
    void examEndWaitsForTheRow()
    {
        m_program->database().addQuestion(u"Вопрос 1"_s, {u"а"_s, u"б"_s, u"в"_s, u"г"_s}, u"1"_s);
        m_program->database().exec(u"UPDATE \"UsersU\" SET \"DostupU\" = '-1' WHERE \"NameU\" = 'иванов'"_s);
        QVERIFY(signIn(u"иванов"_s, u"п1"_s));
        Form1->N2->trigger();
        QCOMPARE(Form3->Label1->text(), u"Вопрос 1"_s);
        QTest::mouseClick(Form3->RadioButton1, Qt::LeftButton, {}, QPoint(6, Form3->RadioButton1->height() / 2));

        LockHolder holder(m_program->database(), LockHolder::Hold::Row, u"иванов"_s);
        // The dataset's refused update is freed inside the transaction the timeout aborted, before
        // the rollback: the server keeps that one prepared statement until the session ends.
        if (testengine::isPostgres())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Unable to free statement: ERROR:  current "
                                                                  "transaction is aborted"_s));
        QTest::mouseClick(Form3->Button1, Qt::LeftButton);
        const QString end = u"message: Закончено, правильных ответов: 1"_s;
        // Kept on the workstation meanwhile, and said so.
        QCOMPARE(boxes().shown, (QStringList{end, u"error: "_s + kSaveRefused + u"\n\n"_s + kKeptHere}));
        QCOMPARE(m_program->database().exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{u"0"_s});
        QCOMPARE(core::pending::kept(m_program->database().folder()).size(), 1);

        holder.release();
        boxes().shown.clear();
        QTest::mouseClick(Form3->Button1, Qt::LeftButton);
        QCOMPARE(boxes().shown, QStringList{end});
        QVERIFY(core::pending::kept(m_program->database().folder()).isEmpty());
        QTest::mouseClick(Form3->Button1, Qt::LeftButton);
        QCOMPARE(boxes().shown, QStringList{end});
        QCOMPARE(
            m_program->database().exec(u"SELECT \"TriesU\", \"BestU\" FROM \"UsersU\" WHERE \"NameU\" = 'иванов'"_s),
            QStringList{u"1|1"_s});
        QCOMPARE(m_program->database().exec(u"SELECT \"Questions\", \"RightAnswers\" FROM \"Attempts\""_s),
                 QStringList{u"1|1"_s});
    }
};

// The window test's main, run once per engine like the database tests.
int main(int argc, char** argv)
{
    if (const int status = testengine::announceEngine(); status != 0)
        return status;
    forms::Application application(argc, argv);
    db::passwords::setStrength(db::passwords::Strength::Minimum);
    TestLockedRow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lockedrow.moc"
