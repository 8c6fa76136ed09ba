// One program's dataset, driven line by line from stdin, so a test can play two programs on
// one database file and interleave their steps exactly. Every command gets one answer line:
// "OK", "VALUE<tab>text", or "ERROR<tab>conflict|database|convert<tab>message".
//
// Usage: gai_dataset_shell <database folder>
//
// Commands (tab-separated): open <statement> | param <name> <value> | move <recNo> | edit |
// append | set <column> <text> | get <column> | post | delete | cancel | count |
// exam <right answers> (records an exam of that many questions, all answered right, for the
// current row, as the exam window does: its counters, the attempt and its answers) |
// busy <rounds> <tag> (per round: add user <tag>-<round>, record an exam for user "ivan", change
// the new user's group; answers OK once all rounds are done).

#include "FinishedAttempt.h"
#include "Fixtures.h"
#include "core/AttemptRecord.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

void answer(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void recordExam(db::Session& session, db::Query& user, int rightAnswers)
{
    core::recordAttempt(user, session.connection(u"GAI"_s), testhelpers::attemptOf(rightAnswers, rightAnswers));
}

void busy(db::Session& session, int rounds, const QString& tag)
{
    db::Query users;
    users.setObjectName(u"Query1"_s);
    users.setSession(&session);
    users.setRequestLive(true);
    users.addSql(fixtures::kUsers);
    users.open();
    db::Query examinee;
    examinee.setObjectName(u"Query1"_s);
    examinee.setSession(&session);
    examinee.setRequestLive(true);
    examinee.addSql(fixtures::kSignIn);
    examinee.setParam(u"login"_s, u"ivan"_s);
    examinee.open();
    for (int round = 1; round <= rounds; ++round) {
        users.append();
        users.setFieldText(u"NameU"_s, u"%1-%2"_s.arg(tag).arg(round));
        users.setFieldText(u"GroupU"_s, u"3"_s);
        users.post();
        recordExam(session, examinee, round);
        users.edit();
        users.setFieldText(u"GroupU"_s, u"2"_s);
        users.post();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: gai_dataset_shell <database folder>\n");
        return 2;
    }
    db::Session session;
    db::Query q;
    q.setObjectName(u"Query1"_s);
    q.setSession(&session);
    q.setRequestLive(true);
    std::string raw;
    while (std::getline(std::cin, raw)) {
        const QStringList f = QString::fromUtf8(raw).split(u'\t');
        const QString& command = f.at(0);
        try {
            if (!session.hasAlias(u"GAI"_s))
                db::registerAlias(session, u"GAI"_s, args.at(1), u"PARADOX"_s);
            QString value;
            bool hasValue = false;
            if (command == u"open"_s) {
                q.close();
                q.clearSql();
                q.addSql(f.value(1));
                q.open();
            } else if (command == u"param"_s) {
                q.setParam(f.value(1), f.value(2));
            } else if (command == u"move"_s) {
                q.moveTo(f.value(1).toInt());
            } else if (command == u"edit"_s) {
                q.edit();
            } else if (command == u"append"_s) {
                q.append();
            } else if (command == u"set"_s) {
                q.setFieldText(f.value(1), f.value(2));
            } else if (command == u"get"_s) {
                value = q.fieldText(f.value(1));
                hasValue = true;
            } else if (command == u"post"_s) {
                q.post();
            } else if (command == u"delete"_s) {
                q.deleteRecord();
            } else if (command == u"cancel"_s) {
                q.cancel();
            } else if (command == u"count"_s) {
                value = QString::number(q.recordCount());
                hasValue = true;
            } else if (command == u"exam"_s) {
                recordExam(session, q, f.value(1).toInt());
            } else if (command == u"busy"_s) {
                busy(session, f.value(1).toInt(), f.value(2));
            } else {
                answer(u"ERROR\tusage\tunknown command: "_s + command);
                continue;
            }
            answer(hasValue ? u"VALUE\t"_s + value : u"OK"_s);
        } catch (const db::ConflictError& e) {
            answer(u"ERROR\tconflict\t"_s + QString(e.message()).replace(u'\n', u' '));
        } catch (const db::ConvertError& e) {
            answer(u"ERROR\tconvert\t"_s + QString(e.message()).replace(u'\n', u' '));
        } catch (const db::Error& e) {
            answer(u"ERROR\tdatabase\t"_s + QString(e.message()).replace(u'\n', u' '));
        }
    }
    return 0;
}
