/*
 * Builds the messages of the database exceptions. Error keeps the translatable text along with its
 * English form and the UTF-8 bytes of that, all made once at construction. The more specific
 * exceptions choose the text: LockedError by the operation that was blocked, ConflictError a fixed
 * one, and PermissionError from the engine's message and the SQL statement.
 */
#include "db/Errors.h"

#include <QCoreApplication>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace db {

// Each member is made from the one before it, and `text` is empty-handed after the move, so the
// class must declare them in this order.
Error::Error(Text text) : m_text(std::move(text)), m_message(m_text.english()), m_utf8(m_message.toUtf8()) {}

namespace {

Text lockedText(LockedError::Operation operation)
{
    switch (operation) {
    case LockedError::Operation::Read:
        return Text(QT_TRANSLATE_NOOP("db", "The data was not read: another workstation is changing the table (the "
                                            "table is locked) or the database is busy.\nNothing was changed. Try "
                                            "again later."));
    case LockedError::Operation::Save:
        return Text(QT_TRANSLATE_NOOP("db", "The record was not saved: another workstation is changing it (the "
                                            "record is locked) or the database is busy.\nNothing was changed. Try "
                                            "again later."));
    case LockedError::Operation::Delete:
        return Text(QT_TRANSLATE_NOOP("db", "The record was not deleted: another workstation is changing it (the "
                                            "record is locked) or the database is busy.\nNothing was changed. Try "
                                            "again later."));
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn when a new operation lacks its case.
    return {};
}

} // namespace

ConflictError::ConflictError()
    : DatabaseError(
          Text(QT_TRANSLATE_NOOP("db", "The record was changed or deleted by another user since it was read. "
                                       "Nothing was saved; open the table again to see its current contents.")))
{
}

PermissionError::PermissionError(const QString& statement, const Text& engineText)
    : DatabaseError([&] {
          // Tested first, or a protected exam record would be reported as missing rights. The
          // phrase is matched literally in the English text, so whatever raises it must keep this
          // wording.
          if (engineText.english().contains(u"exam records are kept as they were written"_s))
              return Text::joined({Text(QT_TRANSLATE_NOOP("db", "The exam records are kept as they were written: an "
                                                                "attempt cannot be changed or deleted, only voided "
                                                                "with its reason (gai-admin void).")),
                                   engineText},
                                  u"\n"_s);
          // From `relation "results"` this captures results without the quotes. When nothing
          // matches, `where` stays empty and the sentence names no table.
          static const QRegularExpression table(u"(?:table|relation|sequence) \"?([^\" ]+)"_s);
          const QRegularExpressionMatch found = table.match(engineText.english());
          const Text where =
              found.hasMatch() ? Text(QT_TRANSLATE_NOOP("db", " (table %1)"), {found.captured(1)}) : Text();
          // The first word decides: " select * from t" gives SELECT. A word other than the four
          // below, such as ALTER, counts as a change of structure.
          const QString verb = statement.trimmed().section(u' ', 0, 0).toUpper();
          const Text what = verb == u"SELECT"_s   ? Text(QT_TRANSLATE_NOOP("db", "read these data"))
                            : verb == u"INSERT"_s ? Text(QT_TRANSLATE_NOOP("db", "add records"))
                            : verb == u"UPDATE"_s ? Text(QT_TRANSLATE_NOOP("db", "change these records"))
                            : verb == u"DELETE"_s
                                ? Text(QT_TRANSLATE_NOOP("db", "delete records"))
                                : Text(QT_TRANSLATE_NOOP("db", "change the structure of the database"));
          // %1 and %2 touch because `where` brings its own leading space. The engine's own words
          // follow on a new line.
          return Text::joined({Text(QT_TRANSLATE_NOOP("db", "Not enough rights: the database user this program "
                                                            "works as may not %1%2. The owner of the database grants "
                                                            "the rights (gai-admin grant)."),
                                    {what, where}),
                               engineText},
                              u"\n"_s);
      }())
{
}

LockedError::LockedError(Operation operation) : DatabaseError(lockedText(operation)), m_operation(operation) {}

} // namespace db
