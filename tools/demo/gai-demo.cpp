// Fills the database of a demo folder with one account per group and a handful of questions,
// through the program's own database layer. A database that already has users is left as it is,
// so changes made while trying the program out survive the next start. The demo tickets come in
// through gai-admin import-tickets (tools/demo/fill-demo.sh); --has-tickets tells whether they
// are there already.
//
// Usage: gai-demo FOLDER
//        gai-demo --has-tickets FOLDER    (exit status 0: some question is placed in a ticket; 1: none)

#include "db/Errors.h"
#include "db/Passwords.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "db/TicketSchema.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct Account {
    QString login;
    QString password;
    QString group;
    QString access;
};

// Demo only: README lists them; never use these on real data.
const QList<Account> kAccounts = {
    {u"admin"_s, u"admin-demo"_s, u"1"_s, u"-1"_s},
    {u"staff"_s, u"staff-demo"_s, u"2"_s, u"0"_s},
    {u"ivanov"_s, u"ivanov-demo"_s, u"3"_s, u"-1"_s},
    {u"editor"_s, u"editor-demo"_s, u"4"_s, u"0"_s},
};

// Question, four options, the number of the right one: the question table's columns in order.
const QList<QStringList> kQuestions = {
    {u"Какой сигнал светофора запрещает движение?"_s, u"Зелёный"_s, u"Красный"_s, u"Жёлтый мигающий"_s,
     u"Бело-лунный"_s, u"2"_s},
    {u"С какой стороны обгоняют попутный автомобиль на дороге с двусторонним движением?"_s, u"Справа"_s, u"Слева"_s,
     u"С любой стороны"_s, u"Обгон запрещён всегда"_s, u"2"_s},
    {u"Что должен сделать водитель перед нерегулируемым пешеходным переходом, по которому идёт пешеход?"_s,
     u"Подать звуковой сигнал"_s, u"Прибавить скорость"_s, u"Уступить дорогу пешеходу"_s, u"Объехать пешехода"_s,
     u"3"_s},
    {u"Можно ли водителю говорить по телефону, держа его в руке, во время движения?"_s, u"Да"_s,
     u"Только в населённом пункте"_s, u"Только вне населённого пункта"_s, u"Нет"_s, u"4"_s},
    {u"Кто должен быть пристёгнут ремнём безопасности в движущемся автомобиле?"_s, u"Водитель и все пассажиры"_s,
     u"Только водитель"_s, u"Только пассажир спереди"_s, u"Никто"_s, u"1"_s},
};

void openLive(db::Query& query, db::Session& session, const QString& statement)
{
    query.setSession(&session);
    query.setRequestLive(true);
    query.addSql(statement);
    query.open();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const bool askTickets = args.size() == 3 && args.at(1) == u"--has-tickets"_s;
    if (askTickets)
        args.removeAt(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: gai-demo [--has-tickets] FOLDER\n");
        return 2;
    }
    try {
        if (askTickets) {
            db::Session session;
            const QSqlDatabase database = db::openOfficeDatabase(session, args.at(1)).database();
            return db::sql::countRows(database, db::tickets::questionsTable()) > 0 ? 0 : 1;
        }
        db::passwords::setStrength(db::passwords::Strength::Interactive);
        db::Session session;
        db::openOfficeDatabase(session, args.at(1));

        db::Query users;
        openLive(users, session, u"SELECT * FROM \":GAI:UsersU.DB\""_s);
        if (!users.isEmpty()) {
            std::printf("gai-demo: %s already has users; left as it is\n", qPrintable(args.at(1)));
            return 0;
        }
        for (const Account& a : kAccounts) {
            users.append();
            users.setFieldText(db::schema::users::NameU, a.login);
            users.setFieldText(db::schema::users::PassU, db::passwords::hash(a.password));
            users.setFieldText(db::schema::users::GroupU, a.group);
            users.setFieldText(db::schema::users::DostupU, a.access);
            users.post();
        }

        db::Query questions;
        openLive(questions, session, u"SELECT * FROM \":GAI:Questions.DB\""_s);
        for (const QStringList& q : kQuestions) {
            questions.append();
            for (int i = 0; i < q.size(); ++i)
                questions.setFieldText(db::schema::questions::Question + i, q.at(i));
            questions.post();
        }
        std::printf("gai-demo: %d accounts and %d questions written to %s\n", int(kAccounts.size()),
                    int(kQuestions.size()), qPrintable(args.at(1)));
        return 0;
    } catch (const db::Error& e) {
        std::fprintf(stderr, "gai-demo: %s\n", e.what());
        return 1;
    }
}
