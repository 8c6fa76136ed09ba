#include "Fixtures.h"
#include "Keyboard.h"
#include "ScriptedMessageBoxes.h"
#include "TempDatabase.h"
#include "Warnings.h"
#include "controls/DBEdit.h"
#include "controls/DataSetModel.h"
#include "controls/DataSource.h"
#include "db/Passwords.h"
#include "db/Query.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;
using controls::DBEdit;
using db::Query;
using fixtures::kUsers;

// Three boxes bound to the user table's name, password and group, as the user editor binds
// them, plus a plain box to move the focus to.
class TestDBEdit : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<ScriptedMessageBoxes> m_boxes;
    std::unique_ptr<QWidget> m_window;
    Query* m_query = nullptr;
    controls::DataSource* m_source = nullptr;
    DBEdit* m_name = nullptr;
    DBEdit* m_password = nullptr;
    DBEdit* m_group = nullptr;
    QLineEdit* m_other = nullptr;

    void open()
    {
        m_query->close();
        m_query->clearSql();
        m_query->addSql(kUsers);
        m_query->open();
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    // "Сохранить" of the user editor: edit, take the boxes' text, post.
    void save()
    {
        m_query->edit();
        m_query->updateRecord();
        m_query->post();
    }
    QStringList users() const { return m_db->namesAndGroups(); }
    QString storedPassword(const QString& name) const { return m_db->storedPassword(name); }

private slots:
    void initTestCase() { db::passwords::setStrength(db::passwords::Strength::Minimum); }

    void init()
    {
        failOnUnexpectedWarnings();
        m_db = std::make_unique<TempDatabase>();
        m_boxes = std::make_unique<ScriptedMessageBoxes>();
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_query = new Query(m_window.get());
        m_query->setObjectName(u"Query1"_s);
        m_query->setSession(&m_db->session());
        m_query->setRequestLive(true);
        m_source = new controls::DataSource(m_window.get());
        m_source->setDataSet(m_query);
        const auto bound = [&](const QString& field) {
            auto* edit = new DBEdit(m_window.get());
            edit->setDataSource(m_source);
            edit->setDataField(field);
            layout->addWidget(edit);
            return edit;
        };
        m_name = bound(u"NameU"_s);
        m_password = bound(u"PassU"_s);
        m_password->setMaskedEcho(true);
        m_password->setSecret([](const QString& typed) { return db::passwords::hash(typed); });
        m_group = bound(u"GroupU"_s);
        m_other = new QLineEdit(m_window.get());
        layout->addWidget(m_other);
    }

    void cleanup()
    {
        m_window.reset();
        m_boxes.reset();
        m_db.reset();
    }

    // The boxes show the current row, and say so on every move, even to a row with equal text.
    void showsTheCurrentRow()
    {
        m_db->addUser(u"анна"_s, u"h1"_s, u"3"_s);
        m_db->addUser(u"борис"_s, u"h2"_s, u"3"_s);
        QCOMPARE(m_name->text(), QString());
        QVERIFY(m_name->isReadOnly());
        open();
        QCOMPARE(m_name->text(), u"анна"_s);
        QCOMPARE(m_group->text(), u"3"_s);
        QVERIFY(!m_name->isReadOnly());
        QCOMPARE(m_name->characterLimit(), 30);
        QCOMPARE(m_group->characterLimit(), 10);

        QSignalSpy groupChanged(m_group, &DBEdit::changed);
        m_query->next();
        QCOMPARE(m_name->text(), u"борис"_s);
        QCOMPARE(m_group->text(), u"3"_s);
        QCOMPARE(groupChanged.count(), 1);

        m_query->close();
        QCOMPARE(m_name->text(), QString());
        QVERIFY(m_name->isReadOnly());
    }

    // Typed text reaches the row when it is handed over: on leaving the box, before a post, or
    // when another row becomes current.
    void typedTextIsHandedOver_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("leaving the box") << u"leave"_s;
        QTest::newRow("saving") << u"save"_s;
        QTest::newRow("moving to another row") << u"move"_s;
    }

    void typedTextIsHandedOver()
    {
        QFETCH(QString, how);
        m_db->addUser(u"анна"_s, u"h1"_s, u"3"_s);
        m_db->addUser(u"борис"_s, u"h2"_s, u"3"_s);
        open();
        m_name->setFocus(Qt::TabFocusReason);
        m_name->selectAll();
        typeText(m_name, u"Анна Петровна"_s);
        QCOMPARE(m_query->state(), Query::State::Edit);
        QVERIFY(m_name->isTextModified());
        QCOMPARE(m_query->fieldText(1), u"анна"_s);

        if (how == u"leave"_s) {
            m_other->setFocus(Qt::TabFocusReason);
            QCOMPARE(m_query->fieldText(1), u"Анна Петровна"_s);
            QCOMPARE(users().value(0), u"анна|3"_s);
            m_query->post();
        } else if (how == u"save"_s) {
            save();
        } else {
            m_query->next();
            QCOMPARE(m_name->text(), u"борис"_s);
        }
        QCOMPARE(m_query->state(), Query::State::Browse);
        QCOMPARE(users(), (QStringList{u"Анна Петровна|3"_s, u"борис|3"_s}));
        QVERIFY(!m_name->isTextModified());
    }

    // Esc puts back the row's value; nothing typed is handed over afterwards.
    void escapePutsBackTheRowsValue()
    {
        m_db->addUser(u"анна"_s, u"h1"_s, u"3"_s);
        open();
        m_group->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_group, Qt::Key_End);
        QTest::keyClicks(m_group, u"99"_s);
        QCOMPARE(m_group->text(), u"399"_s);
        QTest::keyClick(m_group, Qt::Key_Escape);
        QCOMPARE(m_group->text(), u"3"_s);
        QVERIFY(!m_group->isTextModified());
        save();
        QCOMPARE(users(), QStringList{u"анна|3"_s});
    }

    // A box takes no more characters than its column holds.
    void boxesTakeAtMostTheColumnsSize()
    {
        m_db->addUser(u"анна"_s, u"h1"_s, u"3"_s);
        open();
        m_name->setFocus(Qt::TabFocusReason);
        m_name->selectAll();
        typeText(m_name, QString(40, u'я'));
        m_group->setFocus(Qt::TabFocusReason);
        m_group->selectAll();
        QTest::keyClicks(m_group, u"123456789012345"_s);
        save();
        QCOMPARE(users(), QStringList{QString(30, u'я') + u"|1234567890"_s});
    }

    // The limit counts characters as the column does: a character outside the basic plane (two
    // UTF-16 units) at the last place is taken whole, one past it is left out whole, and what is
    // inserted in the middle loses its own end, not the text after it.
    void boxesCountCharactersNotUnits_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor"); // -1: at the end
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("expected");
        const QString smile = u"\U0001F600"_s;
        const QString a29(29, u'a');
        const QString a30(30, u'a');
        for (bool pasted : {false, true}) {
            const char* how = pasted ? "pasted" : "typed";
            QTest::addRow("emoji at the last place, %s", how)
                << QString() << -1 << a29 + smile << pasted << a29 + smile;
            QTest::addRow("emoji past the limit, %s", how) << QString() << -1 << a30 + smile << pasted << a30;
            QTest::addRow("two emoji across the limit, %s", how)
                << QString() << -1 << a29 + smile + smile << pasted << a29 + smile;
            QTest::addRow("thirty emoji, %s", how)
                << QString() << -1 << smile.repeated(31) << pasted << smile.repeated(30);
            QTest::addRow("emoji after a full box, %s", how) << a30 << -1 << smile << pasted << a30;
            QTest::addRow("emoji into the middle, %s", how) << u"ab"_s + QString(26, u'z') << 2 << smile.repeated(3)
                                                            << pasted << u"ab"_s + smile + smile + QString(26, u'z');
            // A combining mark is a character of its own, as the column counts it.
            QTest::addRow("combining mark at the last place, %s", how)
                << QString() << -1 << QString(28, u'a') + u"e\u0301"_s << pasted << QString(28, u'a') + u"e\u0301"_s;
            QTest::addRow("combining mark past the limit, %s", how)
                << QString() << -1 << a29 + u"e\u0301\u0301"_s << pasted << a29 + u"e"_s;
            QTest::addRow("plain ASCII at the limit, %s", how) << QString() << -1 << a30 << pasted << a30;
            QTest::addRow("plain ASCII past the limit, %s", how) << QString() << -1 << a30 + u"b"_s << pasted << a30;
        }
    }
    void boxesCountCharactersNotUnits()
    {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, entered);
        QFETCH(bool, pasted);
        QFETCH(QString, expected);
        m_db->addUser(before, u"h1"_s, u"3"_s);
        open();
        m_name->setFocus(Qt::TabFocusReason);
        m_name->setCursorPosition(cursor < 0 ? int(m_name->text().size()) : cursor);
        if (pasted) {
            QGuiApplication::clipboard()->setText(entered);
            QTest::keyClick(m_name, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(m_name, entered);
        }
        QCOMPARE(m_name->text(), expected);
        save();
        QCOMPARE(m_db->exec(u"SELECT \"NameU\" FROM \"UsersU\""_s), QStringList{expected});
    }

    // On an empty result, typing begins a new row and keeps what was typed.
    void typingIntoAnEmptyResultBeginsANewRow()
    {
        open();
        m_name->setFocus(Qt::TabFocusReason);
        typeText(m_name, u"первый"_s);
        QCOMPARE(m_query->state(), Query::State::Insert);
        QCOMPARE(m_name->text(), u"первый"_s);
        m_group->setFocus(Qt::TabFocusReason);
        typeText(m_group, u"1"_s);
        QCOMPARE(m_name->text(), u"первый"_s);
        m_password->setFocus(Qt::TabFocusReason);
        typeText(m_password, u"пароль"_s);
        save();
        QCOMPARE(users(), QStringList{u"первый|1"_s});
        QVERIFY(db::passwords::verify(storedPassword(u"первый"_s), u"пароль"_s));
    }

    // A result that cannot be changed takes no typing.
    void readOnlyResultTakesNoTyping()
    {
        m_db->addUser(u"анна"_s, u"h1"_s, u"3"_s);
        m_query->setRequestLive(false);
        open();
        QVERIFY(m_name->isReadOnly());
        m_name->setFocus(Qt::TabFocusReason);
        typeText(m_name, u"x"_s);
        QCOMPARE(m_name->text(), u"анна"_s);
        QCOMPARE(m_query->state(), Query::State::Browse);
        QCOMPARE(m_boxes->shown, QStringList());
    }

    // A box on a number column refuses keys the column cannot take.
    void numberColumnRefusesLetters()
    {
        m_db->addUser(u"анна"_s, u"h1"_s, u"3"_s);
        auto* key = new DBEdit(m_window.get());
        key->setDataSource(m_source);
        key->setDataField(u"ID"_s);
        open();
        const QString stored = key->text();
        key->setFocus(Qt::TabFocusReason);
        QTest::keyClick(key, Qt::Key_End);
        typeText(key, u"ж"_s);
        QTest::keyClicks(key, u"x"_s);
        QCOMPARE(key->text(), stored);
        QCOMPARE(m_query->state(), Query::State::Browse);
        QTest::keyClicks(key, u"0"_s);
        QCOMPARE(key->text(), stored + u"0"_s);
        QCOMPARE(m_query->state(), Query::State::Edit);
    }

    // The password box never shows what is stored, nor its length; a typed password is stored as
    // its hash; an untouched or emptied box keeps the stored hash.
    void passwordBoxNeverShowsTheStoredValue()
    {
        const QString hash = db::passwords::hash(u"старый"_s);
        m_db->addUser(u"анна"_s, hash, u"3"_s);
        m_db->addUser(u"борис"_s, u""_s, u"3"_s);
        open();
        QCOMPARE(m_password->echoMode(), QLineEdit::Password);
        QCOMPARE(m_password->text(), QString());
        QCOMPARE(m_password->placeholderText(), controls::DataSetModel::kMask);
        QCOMPARE(m_password->characterLimit(), 128);
        m_query->next();
        QCOMPARE(m_password->placeholderText(), QString());
        m_query->prior();

        // Untouched: "Сохранить" rewrites the row with its hash unchanged.
        m_name->setFocus(Qt::TabFocusReason);
        typeText(m_name, u"!"_s);
        save();
        QCOMPARE(storedPassword(u"анна!"_s), hash);

        // Typed, then emptied: unchanged too.
        m_password->setFocus(Qt::TabFocusReason);
        typeText(m_password, u"ab"_s);
        QTest::keyClick(m_password, Qt::Key_Backspace);
        QTest::keyClick(m_password, Qt::Key_Backspace);
        m_other->setFocus(Qt::TabFocusReason);
        save();
        QCOMPARE(storedPassword(u"анна!"_s), hash);

        // Typed: stored as a hash of what was typed, and the box shows it no more than before.
        m_password->setFocus(Qt::TabFocusReason);
        typeText(m_password, u"новый пароль"_s);
        m_other->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_password->text(), QString());
        QCOMPARE(m_password->placeholderText(), controls::DataSetModel::kMask);
        save();
        const QString stored = storedPassword(u"анна!"_s);
        QVERIFY(stored != hash);
        QVERIFY(!stored.contains(u"новый"_s));
        QVERIFY(db::passwords::verify(stored, u"новый пароль"_s));
        QVERIFY(!db::passwords::verify(stored, u"старый"_s));
    }
};

QTEST_MAIN(TestDBEdit)
#include "tst_dbedit.moc"
