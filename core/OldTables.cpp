/*
 * Brings old Paradox tables into the program's database in two stages. Reading finds a file for
 * each table of the schema and turns its records into text rows laid out in the schema's column
 * order, with the keys kept apart. Importing then replaces the passwords in those rows by hashes
 * and writes all tables in one transaction. A preview takes the same path through the writing, but
 * creates no tables, hashes nothing and does not commit. Row texts leave out the key, so text c
 * belongs to schema column c + 1 throughout.
 */
#include "core/OldTables.h"

#include "core/BatchedInsert.h"
#include "core/ImportPreview.h"
#include "core/Language.h"
#include "core/PasswordHashing.h"
#include "db/Schema.h"
#include "db/SchemaSql.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"
#include "formats/ParadoxTable.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using db::sql::engineText;
using db::sql::quoteIdentifier;
namespace paradox = formats::paradox;

namespace core {

namespace {

// Writes the rows of one table; returns how many texts were longer than their column.
int writeTable(const QSqlDatabase& database, const OldTable& imported, Progress& progress, ImportPreview* preview)
{
    const db::schema::Table& table = *imported.table;
    const bool keepKeys = imported.keepKeys;
    QStringList columns;
    // Without kept keys the key column is left out of the insert, and the database numbers the
    // rows itself. The values built below must follow the same choice, key first or no key at all.
    for (qsizetype c = keepKeys ? 0 : 1; c < table.columns.size(); ++c)
        columns.append(table.columns.at(c).name);
    BatchedInsert insert(
        database, table.name, columns,
        [&](qint64 first, qint64 last) {
            return Tr::tr("%1 of %2 into %3")
                .arg(first == last ? Tr::tr("row %1").arg(first) : Tr::tr("rows %1 to %2").arg(first).arg(last),
                     imported.file, table.name);
        },
        preview);
    // A preview tells no password: the rows still hold them in the clear.
    const int passColumn = preview ? table.indexOf(u"PassU"_s) : -1;

    progress.begin(Tr::tr("Writing %1").arg(table.name), imported.rows.size());
    int cut = 0;
    QVariantList values;
    for (qsizetype row = 0; row < imported.rows.size(); ++row) {
        values.clear();
        if (keepKeys)
            values.append(imported.keys.at(row));
        const QStringList& texts = imported.rows.at(row);
        for (qsizetype c = 0; c < texts.size(); ++c) {
            // The + 1 steps over the key column, which the texts do not contain. A text that comes
            // back shorter is counted, not refused: two overlong texts in one row add 2 to the
            // result.
            const QString stored = db::schema::cutToSize(texts.at(c), table.columns.at(c + 1).size);
            if (stored.size() != texts.at(c).size())
                ++cut;
            // The password's place is filled with a null string, so that the other values stay
            // under their columns.
            values.append(c + 1 == passColumn ? QVariant(QMetaType::fromType<QString>()) : QVariant(stored));
        }
        insert.add(values, row + 1);
        progress.update(row + 1);
    }
    insert.finish();
    progress.finish();
    return cut;
}

} // namespace

// Looks for the exact name first and only then in any letter case. On a file system that tells
// case apart, UsersU.DB is therefore chosen even when USERSU.DB stands beside it. The path
// returned has the name as the folder spells it; it is empty when nothing matches.
QString findOldTableFile(const QDir& folder, const QString& name)
{
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry == name)
            return folder.filePath(entry);
    }
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return {};
}

// Reads one file whole into memory. The result keeps a pointer to `target`, which must outlive it.
// Keys are parsed and checked only when they are kept; otherwise `keys` stays empty and a damaged
// or repeated key does not matter.
OldTable readOldTable(const QString& path, const db::schema::Table& target, int codePage, bool keepKeys,
                      Progress& progress, const ChoiceNames& names)
{
    OldTable result;
    result.table = &target;
    result.file = QDir::toNativeSeparators(path);
    result.keepKeys = keepKeys;
    try {
        paradox::Table source(path, codePage);
        result.codePage = source.codePage();
        // Column 0 is the table's own key, whatever it is called; the others are found by name.
        QList<int> columns{0};
        // Builds the map from schema columns to file fields. For a schema of K, A, B and a file of
        // K, B, A, X it becomes 0, 2, 1, so values come out in the schema's order, and X is
        // reported as extra below.
        for (qsizetype c = 1; c < target.columns.size(); ++c) {
            const QString& name = target.columns.at(c).name;
            const int at = source.indexOf(name);
            // Below 0 the name is not there; 0 is the file's key, which cannot serve as a data
            // column too.
            if (at <= 0)
                throw OperationError(Tr::tr("%1 has no column %2").arg(result.file, name));
            columns.append(at);
        }
        for (int f = 1; f < source.fields().size(); ++f) {
            if (!columns.contains(f))
                result.extraColumns.append(source.fields().at(f).name);
        }

        progress.begin(Tr::tr("Reading %1").arg(QFileInfo(path).fileName()), source.recordCount());
        // Key to the zero-based row that first had it; the messages add 1 to both rows.
        QHash<qint64, int> rowOfKey;
        if (keepKeys)
            rowOfKey.reserve(source.recordCount());
        result.rows.reserve(source.recordCount());
        QList<paradox::Value> values;
        for (int row = 0; row < source.recordCount(); ++row) {
            source.read(row, columns, values);
            if (keepKeys) {
                bool ok = false;
                // An absent key turns into a null string here and fails the conversion like any
                // other text that is no number. Keys are compared as numbers, so "7" and " 07"
                // count as the same key.
                const qint64 key = values.at(0).value_or(QString()).trimmed().toLongLong(&ok);
                if (!ok)
                    throw OperationError(
                        Tr::tr("%1, row %2: the key %3 is not a whole number; give the rows new keys with %4")
                            .arg(result.file)
                            .arg(row + 1)
                            .arg(values.at(0) ? u"'%1'"_s.arg(*values.at(0)) : Tr::tr("is empty and"))
                            .arg(names.append));
                if (const auto seen = rowOfKey.constFind(key); seen != rowOfKey.cend())
                    throw OperationError(
                        Tr::tr("%1: rows %2 and %3 have the same key %4; give the rows new keys with %5")
                            .arg(result.file)
                            .arg(*seen + 1)
                            .arg(row + 1)
                            .arg(key)
                            .arg(names.append));
                rowOfKey.insert(key, row);
                result.keys.append(key);
            }
            QStringList texts;
            texts.reserve(values.size() - 1);
            for (qsizetype c = 1; c < values.size(); ++c) {
                const db::schema::Column& column = target.columns.at(c);
                // Only an absent value takes the column's default; one that is present but empty
                // stays as the file has it.
                texts.append(values.at(c) ? *values.at(c) : column.hasDefault ? column.defaultValue : QString(u""_s));
            }
            result.rows.append(texts);
            progress.update(row + 1);
        }
        progress.finish();
    } catch (const paradox::TableError& e) {
        throw OperationError(e.message);
    }
    return result;
}

OldTableFiles readOldTables(const QString& folder, int codePage, bool keepKeys, Progress& progress,
                            const ChoiceNames& names)
{
    const QString folderName = QDir::toNativeSeparators(folder);
    const QDir dir(folder);
    if (!QFileInfo(dir.path()).isDir())
        throw OperationError(Tr::tr("there is no folder %1").arg(folderName));
    OldTableFiles files;
    // A missing file is only noted, so a folder with one of the tables can still be imported; the
    // import is refused when none is found.
    for (const db::schema::Table* table : db::schema::tables()) {
        const QString fileName = table->name + u".DB"_s;
        const QString path = findOldTableFile(dir, fileName);
        if (path.isEmpty())
            files.missing.append(fileName);
        else
            files.tables.append(readOldTable(path, *table, codePage, keepKeys, progress, names));
    }
    if (files.tables.isEmpty())
        throw OperationError(Tr::tr("%1 holds neither UsersU.DB nor Questions.DB").arg(folderName));
    return files;
}

// The order of the steps matters: tables are created before their rows are counted, and every
// table is counted before any password is hashed, so a refused import costs no hashing and writes
// no rows. The passwords in `tables` are overwritten by their hashes, so the caller must not pass
// the same rows to a second real import.
OldTablesImported importOldTables(const db::Connection& connection, QList<OldTable>& tables, bool append,
                                  Progress& progress, ImportPreview* preview, const ChoiceNames& names)
{
    QSqlDatabase database = connection.database();
    if (!preview)
        db::schema::createMissingTables(database, connection.dialect, connection.context());
    if (!append) {
        for (const OldTable& table : tables) {
            const qint64 rows = db::sql::countRows(database, table.table->name);
            if (rows != 0)
                throw OperationError(Tr::tr("%1 already holds %n row(s) in %2: import into empty tables, or add the "
                                            "rows after them with %3",
                                            nullptr, rows)
                                         .arg(connection.description.translated(), table.table->name, names.append));
        }
    }

    OldTablesImported result;
    for (OldTable& table : tables) {
        const int passColumn = table.table->indexOf(u"PassU"_s);
        // Below 1 the table has no password among its texts; from 1 on, the password is text
        // passColumn - 1.
        if (passColumn < 1 || preview)
            continue;
        QStringList passwords;
        passwords.reserve(table.rows.size());
        for (const QStringList& row : std::as_const(table.rows))
            passwords.append(row.at(passColumn - 1));
        const QStringList hashes = hashPasswords(passwords, progress);
        for (qsizetype r = 0; r < table.rows.size(); ++r)
            table.rows[r][passColumn - 1] = hashes.at(r);
        result.hashed += hashes.size();
    }

    // Opened only after the hashing, so the transaction spans nothing but the writing. One
    // transaction covers all tables: if the second fails, the first is not committed either.
    db::sql::Transaction transaction(database, connection.context());
    for (const OldTable& table : tables)
        result.cut += writeTable(database, table, progress, preview);
    if (!preview)
        transaction.commit();
    return result;
}

} // namespace core
