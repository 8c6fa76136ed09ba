// gai-bench-ticketfiles: the ticket bank of an office through gai-admin, next to its baseline, and
// the table of the figure (bench/run prints it).
//
//   import-tickets of a CSV file and its pictures  vs  the same rows and picture bytes written with
//                                                      one prepared INSERT (a table) in one
//                                                      transaction
//
// Shown beside it, without a target: the same import against the same INSERTs after decoding each
// picture once, on one thread, as the import decodes every picture whole before it writes (a
// damaged one is refused then, not met in the exam). That share is most of the import's work.
//
// The bank is tests/support/GeneratedBank: 40 tickets of 20 questions, 548 of them with one of 524
// pictures of 604 x 225 (WebP mostly, some JPEG, PNG, BMP, TIFF and SVG). Both sides run on the
// embedded engine in the same process, medians of 5 runs; the target is judged on the process's
// CPU time (the pictures are decoded on every core, and every core's time counts), wall clock is
// shown beside it.
#include "AdminRun.h"
#include "FigureTable.h"
#include "GeneratedBank.h"
#include "admin/AdminTool.h"
#include "db/Session.h"
#include "db/SqlToolkit.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr double kCeiling = 1.5;

struct Data {
    QTemporaryDir dir;
    QString csvFile;
    QString pictureFolder;
    QString folder; // the program folder the bank goes into
    db::Session session;
    // The baseline's rows: each picture once, with its digest, and the questions naming them.
    QList<QVariantList> pictures;
    QList<QVariantList> questions;
    qsizetype withPicture = 0;
};
Data* data = nullptr;

QSqlDatabase database()
{
    return data->session.connection(u"GAI"_s).database();
}

void emptyBank()
{
    QSqlQuery q(database());
    if (!q.exec(u"DELETE FROM \"TicketQuestions\""_s) || !q.exec(u"DELETE FROM \"TicketPictures\""_s))
        throw std::runtime_error("cannot empty the ticket bank");
}

QVariant text(const QString& value)
{
    return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}

void prepare()
{
    data = new Data;
    const QDir dir(data->dir.path());
    data->csvFile = dir.filePath(u"tickets.csv"_s);
    data->pictureFolder = dir.filePath(u"pictures"_s);
    data->folder = dir.filePath(u"program"_s);
    dir.mkpath(data->folder);
    const generatedbank::Bank& bank = generatedbank::bank();
    if (!generatedbank::write(bank, bank.questions, data->csvFile, data->pictureFolder))
        throw std::runtime_error("cannot write the bank's files");

    QHash<QString, qint64> keys;
    for (const generatedbank::Question& q : bank.questions) {
        QVariant picture(QMetaType::fromType<qlonglong>());
        if (!q.picture.isEmpty()) {
            ++data->withPicture;
            if (!keys.contains(q.picture)) {
                const QByteArray bytes = bank.pictures.value(q.picture);
                keys.insert(q.picture, keys.size() + 1);
                data->pictures.append(
                    {keys.size(),
                     QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()), bytes});
            }
            picture = keys.value(q.picture);
        }
        QVariantList row{q.ticket, q.number, q.text};
        for (const QString& answer : q.answers)
            row.append(text(answer));
        row << q.right << picture << text(q.comment);
        data->questions.append(row);
    }
    db::registerAlias(data->session, u"GAI"_s, data->folder, u"PARADOX"_s);
    database();
}

void Import_Command(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyBank();
        state.ResumeTiming();
        if (bench::runAdmin(data->folder, {u"import-tickets"_s, data->csvFile, u"--pictures"_s, data->pictureFolder}) !=
            admin::kOk) {
            state.SkipWithError("import-tickets failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * data->questions.size());
}

// The rows and bytes of the bank written with one prepared INSERT a table, in one transaction.
bool insertRows()
{
    const QSqlDatabase db = database();
    db::sql::Transaction transaction(db);
    QSqlQuery pictures(db);
    QSqlQuery questions(db);
    pictures.prepare(u"INSERT INTO \"TicketPictures\" (\"ID\", \"Digest\", \"Bytes\") VALUES (?, ?, ?)"_s);
    questions.prepare(u"INSERT INTO \"TicketQuestions\" (\"Ticket\", \"Number\", \"Question\", \"Answer1\", "
                      "\"Answer2\", \"Answer3\", \"Answer4\", \"Answer5\", \"RightAnswer\", \"PictureID\", "
                      "\"Comment\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    for (const auto& [insert, rows] : {std::pair{&pictures, &data->pictures}, {&questions, &data->questions}}) {
        for (const QVariantList& row : *rows) {
            for (qsizetype c = 0; c < row.size(); ++c)
                insert->bindValue(int(c), row.at(c));
            if (!insert->exec())
                return false;
        }
    }
    transaction.commit();
    return true;
}

void Import_PreparedInsert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyBank();
        state.ResumeTiming();
        if (!insertRows()) {
            state.SkipWithError("INSERT failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * data->questions.size());
}

void Import_DecodeAndInsert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyBank();
        state.ResumeTiming();
        for (const QVariantList& picture : std::as_const(data->pictures)) {
            QBuffer buffer;
            buffer.setData(picture.at(2).toByteArray());
            buffer.open(QIODevice::ReadOnly);
            QImage image = QImageReader(&buffer).read();
            if (image.isNull()) {
                state.SkipWithError("a picture does not decode");
                return;
            }
            benchmark::DoNotOptimize(image);
        }
        if (!insertRows()) {
            state.SkipWithError("INSERT failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * data->questions.size());
}

} // namespace

BENCHMARK(Import_Command)->Apply(bench::timedAsFileFigure);
BENCHMARK(Import_PreparedInsert)->Apply(bench::timedAsFileFigure);
BENCHMARK(Import_DecodeAndInsert)->Apply(bench::timedAsFileFigure);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    bench::MedianCollector collector;
    try {
        prepare();
        benchmark::RunSpecifiedBenchmarks(&collector);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    std::fflush(stdout);
    std::fflush(stderr);
    std::printf("\n");
    const QList<bench::Figure> figures{
        {u"import-tickets, %1 questions, %2 pictures"_s.arg(data->questions.size()).arg(data->pictures.size()),
         u"Import_Command"_s, u"Import_PreparedInsert"_s, u"one prepared INSERT, one transaction"_s},
        {u"import-tickets, the same"_s, u"Import_Command"_s, u"Import_DecodeAndInsert"_s,
         u"pictures decoded + the INSERTs"_s, false},
    };
    const bool measured = bench::printFigures(collector, figures, kCeiling);
    delete data;
    return measured ? 0 : 1;
}
