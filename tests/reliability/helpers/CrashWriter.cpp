// Posts users, exam results (with their records) and questions through the dataset, one change
// after another, the way the windows do, and reports every change on stdout twice: "BEGIN ..." with the values the
// change writes, before it starts, and "ACK" once post() or the deletion has returned. tst_crash
// kills this program at random moments and then holds the file to what was acknowledged.
//
// Usage: gai_crash_writer <database folder> <seed>
//
// Lines are tab-separated and written with one write each, so a reader never sees half of one:
//   BEGIN add <table> <column 1> ... <column 6>      ACK <new key>
//   BEGIN edit Questions <key> <column 1> ... <column 6>   ACK
//   BEGIN delete <table> <key>                        ACK
//   BEGIN exam UsersU <key> <column 1> ... <column 6> <attempt key> <questions> <right answers>
//         <chosen:correct,...>                        ACK <attempt ID>

#include "core/AttemptRecord.h"
#include "db/Convert.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Enough for any run the test lets live; a writer that is never killed still ends.
constexpr int kMaxChanges = 5000;

class Writer {
public:
    Writer(db::Session& session, quint32 seed) : m_session(session), m_rng(seed), m_seed(seed)
    {
        for (db::Query* q : {&m_users, &m_questions, &m_signIn}) {
            q->setObjectName(u"Query1"_s);
            q->setSession(&session);
            q->setRequestLive(true);
        }
        m_users.addSql(u"SELECT * FROM \":GAI:UsersU.DB\""_s);
        m_questions.addSql(u"SELECT * FROM \":GAI:Questions.DB\""_s);
        m_signIn.addSql(u"SELECT * FROM \":GAI:UsersU.DB\" WHERE NameU = :login"_s);
        m_users.open();
        m_questions.open();
    }

    void change(int serial)
    {
        const int pick = roll(0, 12);
        if (pick < 3 || m_users.isEmpty())
            addUser(serial);
        else if (pick < 7 && !m_questions.isEmpty())
            recordAttempt();
        else if (pick < 7)
            addQuestion();
        else if (pick < 10 || m_questions.isEmpty())
            addQuestion();
        else if (pick < 12)
            rewriteQuestion();
        else
            deleteQuestion();
    }

private:
    int roll(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_rng); }

    // Text as people type it: Cyrillic and Latin letters, digits, blanks and the punctuation that
    // matters to SQL, never a tab or a line break (they separate the report). Sometimes longer
    // than the column, so cutting to size is part of what is checked.
    QString text(int maxLength)
    {
        static const QString alphabet =
            u"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯabcxyzABCXYZ0123456789 "
            "'\";%_-+=.,:()?!*/\\"_s;
        QString s;
        const int length = roll(1, maxLength);
        for (int i = 0; i < length; ++i)
            s += alphabet.at(roll(0, int(alphabet.size()) - 1));
        return s;
    }

    static void report(const QStringList& fields)
    {
        const QByteArray line = fields.join(u'\t').toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
    }

    static QStringList columns(const db::Query& q)
    {
        QStringList values;
        for (int c = 1; c < q.fieldCount(); ++c)
            values.append(q.fieldText(c));
        return values;
    }

    void addUser(int serial)
    {
        m_users.append();
        m_users.setFieldText(u"NameU"_s, u"w%1-%2"_s.arg(m_seed).arg(serial));
        m_users.setFieldText(u"PassU"_s, text(140));
        m_users.setFieldText(u"GroupU"_s, QString::number(roll(1, 4)));
        m_users.setFieldText(u"DostupU"_s, roll(0, 1) ? u"-1"_s : u"0"_s);
        m_users.setFieldText(u"TriesU"_s, u"0"_s);
        m_users.setFieldText(u"BestU"_s, u"0"_s);
        report(QStringList{u"BEGIN"_s, u"add"_s, u"UsersU"_s} + columns(m_users));
        m_users.post();
        report({u"ACK"_s, m_users.fieldText(0)});
    }

    // The exam window's own end: the counters, the attempt and its answers in one transaction.
    void recordAttempt()
    {
        m_users.moveTo(roll(1, m_users.recordCount()));
        m_signIn.close();
        m_signIn.setParam(u"login"_s, m_users.fieldText(u"NameU"_s));
        m_signIn.open();
        core::Attempt attempt = core::startAttempt();
        QStringList answers;
        const int count = roll(1, std::min(6, m_questions.recordCount()));
        for (int i = 0; i < count; ++i) {
            m_questions.moveTo(roll(1, m_questions.recordCount()));
            const QString right = m_questions.fieldText(6);
            const int chosen = roll(0, 4);
            const bool correct = chosen == db::convert::toInt(right);
            attempt.answers.append(
                {m_questions.fieldText(0).toLongLong(), m_questions.fieldText(1), chosen, right, correct});
            answers.append(u"%1:%2"_s.arg(chosen).arg(correct ? 1 : 0));
        }
        attempt.finishedAt = attempt.startedAt;
        QStringList expected = columns(m_signIn);
        expected[4] = db::convert::fromInt(db::convert::toInt(expected[4]) + 1);
        expected[5] = db::convert::fromInt(std::max(db::convert::toInt(expected[5]), attempt.rightAnswers()));
        report(QStringList{u"BEGIN"_s, u"exam"_s, u"UsersU"_s, m_signIn.fieldText(0)} + expected +
               QStringList{attempt.key, QString::number(count), QString::number(attempt.rightAnswers()),
                           answers.join(u',')});
        const qint64 id = core::recordAttempt(m_signIn, m_session.connection(u"GAI"_s), attempt);
        report({u"ACK"_s, QString::number(id)});
    }

    void fillQuestion()
    {
        m_questions.setFieldText(1, text(300));
        for (int c = 2; c <= 5; ++c)
            m_questions.setFieldText(c, text(270));
        m_questions.setFieldText(6, QString::number(roll(1, 4)));
    }

    void addQuestion()
    {
        m_questions.append();
        fillQuestion();
        report(QStringList{u"BEGIN"_s, u"add"_s, u"Questions"_s} + columns(m_questions));
        m_questions.post();
        report({u"ACK"_s, m_questions.fieldText(0)});
    }

    // The question editor's kind of change: every column of one row at once.
    void rewriteQuestion()
    {
        m_questions.moveTo(roll(1, m_questions.recordCount()));
        m_questions.edit();
        fillQuestion();
        report(QStringList{u"BEGIN"_s, u"edit"_s, u"Questions"_s, m_questions.fieldText(0)} + columns(m_questions));
        m_questions.post();
        report({u"ACK"_s});
    }

    void deleteQuestion()
    {
        m_questions.moveTo(roll(1, m_questions.recordCount()));
        report({u"BEGIN"_s, u"delete"_s, u"Questions"_s, m_questions.fieldText(0)});
        m_questions.deleteRecord();
        report({u"ACK"_s});
    }

    db::Session& m_session;
    std::mt19937 m_rng;
    quint32 m_seed;
    db::Query m_users;
    db::Query m_questions;
    db::Query m_signIn;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: gai_crash_writer <database folder> <seed>\n");
        return 2;
    }
    try {
        db::Session session;
        db::registerAlias(session, u"GAI"_s, args.at(1), u"PARADOX"_s);
        Writer writer(session, args.at(2).toUInt());
        for (int i = 0; i < kMaxChanges; ++i)
            writer.change(i);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
