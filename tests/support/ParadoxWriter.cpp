/*
 * Builds a Paradox table through pxlib: the file is created with its fields, then gets its code
 * page, password and memo file, and then takes one record per row. Strings and arrays handed to
 * pxlib come from the document's own allocator. A failed creation or insert, or a text that does
 * not fit, ends the process through qFatal, so callers have no error to check. Two small helpers
 * read and replace a file's raw bytes.
 */
#include "ParadoxWriter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTime>
#include <cstring>

extern "C" {
#include <paradox.h>
}

namespace paradoxwriter {

namespace {

// Warnings pass silently; a message of another level stops the test run at once, before a
// half-written table can be used.
void onError(pxdoc_t*, int level, const char* message, void*)
{
    if (level != PX_Warning)
        qFatal("pxlib: %s", message);
}

char* copyString(pxdoc_t* px, const QByteArray& text)
{
    // pxlib frees what it is given with its own allocator.
    char* copy = static_cast<char*>(px->malloc(px, size_t(text.size()) + 1, "fixture text"));
    // The extra byte carries the terminating zero that QByteArray keeps behind its data, so an
    // empty text still copies one byte.
    std::memcpy(copy, text.constData(), size_t(text.size()) + 1);
    return copy;
}

} // namespace

QList<Column> usersColumns()
{
    // Sizes are bytes, and both code pages use one byte per character, so NameU holds up to 30
    // characters, Cyrillic included.
    return {{"ID", pxfAutoInc, 4},     {"NameU", pxfAlpha, 30},  {"PassU", pxfAlpha, 30}, {"GroupU", pxfAlpha, 10},
            {"DostupU", pxfAlpha, 10}, {"TriesU", pxfAlpha, 10}, {"BestU", pxfAlpha, 10}};
}

QList<Column> questionsColumns()
{
    return {{"ID", pxfAutoInc, 4},        {"Question", pxfAlpha, 255}, {"Answer1", pxfAlpha, 255},
            {"Answer2", pxfAlpha, 255},   {"Answer3", pxfAlpha, 255},  {"Answer4", pxfAlpha, 255},
            {"RightAnswer", pxfAlpha, 10}};
}

void write(const QString& path, const QList<Column>& columns, const QList<QVariantList>& rows, int codePage,
           const QByteArray& password)
{
    QFile::remove(path);
    pxdoc_t* px = PX_new2(onError, nullptr, nullptr, nullptr);
    // Allocated through pxlib and not freed here, because the document takes the array and its
    // names over.
    auto* fields = static_cast<pxfield_t*>(px->malloc(px, sizeof(pxfield_t) * size_t(columns.size()), "fields"));
    bool memo = false;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        fields[i].px_fname = copyString(px, columns.at(i).name);
        fields[i].px_ftype = char(columns.at(i).type);
        fields[i].px_flen = columns.at(i).size;
        fields[i].px_fdc = 0;
        memo = memo || columns.at(i).type == pxfMemoBLOb || columns.at(i).type == pxfFmtMemoBLOb;
    }
    if (PX_create_file(px, fields, int(columns.size()), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0)
        qFatal("cannot create %s", qPrintable(path));
    // Only this order marks the header with the code page and stores text. Text is handed over
    // already in the code page: recoding from UTF-8 crashes on a text whose UTF-8 form is longer
    // than the field.
    const QByteArray page = "CP" + QByteArray::number(codePage);
    PX_set_parameter(px, "codepage", QByteArray::number(codePage).constData());
    PX_set_targetencoding(px, page.constData());
    PX_set_inputencoding(px, page.constData());
    if (!password.isEmpty())
        PX_set_parameter(px, "password", password.constData());
    if (memo) {
        const QFileInfo info(path);
        // The last suffix is replaced: dir/Table.db gets dir/Table.MB. An old memo file is removed
        // first, like the old table above.
        const QString blob = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".MB");
        QFile::remove(blob);
        if (PX_set_blob_file(px, QFile::encodeName(blob).constData()) < 0)
            qFatal("cannot create %s", qPrintable(blob));
    }
    // Every codePage but 866 is encoded as windows-1251, while the header gets the number as
    // passed; only 866 and 1251 keep the two in agreement.
    QStringEncoder encoder(codePage == 866 ? "IBM866" : "windows-1251", QStringEncoder::Flag::Stateless);

    for (const QVariantList& row : rows) {
        auto** values = static_cast<pxval_t**>(px->malloc(px, sizeof(pxval_t*) * size_t(columns.size()), "row"));
        for (qsizetype i = 0; i < columns.size(); ++i) {
            MAKE_PXVAL(px, values[i]);
            // A row shorter than the column list yields invalid variants for the rest, which count
            // as null and leave those fields empty.
            const QVariant& v = row.value(i);
            pxval_t* val = values[i];
            // Type and null flag are set even for an empty field, since the freeing loop below
            // reads both.
            val->type = columns.at(i).type;
            val->isnull = v.isNull() ? 1 : 0;
            if (v.isNull())
                continue;
            switch (columns.at(i).type) {
            case pxfAlpha:
            case pxfMemoBLOb:
            case pxfFmtMemoBLOb: {
                // Clears the error state, so a failure reported below belongs to this text alone.
                encoder.resetState();
                const QByteArray text = encoder.encode(v.toString());
                // The length is checked after encoding, in bytes: 31 Cyrillic letters for NameU
                // stop the run. Memo texts have no such limit, but must still be encodable.
                if (encoder.hasError() || (columns.at(i).type == pxfAlpha && text.size() > columns.at(i).size))
                    qFatal("the fixture text %s does not fit field %s in code page %d", qPrintable(v.toString()),
                           columns.at(i).name.constData(), codePage);
                val->value.str.val = copyString(px, text);
                val->value.str.len = int(text.size());
                break;
            }
            case pxfShort:
            case pxfLong:
            case pxfAutoInc:
                val->value.lval = long(v.toLongLong());
                break;
            case pxfNumber:
            case pxfCurrency:
                val->value.dval = v.toDouble();
                break;
            case pxfLogical:
                val->value.lval = v.toBool() ? 1 : 0;
                break;
            case pxfDate:
                // The subtraction turns the serial day number into a count where 1 January of year
                // 1 is day 1: 1 January 2000 is 2451545, stored as 730120.
                val->value.lval =
                    long(PX_GregorianToSdn(v.toDate().year(), v.toDate().month(), v.toDate().day()) - 1721425);
                break;
            case pxfTime:
                // One minute past midnight is stored as 60000.
                val->value.lval = long(v.toTime().msecsSinceStartOfDay());
                break;
            case pxfTimestamp: {
                const QDateTime t = v.toDateTime();
                const double days =
                    double(PX_GregorianToSdn(t.date().year(), t.date().month(), t.date().day()) - 1721425);
                // Milliseconds on the same day count, computed as double: 1 January 2000 at
                // 00:00:01 gives 730120 * 86400000 + 1000 = 63082368001000.
                val->value.dval = days * 86400000.0 + t.time().msecsSinceStartOfDay();
                break;
            }
            default:
                qFatal("the fixture writer has no values of type %d", columns.at(i).type);
            }
        }
        if (PX_insert_record(px, values) < 0)
            qFatal("cannot insert a record into %s", qPrintable(path));
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // The text copy has to go before FREE_PXVAL releases the value that points to it; a
            // null field never got a copy.
            if (values[i]->type == pxfAlpha || values[i]->type == pxfMemoBLOb || values[i]->type == pxfFmtMemoBLOb) {
                if (!values[i]->isnull)
                    px->free(px, values[i]->value.str.val);
            }
            FREE_PXVAL(px, values[i]);
        }
        px->free(px, values);
    }
    // Closing comes first, as PX_delete releases the document that PX_close works on.
    PX_close(px);
    PX_delete(px);
}

QByteArray contents(const QString& path)
{
    // A file that cannot be opened gives the same empty result as an empty file, so a comparison
    // should also make sure there are bytes.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void overwrite(const QString& path, const QByteArray& bytes)
{
    // Creates the file if it is missing; truncation leaves no tail of a longer old content.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace paradoxwriter
