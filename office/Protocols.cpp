/*
 * Reads recorded exam attempts and turns them into printed pages or PDF files. load() joins an
 * attempt with its answers in a Document, loadAll() does this for a list of IDs, and print()
 * paints the Documents one after another. printAfterDialog() ties them together: it prepares the
 * printer, asks the user, and only then calls the caller's loader. print() and savePdf() hand back
 * an error text, while an ID that loadAll() cannot find is thrown.
 */
#include "office/Protocols.h"

#include "controls/MessageBoxes.h"
#include "core/Protocol.h"
#include "db/Errors.h"
#include "office/Dialogs.h"
#include "office/Widgets.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace office::protocols {

std::optional<Document> load(const QSqlDatabase& database, qint64 attemptId)
{
    const std::optional<core::AttemptSummary> attempt = core::findAttemptById(database, attemptId);
    if (!attempt)
        return std::nullopt;
    return Document{*attempt, core::attemptAnswers(database, *attempt)};
}

QList<Document> loadAll(const QSqlDatabase& database, const QList<qint64>& attemptIds)
{
    QList<Document> documents;
    for (const qint64 id : attemptIds) {
        std::optional<Document> document = load(database, id);
        // One missing ID gives up the whole list, so a caller never gets a shortened one.
        if (!document)
            throw db::DatabaseError(u"Попытка №%1 не найдена в записях экзаменов"_s.arg(id));
        documents.append(std::move(*document));
    }
    return documents;
}

void prepare(QPrinter& printer)
{
    printer.setPageLayout(core::protocolPageLayout());
    printer.setDocName(u"Протоколы экзаменов"_s);
    printer.setCreator(u"gai-office"_s);
}

QString print(QPrinter& printer, const QList<Document>& documents)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return u"Принтер «%1» недоступен."_s.arg(printer.printerName());
    for (qsizetype i = 0; i < documents.size(); ++i) {
        // A new printer job already stands on its first page, so three documents need two
        // newPage() calls.
        if (i > 0)
            printer.newPage();
        core::paintProtocol(painter, printer, documents.at(i).attempt, documents.at(i).answers);
    }
    if (!painter.end())
        return u"Печать на «%1» не удалась."_s.arg(printer.printerName());
    return {};
}

void printAfterDialog(QWidget* parent, const std::function<QList<Document>()>& load)
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so that changes made there are not overwritten.
    prepare(printer);
    if (!dialogs().setUpPrinter(printer, parent))
        return;
    WaitCursor wait;
    // The loader runs before print() begins painting, so an exception from it leaves no print job
    // started.
    const QString error = print(printer, load());
    if (!error.isEmpty())
        controls::messageBoxes().showError(error);
}

QString savePdf(const Document& document, const QString& file)
{
    return core::writeProtocol(document.attempt, document.answers, file);
}

QString fileName(const Document& document)
{
    return core::protocolFileName(document.attempt);
}

} // namespace office::protocols
