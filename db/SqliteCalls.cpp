/*
 * Gets the SQLite handles that Qt's driver wraps in a QVariant, and binds values to a statement
 * without going through the driver. handleOf() and statementOf() unwrap the pointers; bind()
 * chooses the SQLite call by the type the value holds.
 */
#include "db/SqliteCalls.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>
#include <sqlite3.h>

namespace db::sqlite {

sqlite3* handleOf(const QSqlDatabase& database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    // constData() is untyped, so the type name must match before the cast: another driver's handle
    // would be read as the wrong pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

sqlite3_stmt* statementOf(const QSqlQuery& query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

int bind(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    // Comes before the switch because a null variant can still carry a type, such as Int, and
    // would be bound as a value.
    if (value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::Int:
        return sqlite3_bind_int64(stmt, index, *static_cast<const int*>(value.constData()));
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, *static_cast<const qlonglong*>(value.constData()));
    case QMetaType::UInt:
        return sqlite3_bind_int64(stmt, index, *static_cast<const uint*>(value.constData()));
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, index, *static_cast<const bool*>(value.constData()) ? 1 : 0);
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, *static_cast<const double*>(value.constData()));
    case QMetaType::QByteArray: {
        const QByteArray* bytes = static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_blob(stmt, index, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::QString: {
        const QString* text = static_cast<const QString*>(value.constData());
        // The length is in bytes: "abc" is three QChars, so 6.
        return sqlite3_bind_text16(stmt, index, text->utf16(), int(text->size() * sizeof(QChar)), SQLITE_STATIC);
    }
    default: {
        const QString text = value.toString();
        // The local text ends with this call, so SQLite must take its own copy.
        return sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

} // namespace db::sqlite
