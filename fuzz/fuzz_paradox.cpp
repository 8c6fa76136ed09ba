// Fuzz target for the reader of the old program's table files (formats::paradox::Table): the input
// is the bytes of a .DB file. Besides crashes and sanitizer reports it checks that a refusal
// names the file and that every record of an accepted file reads back with one value per column.

#include "FuzzCheck.h"
#include "formats/ParadoxTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The reader takes a file name, as the command does: each input is written to one file of this
// process, beside no memo file.
const QString& inputFile()
{
    static const QString path =
        QDir(QDir::tempPath()).filePath(u"gai-fuzz-paradox-%1.DB"_s.arg(QCoreApplication::applicationPid()));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QString& path = inputFile();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            return 0;
    }
    const QString name = QDir::toNativeSeparators(path);
    for (int codePage : {0, 866, 1251}) {
        try {
            formats::paradox::Table table(path, codePage);
            QList<int> columns;
            for (int c = 0; c < table.fields().size(); ++c)
                columns.append(c);
            fuzzCheck(table.recordCount() >= 0, "a table counts its records", name);
            for (int row = 0; row < table.recordCount(); ++row) {
                try {
                    fuzzCheck(table.read(row, columns).size() == columns.size(), "one value per column", name);
                } catch (const formats::paradox::TableError& e) {
                    fuzzCheck(e.message.startsWith(name + u", row "_s), "a value's error names file and row",
                              e.message);
                }
            }
        } catch (const formats::paradox::TableError& e) {
            fuzzCheck(e.message.startsWith(name + u' '), "a refusal names the file", e.message);
        }
    }
    QFile::remove(path);
    return 0;
}
