// The user editor inside the running program while another workstation holds the row being
// saved or deleted in an open transaction: the window answers after a short wait with a message
// that says so, keeps the edit, and saves it once the other side lets go. The same for an exam
// that ends while the examinee's row is held: it is recorded at the next press.
#include "LockHolder.h"
#include "ProgramHarness.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "db/Query.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString kAdminPassword = u"админ-пароль"_s;

const QString kSaveRefused = u"Запись не сохранена: её сейчас изменяет другое рабочее место (запись заблокирована) "
                             "или база данных занята.\nНичего не изменено. Повторите попытку позже."_s;
const QString kDeleteRefused = u"Запись не удалена: её сейчас изменяет другое рабочее место (запись заблокирована) "
                               "или база данных занята.\nНичего не изменено. Повторите попытку позже."_s;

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

        LockHolder holder(m_program->database(), LockHolder::Hold::Row, u"иванов"_s);
        QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        QCOMPARE(boxes().shown, QStringList{u"error: "_s + kSaveRefused});
        QVERIFY(Form4->Button1->isEnabled());
        QCOMPARE(Form4->Query1->state(), db::Query::State::Edit);
        QCOMPARE(Form4->DBEdit3->text(), u"2"_s);
        QCOMPARE(users(), (QStringList{u"admin|1"_s, u"иванов|3"_s}));

        // Let go: the same press saves what is in the boxes.
        holder.release();
        boxes().shown.clear();
        QTest::mouseClick(Form4->Button1, Qt::LeftButton);
        QCOMPARE(boxes().shown, QStringList());
        QVERIFY(!Form4->Button1->isEnabled());
        QCOMPARE(Form4->Query1->state(), db::Query::State::Browse);
        QCOMPARE(users(), (QStringList{u"admin|1"_s, u"иванов|2"_s}));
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
        QCOMPARE(boxes().shown, (QStringList{end, u"error: "_s + kSaveRefused}));
        QCOMPARE(m_program->database().exec(u"SELECT COUNT(*) FROM \"Attempts\""_s), QStringList{u"0"_s});

        holder.release();
        boxes().shown.clear();
        QTest::mouseClick(Form3->Button1, Qt::LeftButton);
        QCOMPARE(boxes().shown, QStringList{end});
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
