/*
 * Copies the rows of old table files into the database in stages, so that bad input is refused
 * before a row is written. importTables() looks for a file for each schema table and lets
 * readTable() load it whole into an ImportedTable, checking keys on the way. Only then is the
 * database opened, its missing tables created and, unless rows are appended, its tables required
 * to be empty. Passwords in memory are swapped for hashes, and writeTable() then runs for each
 * table inside one transaction. The append option, turned into keepKeys, decides in both reading
 * and writing whether the old keys are carried.
 */
#include "admin/Command.h"
#include "admin/HashPasswords.h"
#include "admin/ParadoxTable.h"
#include "admin/Progress.h"
#include "db/Schema.h"
#include "db/SchemaSql.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>

using namespace Qt::StringLiterals;
using db::sql::engineText;
using db::sql::quoteIdentifier;

// import-tables: the table files of the program this one replaces (UsersU.DB, Questions.DB) into
// the database of the alias, all rows or none.
namespace admin {

namespace {

const QString kCodePageOption = u"codepage"_s;
const QString kAppendOption = u"append"_s;

// One table file, read whole before anything is written.
struct ImportedTable {
    // Borrowed from the schema, not owned, so the schema's table must outlive this struct.
    const db::schema::Table* table = nullptr;
    QString file; // as shown
    // The code page the reader settled on, not the one asked for; importTables() shows 0 as
    // "none".
    int codePage = 0;
    QStringList extraColumns;
    bool keepKeys = true;
    // In step with rows: keys[r] belongs to rows[r]. Without keepKeys it stays empty and must not
    // be indexed.
    QList<qint64> keys;      // the old keys, when they are kept
    QList<QStringList> rows; // text of columns 1.. of the target table, in its order
};

// An exact name wins over one that differs only in case, which matters where UsersU.DB and
// USERSU.DB can lie side by side; otherwise the first match in the folder's listing is taken. No
// match gives an empty path, which importTables() reports and passes over.
QString findFile(const QDir& folder, const QString& name)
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

// Loads one file into memory and stops at the first bad key or missing column with a Failure, so a
// caller never sees a partly read table. The target table sets which columns are read and in which
// order, whatever their order in the file.
ImportedTable readTable(const QString& path, const db::schema::Table& target, int codePage, bool keepKeys,
                        Progress& progress)
{
    ImportedTable result;
    result.table = &target;
    result.file = QDir::toNativeSeparators(path);
    result.keepKeys = keepKeys;
    try {
        paradox::Table source(path, codePage);
        result.codePage = source.codePage();
        // Column 0 is the table's own key, whatever it is called; the others are found by name.
        QList<int> columns{0};
        for (qsizetype c = 1; c < target.columns.size(); ++c) {
            const QString& name = target.columns.at(c).name;
            const int at = source.indexOf(name);
            // Position 0 is refused as well as a missing column, because that place is already
            // taken by the key.
            if (at <= 0)
                throw Failure{u"%1 has no column %2"_s.arg(result.file, name)};
            columns.append(at);
        }
        // Starts at 1 because the key is always used. These columns are only reported to the user;
        // their values are not read.
        for (int f = 1; f < source.fields().size(); ++f) {
            if (!columns.contains(f))
                result.extraColumns.append(source.fields().at(f).name);
        }

        progress.begin(u"Reading %1"_s.arg(QFileInfo(path).fileName()), source.recordCount());
        QHash<qint64, int> rowOfKey;
        if (keepKeys)
            rowOfKey.reserve(source.recordCount());
        result.rows.reserve(source.recordCount());
        QList<paradox::Value> values;
        for (int row = 0; row < source.recordCount(); ++row) {
            source.read(row, columns, values);
            if (keepKeys) {
                bool ok = false;
                // A missing key becomes an empty string here, which fails the conversion just as
                // letters do, so both end in the same Failure. Blanks around the digits are
                // accepted: " 12 " gives 12.
                const qint64 key = values.at(0).value_or(QString()).trimmed().toLongLong(&ok);
                if (!ok)
                    throw Failure{u"%1, row %2: the key %3 is not a whole number; give the rows new keys with "
                                  "--append"_s.arg(result.file)
                                      .arg(row + 1)
                                      .arg(values.at(0) ? u"'%1'"_s.arg(*values.at(0)) : u"is empty and"_s)};
                // Keys are compared as numbers, so "7" and "07" collide. The hash keeps the row
                // where a key was first met, counted from 0; the message adds 1 to both rows, so a
                // repeat at index 4 of the key at index 1 reads "rows 2 and 5".
                if (const auto seen = rowOfKey.constFind(key); seen != rowOfKey.cend())
                    throw Failure{u"%1: rows %2 and %3 have the same key %4; give the rows new keys with --append"_s
                                      .arg(result.file)
                                      .arg(*seen + 1)
                                      .arg(row + 1)
                                      .arg(key)};
                rowOfKey.insert(key, row);
                result.keys.append(key);
            }
            QStringList texts;
            texts.reserve(values.size() - 1);
            for (qsizetype c = 1; c < values.size(); ++c) {
                const db::schema::Column& column = target.columns.at(c);
                // A value absent from the file takes the column's default if it has one. values
                // and target.columns share the index c because columns was filled in the target's
                // order.
                texts.append(values.at(c) ? *values.at(c) : column.hasDefault ? column.defaultValue : QString(u""_s));
            }
            result.rows.append(texts);
            progress.update(row + 1);
        }
        progress.finish();
    } catch (const paradox::TableError& e) {
        // Reader errors become a Failure here, so importTables() has one kind of error to let
        // through.
        throw Failure{e.message};
    }
    return result;
}

qint64 rowCount(const QSqlDatabase& database, const db::schema::Table& table)
{
    QSqlQuery q = db::sql::exec(database, u"SELECT COUNT(*) FROM "_s + quoteIdentifier(table.name));
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Writes the rows of one table; returns how many texts were longer than their column.
int writeTable(const QSqlDatabase& database, const ImportedTable& imported, Progress& progress)
{
    const db::schema::Table& table = *imported.table;
    const bool keepKeys = imported.keepKeys;
    QStringList columns;
    // Without kept keys the key column is left out of the statement altogether, so the database
    // has to supply it. The placeholders are built from the same list: three columns give "?, ?,
    // ?".
    for (qsizetype c = keepKeys ? 0 : 1; c < table.columns.size(); ++c)
        columns.append(quoteIdentifier(table.columns.at(c).name));
    QSqlQuery insert(database);
    if (!insert.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoteIdentifier(table.name), columns.join(u", "_s),
                                                                 QStringList(columns.size(), u"?"_s).join(u", "_s))))
        throw Failure{engineText(insert)};

    progress.begin(u"Writing %1"_s.arg(table.name), imported.rows.size());
    int cut = 0;
    for (qsizetype row = 0; row < imported.rows.size(); ++row) {
        // Counts placeholders rather than columns: the first text goes to place 1 when a key was
        // bound before it, and to place 0 otherwise.
        int at = 0;
        if (keepKeys)
            insert.bindValue(at++, imported.keys.at(row));
        const QStringList& texts = imported.rows.at(row);
        for (qsizetype c = 0; c < texts.size(); ++c) {
            // texts begins at column 1 of the table, hence c + 1. Password hashes pass through
            // here too, so the schema's size for PassU has to fit a whole hash.
            const QString stored = db::schema::cutToSize(texts.at(c), table.columns.at(c + 1).size);
            // cut counts texts, not rows: one row with two overlong texts adds 2.
            if (stored.size() != texts.at(c).size())
                ++cut;
            insert.bindValue(at++, stored);
        }
        if (!insert.exec())
            throw Failure{u"Cannot write row %1 of %2 into %3: %4"_s.arg(row + 1).arg(imported.file, table.name,
                                                                                      engineText(insert))};
        progress.update(row + 1);
    }
    progress.finish();
    return cut;
}

void importTables(CommandContext& context)
{
    if (context.arguments.size() != 1)
        throw BadArguments{u"import-tables needs one FOLDER, the folder of UsersU.DB and Questions.DB"_s};
    // 0 stands for "no option given" and is handed to the table reader as it is.
    int codePage = 0;
    if (context.parser.isSet(kCodePageOption)) {
        const QString given = context.parser.value(kCodePageOption);
        bool ok = false;
        codePage = given.toInt(&ok);
        // The number must parse and also be one the reader knows; text such as "abc" already fails
        // at ok, and the lookup is then not made.
        if (!ok || !paradox::Table::knownCodePage(codePage))
            throw BadArguments{u"--codepage needs a code page number such as 866 or 1251, not %1"_s.arg(given)};
    }
    const bool append = context.parser.isSet(kAppendOption);
    const QString folderName = QDir::toNativeSeparators(context.arguments.at(0));
    const QDir folder(context.arguments.at(0));
    if (!QFileInfo(folder.path()).isDir())
        throw Failure{u"there is no folder %1"_s.arg(folderName)};

    Progress progress(context.out, outputIsTerminal());
    QList<ImportedTable> imported;
    for (const db::schema::Table* table : db::schema::tables()) {
        const QString fileName = table->name + u".DB"_s;
        const QString path = findFile(folder, fileName);
        if (path.isEmpty()) {
            // One missing file is no error, so a folder with only one of them can be imported.
            // Only when none is found does the command fail.
            context.out << u"Not found in %1: %2\n"_s.arg(folderName, fileName);
            continue;
        }
        imported.append(readTable(path, *table, codePage, !append, progress));
        // This reference points into the list, and the next append may move its elements, so it
        // must not be kept past this round of the loop.
        const ImportedTable& read = imported.constLast();
        context.out << u"Read %1: %2 rows, code page %3\n"_s.arg(read.file)
                           .arg(read.rows.size())
                           .arg(read.codePage != 0 ? QString::number(read.codePage) : u"none"_s);
        if (!read.extraColumns.isEmpty())
            context.out << u"Columns left out of %1: %2\n"_s.arg(read.file, read.extraColumns.join(u", "_s));
    }
    if (imported.isEmpty())
        throw Failure{u"%1 holds neither UsersU.DB nor Questions.DB"_s.arg(folderName)};

    db::Session session;
    const db::Connection& target = openAlias(session, context.folder);
    QSqlDatabase database = target.database();
    // Has to come before the row counts below, which query the tables by name and need them to
    // exist.
    db::schema::createMissingTables(database, target.dialect, u"Database: %1"_s.arg(target.description));
    // Kept keys could clash with keys already present, so all target tables are checked before
    // hashing starts. With --append the rows take new keys and the check is not needed.
    if (!append) {
        for (const ImportedTable& table : imported) {
            const qint64 rows = rowCount(database, *table.table);
            if (rows != 0)
                throw Failure{u"%1 already holds %2 rows in %3: import into empty tables, or add the rows after "
                              "them with --append"_s.arg(target.description)
                                  .arg(rows)
                                  .arg(table.table->name)};
        }
    }

    // The old files keep passwords in the clear: each is replaced by its hash before any row is
    // written, so no clear password reaches the database, not even inside the transaction.
    qsizetype hashed = 0;
    for (ImportedTable& table : imported) {
        // Rows hold columns from 1 on, so schema column passColumn lies at passColumn - 1 in a
        // row. A table without PassU is left as it was read.
        const int passColumn = table.table->indexOf(u"PassU"_s);
        if (passColumn < 1)
            continue;
        QStringList passwords;
        passwords.reserve(table.rows.size());
        // The exchange moves each password out and leaves a null string in the row, so a row holds
        // no clear text while the hashes are made.
        for (QStringList& row : table.rows)
            passwords.append(std::exchange(row[passColumn - 1], QString()));
        progress.begin(u"Hashing passwords"_s, passwords.size());
        // The callback runs on this thread, so progress needs no locking. Hashes come back in the
        // order of passwords, which is what lets the loop below match them to rows by index.
        const QStringList hashes = hashPasswords(passwords, [&](qsizetype done) { progress.update(done); });
        progress.finish();
        for (qsizetype r = 0; r < table.rows.size(); ++r)
            table.rows[r][passColumn - 1] = hashes.at(r);
        hashed += hashes.size();
    }

    int cut = 0;
    {
        // One transaction spans all tables, and commit() is reached only when every writeTable()
        // has returned. A Failure from any row leaves the block before it.
        db::sql::Transaction transaction(database, u"Database: %1"_s.arg(target.description));
        for (const ImportedTable& table : imported)
            cut += writeTable(database, table, progress);
        transaction.commit();
    }
    for (const ImportedTable& table : imported)
        context.out << u"Imported %1 rows into %2 from %3%4.\n"_s.arg(table.rows.size())
                           .arg(table.table->name, table.file, append ? u" with new keys"_s : u""_s);
    if (hashed > 0)
        context.out << u"Passwords stored as Argon2id hashes, none in the clear: %1.\n"_s.arg(hashed);
    if (cut > 0)
        context.out << u"Texts longer than their column, cut to its size: %1.\n"_s.arg(cut);
    context.out << u"Database: %1\n"_s.arg(target.description);
}

} // namespace

// Both option constants are also what importTables() asks the parser for, so registration and
// lookup cannot drift apart.
Command importTablesCommand()
{
    return {u"import-tables"_s,
            u"import-tables FOLDER"_s,
            u"import the old program's UsersU.DB and Questions.DB (Paradox tables) from\n"
            "FOLDER, keeping their keys; the tables must be empty. Passwords are stored\n"
            "as hashes, never in the clear"_s,
            {QCommandLineOption(kCodePageOption,
                                u"import-tables: read text in code page N (866, 1251, ...) instead of\n"
                                "the one the table names"_s,
                                u"N"_s),
             QCommandLineOption(kAppendOption, u"import-tables: add the rows after those present, with new keys"_s)},
            importTables};
}

} // namespace admin
