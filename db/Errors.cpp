/*
 * Builds the texts that the database layer's exceptions carry; a LockedError chooses its whole
 * message from the operation that was refused.
 */
#include "db/Errors.h"

using namespace Qt::StringLiterals;

namespace db {

// The UTF-8 copy lives in the object so that what() can return a pointer into it. It is made from
// m_message, which is declared first and therefore already filled.
Error::Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

namespace {

QString lockedText(LockedError::Operation operation)
{
    const QString tail = u" или база данных занята.\nНичего не изменено. Повторите попытку позже."_s;
    switch (operation) {
    case LockedError::Operation::Read:
        return u"Данные не прочитаны: таблицу сейчас изменяет другое рабочее место (таблица заблокирована)"_s + tail;
    case LockedError::Operation::Save:
        return u"Запись не сохранена: её сейчас изменяет другое рабочее место (запись заблокирована)"_s + tail;
    case LockedError::Operation::Delete:
        return u"Запись не удалена: её сейчас изменяет другое рабочее место (запись заблокирована)"_s + tail;
    }
    return {};
}

} // namespace

LockedError::LockedError(Operation operation) : DatabaseError(lockedText(operation)), m_operation(operation) {}

} // namespace db
