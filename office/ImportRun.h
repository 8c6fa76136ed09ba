#pragma once

#include "core/FileOperation.h"
#include "formats/CsvFile.h"

#include <QString>
#include <QStringList>

namespace core {
class ImportPreview;
}
namespace db {
struct Connection;
}

// The imports of the files page, each through the operation of core that gai-admin's command runs
// (one code path, the same checks and refusals): the window only turns what its boxes hold into
// that operation's arguments and its result into the desk's words.
namespace office {

enum class ImportKind {
    TicketsCsv,      // import-tickets FILE --pictures FOLDER
    TicketMoodle,    // import-questions FILE.xml --ticket N
    QuestionsCsv,    // import-questions FILE.csv
    QuestionsMoodle, // import-questions FILE.xml
    UsersCsv,        // import-users FILE
    OldTables,       // import-tables FOLDER
};

bool isCsv(ImportKind kind);
bool isMoodle(ImportKind kind);

// What the import boxes hold, as the command's arguments would.
struct ImportChoice {
    ImportKind kind = ImportKind::TicketsCsv;
    QString file;          // the file; for the old tables, their folder
    QString pictureFolder; // TicketsCsv: where the Picture column names files; empty: the file's folder
    formats::csv::Encoding encoding = formats::csv::Encoding::Detect;
    char delimiter = 0;     // 0: the header row's
    int ticket = 1;         // TicketMoodle
    int codePage = 0;       // OldTables: 0 for the one each file names
    bool append = false;    // --append
    bool asIs = false;      // QuestionsCsv: --as-is
    bool skipUnfit = false; // Moodle XML: --skip-unfit
};

// The captions of the page's boxes for the choices the refusals point to.
struct ChoiceCaptions {
    static constexpr auto append = u"Добавить к тому, что уже есть в базе";
    static constexpr auto asIs = u"Верный ответ — как в файле, даже не от 1 до 4";
    static constexpr auto skipUnfit = u"Пропустить вопросы, которые экзамен не может задать";
};

// What an import did, or, with a preview, would do.
struct ImportOutcome {
    QString summary;   // the counts, one sentence
    QStringList notes; // what was passed over or left out, files read and files missing
};

// Runs the chosen import. With a preview it checks everything and writes nothing. Throws what the
// operation throws: core::ImportRefused with every problem, core::OperationError,
// core::Cancelled, the database's errors.
ImportOutcome runImport(const db::Connection& connection, const ImportChoice& choice, core::Progress& progress,
                        core::ImportPreview* preview = nullptr);

} // namespace office
