// Does what the program does first with its folder, in a process of its own, so a test can run
// it as an unprivileged user (file permissions do not bind root) and see a crash as a crash:
// registers the alias, reads every row of both tables and reports "OK", or "ERROR" and the
// message of the first error on one line of stdout (line breaks as "\n").
//
// Usage: gai_open_probe <database folder>

#include "db/Errors.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: gai_open_probe <database folder>\n");
        return 2;
    }
    try {
        db::Session session;
        db::registerAlias(session, u"GAI"_s, args.at(1), u"PARADOX"_s);
        for (const QString& table : {u"UsersU"_s, u"Questions"_s}) {
            db::Query q;
            q.setObjectName(u"Query1"_s);
            q.setSession(&session);
            q.setRequestLive(true);
            q.addSql(u"SELECT * FROM \":GAI:%1.DB\""_s.arg(table));
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                for (int c = 0; c < q.fieldCount(); ++c)
                    q.fieldText(c);
            }
        }
    } catch (const db::Error& e) {
        std::printf("ERROR\t%s\n", QString(e.message()).replace(u'\n', u"\\n"_s).toUtf8().constData());
        return 1;
    }
    std::printf("OK\n");
    return 0;
}
