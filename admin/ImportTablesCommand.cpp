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

const QString kCodePageOption = u"codepage"_s;
const QString kAppendOption = u"append"_s;

void importTables(CommandContext& context)
{
    if (context.arguments.size() != 1)
        throw BadArguments{u"import-tables needs one FOLDER, the folder of UsersU.DB and Questions.DB"_s};
    int codePage = 0;
    if (context.parser.isSet(kCodePageOption)) {
        const QString given = context.parser.value(kCodePageOption);
        bool ok = false;
        codePage = given.toInt(&ok);
        if (!ok || !formats::paradox::Table::knownCodePage(codePage))
            throw BadArguments{u"--codepage needs a code page number such as 866 or 1251, not %1"_s.arg(given)};
    }
    const bool append = context.parser.isSet(kAppendOption);
    const QString folderName = QDir::toNativeSeparators(context.arguments.at(0));

    Progress progress(context.out, outputIsTerminal());
    core::OldTableFiles files = core::readOldTables(context.arguments.at(0), codePage, !append, progress);
    QList<core::OldTable>& imported = files.tables;
    for (const db::schema::Table* table : db::schema::tables()) {
        const QString fileName = table->name + u".DB"_s;
        if (files.missing.contains(fileName)) {
            context.out << u"Not found in %1: %2\n"_s.arg(folderName, fileName);
            continue;
        }
        const auto read =
            std::find_if(imported.cbegin(), imported.cend(), [&](const core::OldTable& t) { return t.table == table; });
        context.out << u"Read %1: %2 rows, code page %3\n"_s.arg(read->file)
                           .arg(read->rows.size())
                           .arg(read->codePage != 0 ? QString::number(read->codePage) : u"none"_s);
        if (!read->extraColumns.isEmpty())
            context.out << u"Columns left out of %1: %2\n"_s.arg(read->file, read->extraColumns.join(u", "_s));
    }

    const db::Connection& target = context.connection();
    const core::OldTablesImported result = core::importOldTables(target, imported, append, progress);
    for (const core::OldTable& table : imported)
        context.out << u"Imported %1 rows into %2 from %3%4.\n"_s.arg(table.rows.size())
                           .arg(table.table->name, table.file, append ? u" with new keys"_s : u""_s);
    if (result.hashed > 0)
        context.out << u"Passwords stored as Argon2id hashes, none in the clear: %1.\n"_s.arg(result.hashed);
    if (result.cut > 0)
        context.out << u"Texts longer than their column, cut to its size: %1.\n"_s.arg(result.cut);
    context.out << u"Database: %1\n"_s.arg(target.description);
}

} // namespace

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
