#pragma once

#include "core/AttemptReport.h"

#include <QString>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;

// The protocol of one exam: an A4 PDF to print, sign and file. Needs a QGuiApplication (fonts).
namespace core {

// The page the protocol is laid out for: A4 upright with its margins.
QPageLayout protocolPageLayout();

// Paints the protocol of `attempt` onto `device` from its current page on, through `painter`, which
// is active on it: the same document whether the device is a PDF file or a printer. Its pages follow
// one another (newPage() between them); a document painted after it starts with newPage() too.
void paintProtocol(QPainter& painter, QPagedPaintDevice& device, const AttemptSummary& attempt,
                   const QList<AnswerLine>& answers);

// Writes the protocol of `attempt` to `file` as PDF (paintProtocol), replacing it. Returns an
// empty text, or why the file could not be written.
QString writeProtocol(const AttemptSummary& attempt, const QList<AnswerLine>& answers, const QString& file);

// Writes the protocol of the recorded attempt `attemptId` into `folder`, under
// protocolFileName(). The folder must exist. Returns an empty text, or why it could not be written.
QString writeProtocolInto(const QSqlDatabase& database, qint64 attemptId, const QString& folder);

// A file name for the protocol of `attempt`: its local date and time, the login with every
// character a file system may refuse replaced, and the attempt's ID (two exams of one login can
// end in the same second), e.g. "2026-12-15_15-30-05_ivan_12.pdf".
QString protocolFileName(const AttemptSummary& attempt);

// The folder gai.conf in `aliasFolder` names for automatic protocols ([PROTOCOLS] FOLDER=...),
// relative to `aliasFolder` when it is not absolute; empty when there is no such setting. A damaged
// office setting is a DatabaseError (readOfficeSettings).
QString protocolFolder(const QString& aliasFolder);

} // namespace core
