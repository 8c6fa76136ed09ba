/*
 * Brings a folder of old table files into the database in two steps: core::readOldTables reads
 * them into memory, then core::importOldTables writes the rows through the connection.
 * importTables() checks the arguments first, reports between the steps what was read, not found or
 * left out, and prints the totals at the end. One Progress serves both steps.
 * importTablesCommand() describes the command and names importTables() as its handler.
 */
#include "admin/Command.h"
#include "admin/Progress.h"
#include "core/OldTables.h"
#include "db/Schema.h"
#include "db/Session.h"
#include "formats/ParadoxTable.h"

#include <QDir>
#include <QTextStream>
#include <algorithm>

using namespace Qt::StringLiterals;

// import-tables: the table files of the program this one replaces (UsersU.DB, Questions.DB) into
// the database of the alias, all rows or none.
namespace admin {

namespace {

// Both names are used twice, to declare the option and to look it up, and must be the same in both
// places.
const QString kCodePageOption = u"codepage"_s;
const QString kAppendOption = u"append"_s;

void importTables(CommandContext& context)
{
    if (context.arguments.size() != 1)
        throw BadArguments{Tr::tr("import-tables needs one FOLDER, the folder of UsersU.DB and Questions.DB")};
    // Stays 0 when --codepage is not given; the page then comes from the table itself.
    int codePage = 0;
    if (context.parser.isSet(kCodePageOption)) {
        const QString given = context.parser.value(kCodePageOption);
        bool ok = false;
        codePage = given.toInt(&ok);
        // Text that is no number, such as cp866, is refused by `ok`; a number must also be a code
        // page the Paradox reader knows.
        if (!ok || !formats::paradox::Table::knownCodePage(codePage))
            throw BadArguments{Tr::tr("--codepage needs a code page number such as 866 or 1251, not %1").arg(given)};
    }
    const bool append = context.parser.isSet(kAppendOption);
    const QString folderName = QDir::toNativeSeparators(context.arguments.at(0));

    Progress progress(context.out, outputIsTerminal());
    // Reading comes before the connection is asked for, so a folder that cannot be read ends the
    // command before any row is written.
    core::OldTableFiles files = core::readOldTables(context.arguments.at(0), codePage, !append, progress);
    QList<core::OldTable>& imported = files.tables;
    // Goes through the tables of the schema, not those read, so that a missing file is named too
    // and the report keeps the order of the schema.
    for (const db::schema::Table* table : db::schema::tables()) {
        const QString fileName = table->name + u".DB"_s;
        if (files.missing.contains(fileName)) {
            context.out << Tr::tr("Not found in %1: %2\n").arg(folderName, fileName);
            continue;
        }
        // Compares pointers to the schema's table, not names. The result is used without a check
        // against cend(), so readOldTables must keep its side: a table whose file is not in
        // `missing` has an entry in `tables`.
        const auto read =
            std::find_if(imported.cbegin(), imported.cend(), [&](const core::OldTable& t) { return t.table == table; });
        context.out << Tr::tr("Read %1: %2, code page %3\n")
                           .arg(read->file, Tr::tr("%n row(s)", nullptr, read->rows.size()),
                                read->codePage != 0 ? QString::number(read->codePage) : Tr::tr("none", "code page"));
        if (!read->extraColumns.isEmpty())
            context.out << Tr::tr("Columns left out of %1: %2\n").arg(read->file, read->extraColumns.join(u", "_s));
    }

    const db::Connection& target = context.connection();
    const core::OldTablesImported result = core::importOldTables(target, imported, append, progress);
    // Printed after importOldTables has returned; if it throws, no line claims that rows went in.
    for (const core::OldTable& table : imported)
        context.out << Tr::tr("Imported %n row(s) into %1 from %2%3.\n", nullptr, table.rows.size())
                           .arg(table.table->name, table.file, append ? Tr::tr(" with new keys") : u""_s);
    // This count and the next are told only when they are above zero.
    if (result.hashed > 0)
        context.out << Tr::tr("Passwords stored as Argon2id hashes, none in the clear: %1.\n").arg(result.hashed);
    if (result.cut > 0)
        context.out << Tr::tr("Texts longer than their column, cut to its size: %1.\n").arg(result.cut);
    context.out << Tr::tr("Database: %1\n").arg(target.description.translated());
}

} // namespace

Command importTablesCommand()
{
    return {
        u"import-tables"_s,
        u"import-tables FOLDER"_s,
        Tr::tr("import the old program's UsersU.DB and Questions.DB (Paradox tables) from\n"
               "FOLDER, keeping their keys; the tables must be empty. Passwords are stored\n"
               "as hashes, never in the clear"),
        {QCommandLineOption(kCodePageOption,
                            Tr::tr("import-tables: read text in code page N (866, 1251, ...) instead of\n"
                                   "the one the table names"),
                            u"N"_s),
         QCommandLineOption(kAppendOption, Tr::tr("import-tables: add the rows after those present, with new keys"))},
        importTables};
}

} // namespace admin
