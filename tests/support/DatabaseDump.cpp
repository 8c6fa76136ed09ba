/*
 * Reads four tables into text rows that tests can compare for equality, masking values that are
 * bulky or vary between runs.
 */
#include "DatabaseDump.h"

#include "db/Passwords.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace databasedump {

Dump dump(const QSqlDatabase& database)
{
    Dump tables;
    for (const QString& table : {u"UsersU"_s, u"Questions"_s, u"TicketQuestions"_s, u"TicketPictures"_s}) {
        QSqlQuery q(database);
        q.setForwardOnly(true);
        if (!q.exec(u"SELECT * FROM \"%1\" ORDER BY \"ID\""_s.arg(table)))
            qFatal("cannot read %s: %s", qPrintable(table), qPrintable(q.lastError().text()));
        // Indexing makes the entry before any row is read, so an empty table still appears, with
        // an empty list.
        QStringList& rows = tables[table];
        while (q.next()) {
            QStringList fields;
            for (int c = 0; c < q.record().count(); ++c) {
                const QVariant value = q.value(c);
                // NULL is tested first, so it stays distinct from an empty text, which gives an
                // empty field. A PassU value that isHash rejects falls through to plain text, so a
                // change in it shows.
                if (value.isNull())
                    fields.append(u"<null>"_s);
                else if (value.typeId() == QMetaType::QByteArray)
                    fields.append(QString::fromLatin1(
                        QCryptographicHash::hash(value.toByteArray(), QCryptographicHash::Sha256).toHex()));
                else if (q.record().fieldName(c) == u"PassU"_s && db::passwords::isHash(value.toString()))
                    fields.append(u"<hash>"_s);
                else
                    fields.append(value.toString());
            }
            rows.append(fields.join(u'|'));
        }
    }
    return tables;
}

} // namespace databasedump
