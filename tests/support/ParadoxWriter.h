#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// Writes table files in the old program's format with pxlib's own writing functions, so tests
// and the fuzz corpus never need a file from anywhere else.
namespace paradoxwriter {

struct Column {
    QByteArray name;
    int type = 0x01; // pxlib's field type (pxfAlpha, pxfShort, ...)
    int size = 0;    // bytes in the record
};

// A value per column: a null QVariant leaves the field empty; otherwise a QString (alpha, memo),
// an integer (short, long, autoincrement), a double (number), a bool (logical), a QDate, QTime
// or QDateTime. Text is stored in `codePage` (866 or 1251); pxlib stores a text the code page
// cannot hold, or one too long after conversion, as empty, so a test reads its fixture back.
// Memo fields go to the memo file beside it (same name, .MB). `password` encrypts the table.
void write(const QString& path, const QList<Column>& columns, const QList<QVariantList>& rows, int codePage,
           const QByteArray& password = {});

// The columns of the old program's two tables, key first, as the import expects them.
QList<Column> usersColumns();
QList<Column> questionsColumns();

// The bytes of a file, to show it unchanged.
QByteArray contents(const QString& path);
void overwrite(const QString& path, const QByteArray& bytes);

} // namespace paradoxwriter
