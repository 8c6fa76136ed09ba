#include "db/Errors.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace db {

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

ConflictError::ConflictError()
    : DatabaseError(u"The record was changed or deleted by another user since it was read. Nothing was saved; "
                    "open the table again to see its current contents."_s)
{
}

PermissionError::PermissionError(const QString& statement, const QString& engineText)
    : DatabaseError([&] {
          if (engineText.contains(u"exam records are kept as they were written"_s))
              return u"Записи об экзаменах хранятся такими, какими они были записаны: попытку нельзя изменить или "
                     "удалить, её можно только аннулировать с указанием причины (gai-admin void).\n"_s +
                     engineText;
          static const QRegularExpression table(u"(?:table|relation|sequence) \"?([^\" ]+)"_s);
          const QRegularExpressionMatch found = table.match(engineText);
          const QString where = found.hasMatch() ? u" (таблица %1)"_s.arg(found.captured(1)) : QString();
          const QString verb = statement.trimmed().section(u' ', 0, 0).toUpper();
          const QString what = verb == u"SELECT"_s   ? u"читать эти данные"_s
                               : verb == u"INSERT"_s ? u"добавлять записи"_s
                               : verb == u"UPDATE"_s ? u"изменять эти записи"_s
                               : verb == u"DELETE"_s ? u"удалять записи"_s
                                                     : u"менять устройство базы данных"_s;
          return u"Недостаточно прав: пользователю базы данных, под которым работает эта программа, не разрешено "
                 "%1%2. Права выдаёт владелец базы данных (gai-admin grant).\n"_s.arg(what, where) +
                 engineText;
      }())
{
}

LockedError::LockedError(Operation operation) : DatabaseError(lockedText(operation)), m_operation(operation) {}

} // namespace db
