#include "db/Errors.h"

#include <QCoreApplication>

namespace db {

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
    return {};
}

} // namespace

LockedError::LockedError(Operation operation) : DatabaseError(lockedText(operation)), m_operation(operation) {}

} // namespace db
