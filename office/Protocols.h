#pragma once

#include "core/AttemptReport.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QPrinter;
class QSqlDatabase;
class QWidget;

// The protocols of recorded attempts as the desk prints and saves them: the records' own reading
// of an attempt (core/AttemptReport.h) and the one protocol document (core/Protocol.h) that
// gai-admin protocol writes too. The only place of the desk that calls either.
namespace office::protocols {

struct Document {
    core::AttemptSummary attempt;
    QList<core::AnswerLine> answers;
};

// The attempt and its answers; none when no attempt has this ID. Engine errors are DatabaseErrors.
std::optional<Document> load(const QSqlDatabase& database, qint64 attemptId);

// The documents of these attempts, in this order; a DatabaseError names an ID that is not recorded.
QList<Document> loadAll(const QSqlDatabase& database, const QList<qint64>& attemptIds);

// The printer set up for a protocol: A4 upright with the protocol's margins, the person may change
// it in the print dialog.
void prepare(QPrinter& printer);

// Paints each document onto the printer, each from a new page. Returns an empty text, or why the
// printer could not be used.
QString print(QPrinter& printer, const QList<Document>& documents);

// The desk's "Печать…": the printer set up as prepare() does and chosen in the print dialog over
// `parent`; once the person confirms, the documents `load` gives are read and printed under the
// wait cursor, and a printer that cannot be used is told in a box. Nothing when they cancel.
void printAfterDialog(QWidget* parent, const std::function<QList<Document>()>& load);

// Writes the document as PDF; returns an empty text or why the file could not be written.
QString savePdf(const Document& document, const QString& file);

// The file name gai.conf's protocol folder would give the document.
QString fileName(const Document& document);

} // namespace office::protocols
