/*
 * Keeps exam attempts as one JSON file each, named by the attempt's key, and later replays them
 * into the database. Writing goes from keep() through toJson(), reading from kept() through
 * fromJson(), and recordKept() joins the two ends: it reads the files, records each exam and only
 * then drops its file. All of them take their paths from folderFor(), so they agree on the place.
 * The member names in toJson() are matched by hand in fromJson(); a change to one without the
 * other makes files already on disk unreadable.
 */
#include "core/PendingExams.h"

#include "core/Language.h"
#include "core/SignIn.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace core::pending {

namespace {

const QString kFolder = u"unrecorded-exams"_s;

// The key goes into the name as it stands, so it must be valid in a file name. Keeping the same
// key again replaces the earlier file.
QString fileOf(const QString& aliasFolder, const QString& key)
{
    return QDir(folderFor(aliasFolder)).filePath(key + u".json"_s);
}

QJsonObject toJson(const Attempt& attempt, qint64 userId, const QString& login)
{
    QJsonArray answers;
    for (const AnswerRecord& a : attempt.answers)
        answers.append(QJsonObject{{u"questionId"_s, a.questionId},
                                   {u"question"_s, a.question},
                                   {u"chosen"_s, a.chosen},
                                   {u"rightAnswer"_s, a.rightAnswer},
                                   {u"correct"_s, a.correct},
                                   {u"extra"_s, a.extra}});
    // An absent verdict or question count is written as null, so that fromJson() can tell it from
    // false or 0.
    return {{u"key"_s, attempt.key},
            {u"userId"_s, userId},
            {u"login"_s, login},
            {u"startedAt"_s, recordTime(attempt.startedAt)},
            {u"finishedAt"_s, recordTime(attempt.finishedAt)},
            {u"workstation"_s, attempt.workstation},
            {u"mode"_s, attempt.mode},
            {u"ticket"_s, attempt.ticket},
            {u"passed"_s, attempt.passed ? QJsonValue(*attempt.passed) : QJsonValue()},
            {u"interrupted"_s, attempt.interrupted},
            {u"mainQuestions"_s, attempt.mainQuestions ? QJsonValue(*attempt.mainQuestions) : QJsonValue()},
            {u"answers"_s, answers}};
}

std::optional<Kept> fromJson(const QJsonObject& o)
{
    Kept kept;
    Attempt& attempt = kept.attempt;
    attempt.key = o.value(u"key"_s).toString();
    kept.userId = o.value(u"userId"_s).toInteger();
    kept.login = o.value(u"login"_s).toString();
    attempt.startedAt = QDateTime::fromString(o.value(u"startedAt"_s).toString(), Qt::ISODate);
    attempt.finishedAt = QDateTime::fromString(o.value(u"finishedAt"_s).toString(), Qt::ISODate);
    attempt.workstation = o.value(u"workstation"_s).toString();
    attempt.mode = o.value(u"mode"_s).toString();
    attempt.ticket = o.value(u"ticket"_s).toString();
    // Tested by type first: toBool() on null gives false, which would turn "no verdict" into
    // "failed". The question count below is handled alike.
    if (o.value(u"passed"_s).isBool())
        attempt.passed = o.value(u"passed"_s).toBool();
    attempt.interrupted = o.value(u"interrupted"_s).toBool();
    if (o.value(u"mainQuestions"_s).isDouble())
        attempt.mainQuestions = o.value(u"mainQuestions"_s).toInt();
    for (const QJsonValue& value : o.value(u"answers"_s).toArray()) {
        const QJsonObject a = value.toObject();
        // Filled by position, so the values must stay in the order AnswerRecord takes them.
        attempt.answers.append({a.value(u"questionId"_s).toInteger(), a.value(u"question"_s).toString(),
                                a.value(u"chosen"_s).toInt(), a.value(u"rightAnswer"_s).toString(),
                                a.value(u"correct"_s).toBool(), a.value(u"extra"_s).toBool()});
    }
    // A file that is not JSON, or holds no object, arrives here as an empty object and is refused
    // for its empty key. The user id is not tested: when missing it reads as 0.
    if (attempt.key.isEmpty() || kept.login.isEmpty() || !attempt.startedAt.isValid() ||
        !attempt.finishedAt.isValid() || attempt.mode.isEmpty())
        return std::nullopt;
    return kept;
}

} // namespace

QString folderFor(const QString& aliasFolder)
{
    // Only works out the path. keep() creates the folder; where there is none yet, kept() lists
    // nothing.
    const QFileInfo database(db::embeddedFile(aliasFolder));
    return QDir(database.absolutePath()).filePath(kFolder);
}

QString keep(const QString& aliasFolder, const Attempt& attempt, qint64 userId, const QString& login)
{
    const QString folder = folderFor(aliasFolder);
    if (!QDir().mkpath(folder))
        return Tr::tr("cannot make the folder %1").arg(QDir::toNativeSeparators(folder));
    QSaveFile file(fileOf(aliasFolder, attempt.key));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The text goes to a temporary file first. A failed write shows in commit(), which then leaves
    // any earlier file of that name untouched.
    file.write(QJsonDocument(toJson(attempt, userId, login)).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return file.errorString();
    return {};
}

void drop(const QString& aliasFolder, const QString& key)
{
    // A file that is already gone is no error.
    QFile::remove(fileOf(aliasFolder, key));
}

QList<Kept> kept(const QString& aliasFolder)
{
    QList<Kept> result;
    const QDir folder(folderFor(aliasFolder));
    for (const QString& name : folder.entryList({u"*.json"_s}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        if (std::optional<Kept> one = fromJson(document.object()))
            result.append(std::move(*one));
    }
    // The directory's order says nothing about time, so the exams are sorted by their end;
    // recordKept() writes them in this order.
    std::sort(result.begin(), result.end(),
              [](const Kept& a, const Kept& b) { return a.attempt.finishedAt < b.attempt.finishedAt; });
    return result;
}

int recordKept(db::Session& session, const db::Connection& connection, const QString& aliasFolder)
{
    int recorded = 0;
    for (const Kept& exam : kept(aliasFolder)) {
        // No user row is not a reason to give up the exam: it is then recorded with the id and
        // login kept in the file.
        std::unique_ptr<db::Query> user = core::signin::openUserRow(session, exam.login, exam.userId);
        // The first try may have gone through before its answer was lost: the key tells.
        if (user)
            recordAttempt(*user, connection, exam.attempt, true);
        else
            recordAttemptOfNobody(connection, exam.attempt, exam.userId, exam.login);
        // Only after the record call has returned. An exception from it leaves the loop with this
        // file still in place, so the exam is tried again next time.
        drop(aliasFolder, exam.attempt.key);
        ++recorded;
    }
    return recorded;
}

} // namespace core::pending
