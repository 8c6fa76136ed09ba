/*
 * Turns a recorded attempt into HTML, lays that out with QTextDocument and paints it page by page
 * onto a PDF writer or a printer. html() builds the head lines and the answer table, while
 * paintProtocol() supplies the pictures and sizes, settles the page break at the signatures and
 * adds the footers. The break must be settled before the pages are counted, because each footer
 * prints the total. writeProtocol() wraps the painting for a file, and writeProtocolInto() first
 * looks the attempt up by its ID. Texts of the record pass through escaped() on their way into the
 * HTML.
 */
#include "core/Protocol.h"

#include "core/Language.h"
#include "core/OfficeSettings.h"
#include "core/TicketBank.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimeZone>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace core {

namespace {

constexpr double kFooterMm = 10;
// The answers' columns, in percent of the page's width: the options may be as long as the question.
constexpr int kNumberColumn = 7;
// Also decides the width of the pictures in paintProtocol(). On A4 with 15 mm at each side 180 mm
// remain, about 680 pixels at 96 to the inch; 44 percent of that less kCellMargin gives 289.
constexpr int kQuestionColumn = 44;
constexpr int kOptionColumn = 20;
constexpr int kVerdictColumn = 9;
// The option width counts twice, for the chosen and the right answer: 7 + 44 + 2 * 20 + 9 = 100.
static_assert(kNumberColumn + kQuestionColumn + 2 * kOptionColumn + kVerdictColumn == 100);
// Room for a cell's padding and border, in the document's pixels (96 to the inch, whatever the
// device).
constexpr double kCellMargin = 10;
// html() puts this in unescaped and keepSignaturesTogether() searches the finished document for
// it, so it must hold no markup characters and no runs of spaces, which HTML would collapse.
const QString kExamineeSignature = u"Экзаменуемый: ______________________"_s;

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// A local time with its zone: "15.12.2026 15:30:05 (UTC+03:00)".
QString localTime(const QDateTime& utc)
{
    const QDateTime local = utc.toLocalTime();
    // The sign is set apart and the rest worked out from the absolute value. An offset of -12600
    // seconds gives 210 minutes, printed as "-03:30".
    const int offset = local.offsetFromUtc();
    const int minutes = qAbs(offset) / 60;
    return u"%1 (UTC%2%3:%4)"_s.arg(local.toString(u"dd.MM.yyyy HH:mm:ss"_s), offset < 0 ? u"-"_s : u"+"_s)
        .arg(minutes / 60, 2, 10, QChar(u'0'))
        .arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString optionText(int number, const QString& text)
{
    if (number == 0)
        return u"не выбран"_s;
    // The text is filled in last, so a "%1" inside it stays as it is.
    return text.isEmpty() ? QString::number(number) : u"%1. %2"_s.arg(number).arg(text);
}

// The right answer is stored as text. " 2 " is trimmed and shown as option 2 with its wording; "0"
// or anything that is no number is shown as stored, and an empty one as a dash.
QString rightOptionText(const AnswerLine& line)
{
    bool ok = false;
    const int right = line.rightAnswer.trimmed().toInt(&ok);
    if (ok && right != 0)
        return optionText(right, line.rightText);
    return line.rightAnswer.isEmpty() ? u"—"_s : line.rightAnswer;
}

// The tickets of the four blocks with the questions each gave: "3 (вопросы 1-5), 12 (6-10), ...";
// a record of another shape as it stands.
QString ticketsText(const QString& ticket)
{
    const QStringList parts = ticket.split(u',');
    if (parts.size() != tickets::kGroups)
        return ticket;
    QStringList blocks;
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int number = parts.at(i).trimmed().toInt(&ok);
        // One part that is no number gives up the whole rewriting, so the list is never half
        // translated.
        if (!ok)
            return ticket;
        // Blocks count from 0 and questions from 1: with five questions to a block, the second (i
        // = 1) covers 6-10.
        const QString range = u"%1-%2"_s.arg(i * tickets::kBlockSize + 1).arg((i + 1) * tickets::kBlockSize);
        blocks.append(i == 0 ? u"%1 (вопросы %2)"_s.arg(number).arg(range) : u"%1 (%2)"_s.arg(number).arg(range));
    }
    return blocks.join(u", "_s);
}

// Declared ahead for headLines(), which puts the line about a void on top of these.
QList<std::pair<QString, QString>> examLines(const AttemptSummary& a, const QList<AnswerLine>& answers);

// A void comes first: the record below it does not count.
QList<std::pair<QString, QString>> headLines(const AttemptSummary& a, const QList<AnswerLine>& answers)
{
    QList<std::pair<QString, QString>> lines = examLines(a, answers);
    if (a.voided)
        lines.prepend({u"ПОПЫТКА АННУЛИРОВАНА"_s,
                       u"%1, %2; причина: %3"_s.arg(localTime(a.voided->at), a.voided->by, a.voided->reason)});
    return lines;
}

// Pairs of label and plain text; html() does the escaping. An attempt without tickets gets a short
// fixed list. A ticket exam has its main and extra questions counted apart, and lines that do not
// apply to it are left out.
QList<std::pair<QString, QString>> examLines(const AttemptSummary& a, const QList<AnswerLine>& answers)
{
    if (!a.ticketExam()) {
        // Without the first test an attempt with no questions would pass as all right, since 0
        // equals 0.
        const bool allRight = a.questions > 0 && a.rightAnswers == a.questions;
        return {
            {u"Экзаменуемый"_s, a.login},
            {u"Начало"_s, localTime(a.startedAt)},
            {u"Окончание"_s, localTime(a.finishedAt)},
            {u"Рабочее место"_s, a.workstation},
            {u"Результат"_s, u"%1 из %2"_s.arg(a.rightAnswers).arg(a.questions)},
            {u"Все ответы правильные"_s, allRight ? u"да"_s : u"нет"_s},
            {u"Номер попытки"_s, QString::number(a.id)},
        };
    }
    // Counted from the answer lines, while a.questions is the number asked: 18 main lines for 20
    // questions give 2 without an answer.
    int mainAnswered = 0;
    int extras = 0;
    int extrasRight = 0;
    for (const AnswerLine& line : answers) {
        if (!line.extra) {
            ++mainAnswered;
        } else {
            ++extras;
            extrasRight += line.correct ? 1 : 0;
        }
    }
    QList<std::pair<QString, QString>> lines{
        {u"Экзаменуемый"_s, a.login},
        {u"Экзамен"_s, u"по билетам"_s},
        {u"Билеты"_s, ticketsText(a.ticket)},
        {u"Начало"_s, localTime(a.startedAt)},
        {u"Окончание"_s, localTime(a.finishedAt)},
        {u"Рабочее место"_s, a.workstation},
        {u"Результат"_s, u"%1 из %2 основных вопросов"_s.arg(a.rightAnswers).arg(a.questions)},
    };
    // Unanswered questions are not recorded: only their number is known.
    if (mainAnswered < a.questions)
        lines.append({u"Основных вопросов без ответа"_s, QString::number(a.questions - mainAnswered)});
    if (extras > 0)
        lines.append({u"Дополнительные вопросы, правильно"_s, u"%1 из %2 отвеченных"_s.arg(extrasRight).arg(extras)});
    if (a.passed)
        lines.append({u"Итог"_s, verdictText(a)});
    lines.append({u"Номер попытки"_s, QString::number(a.id)});
    return lines;
}

// `pictures` names the image resource of each answer whose picture is printed, by position.
QString html(const AttemptSummary& a, const QList<AnswerLine>& answers, const QHash<int, QString>& pictures,
             int pictureWidth)
{
    QString h = u"<html><body>"
                "<h2 align=\"center\">Протокол экзамена</h2>"
                "<table cellspacing=\"0\" cellpadding=\"2\">"_s;
    // Both texts go in with one arg() call, so a percent sign and digit in a value are not taken
    // for a placeholder. The answer rows below rely on the same.
    for (const auto& [name, value] : headLines(a, answers))
        h += u"<tr><td>%1:</td><td><b>%2</b></td></tr>"_s.arg(escaped(name), escaped(value));
    // Qt repeats the thead row on each page the table runs over. "%3" stands twice, so one arg()
    // sets both option columns.
    h += u"</table><br/>"
         "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
         "<thead><tr><th width=\"%1%\">№</th><th width=\"%2%\">Вопрос</th><th width=\"%3%\">Выбранный ответ</th>"
         "<th width=\"%3%\">Правильный ответ</th><th width=\"%4%\">Верно</th></tr></thead>"_s.arg(kNumberColumn)
             .arg(kQuestionColumn)
             .arg(kOptionColumn)
             .arg(kVerdictColumn);
    bool extrasBegun = false;
    for (const AnswerLine& l : answers) {
        // The heading row goes in once, before the first extra answer. It divides the table
        // properly only if the extras follow the main questions in `answers`; nothing here sorts
        // them.
        if (l.extra && !extrasBegun) {
            extrasBegun = true;
            h += u"<tr><td colspan=\"5\"><b>Дополнительные вопросы</b> (в результат основных вопросов не входят)"
                 "</td></tr>"_s;
        }
        QString question = escaped(l.question);
        if (const auto picture = pictures.constFind(l.position); picture != pictures.cend()) {
            question += u"<br/><img src=\"%1\" width=\"%2\"/>"_s.arg(picture.value()).arg(pictureWidth);
        }
        h += u"<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>"_s.arg(
            l.extra ? u"%1<br/>доп."_s.arg(l.position) : QString::number(l.position), question,
            escaped(optionText(l.chosen, l.chosenText)), escaped(rightOptionText(l)),
            l.correct ? u"да"_s : u"<b>нет</b>"_s);
    }
    // The examiner's line must stay the last block of the document, because
    // keepSignaturesTogether() takes lastBlock() for it.
    h += u"</table><br/><br/>"
         "<p>%1 / %2 /</p><br/>"
         "<p>Экзаменатор: ______________________ / ______________________ /</p>"
         "</body></html>"_s.arg(kExamineeSignature, escaped(a.login));
    return h;
}

// The page a block ends on. Its lines, not its bounding rectangle: a line the layout moved past a
// page's end is moved inside the block's layout, which the rectangle does not follow.
int pageOf(const QTextBlock& block, double pageHeight)
{
    const QTextLayout* layout = block.layout();
    // A block without laid out lines is placed by its top edge.
    if (layout->lineCount() == 0)
        return int(layout->position().y() / pageHeight);
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    // Pages count from 0. With pages 3000 high, a block at 2950 whose last line ends 120 below its
    // top reaches 3070 and so ends on page 1, the second.
    return int((layout->position().y() + last.rect().bottom()) / pageHeight);
}

// Both signatures go on one page: when the page would end between them, the first starts the next.
void keepSignaturesTogether(QTextDocument& document, double pageHeight)
{
    // find() gives a null cursor when the text is not there, and its block is invalid; the layout
    // is then left alone.
    const QTextBlock first = document.find(kExamineeSignature).block();
    if (!first.isValid())
        return;
    document.pageCount(); // lays the document out
    if (pageOf(first, pageHeight) == pageOf(document.lastBlock(), pageHeight))
        return;
    QTextBlockFormat format = first.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // The new format makes the layout stale and can add a page, so a page count taken before this
    // no longer holds.
    QTextCursor(first).setBlockFormat(format);
}

} // namespace

// The margins are left, top, right and bottom. They leave 272 mm of the 297 mm height, of which
// paintProtocol() takes kFooterMm for the page number, so the text gets 262 mm.
QPageLayout protocolPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 10),
                       QPageLayout::Millimeter);
}

void paintProtocol(QPainter& painter, QPagedPaintDevice& device, const AttemptSummary& attempt,
                   const QList<AnswerLine>& answers)
{
    // In the device's own pixels: a printer's resolution is its own, not the PDF file's.
    const int resolution = device.logicalDpiY();
    const QRect paint = device.pageLayout().paintRectPixels(resolution);
    // Millimetres to device pixels: 10 / 25.4 * 300 is about 118 at 300 dots to the inch.
    const double footer = kFooterMm / 25.4 * resolution;
    const QSizeF body(paint.width(), paint.height() - footer);

    QTextDocument document;
    // Makes the layout measure fonts at the device's resolution, the same unit as `body`.
    // Otherwise point sizes and page size would not fit together.
    document.documentLayout()->setPaintDevice(&device);
    document.setDefaultFont(QFont(u"DejaVu Sans"_s, 10));
    document.setPageSize(body);
    // A picture that no longer decodes is left out like one that is gone.
    QHash<int, QString> pictures;
    for (const AnswerLine& line : answers) {
        if (line.picture.isEmpty())
            continue;
        const QImage image = QImage::fromData(line.picture);
        if (image.isNull())
            continue;
        // The position ties the picture to its row: html() looks the name up by it and uses it as
        // the image's source.
        const QString name = u"picture:%1"_s.arg(line.position);
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        pictures.insert(line.position, name);
    }
    // A mistake's picture fills the question's column.
    const int pictureWidth = int(body.width() / resolution * 96 * kQuestionColumn / 100 - kCellMargin);
    document.setHtml(html(attempt, answers, pictures, pictureWidth));
    keepSignaturesTogether(document, body.height());
    // Counted only now, after the signatures may have moved to a page of their own.
    const int pages = document.pageCount();
    QFont footerFont(u"DejaVu Sans"_s, 8);
    for (int page = 0; page < pages; ++page) {
        // The device already stands on the first page, so a new one is started only between pages.
        if (page > 0)
            device.newPage();
        painter.save();
        // Moves this page's slice of the document to the top of the sheet. With a body 3000 high,
        // page 2 is drawn from 6000 to 9000 and shifted up by 6000. The restore below undoes the
        // shift, which would otherwise add up and carry the footer away.
        painter.translate(0, -page * body.height());
        document.drawContents(&painter, QRectF(QPointF(0, page * body.height()), body));
        painter.restore();
        painter.setFont(footerFont);
        painter.drawText(QRectF(0, body.height(), body.width(), footer), Qt::AlignRight | Qt::AlignBottom,
                         u"Страница %1 из %2"_s.arg(page + 1).arg(pages));
    }
}

QString writeProtocol(const AttemptSummary& attempt, const QList<AnswerLine>& answers, const QString& file)
{
    QPdfWriter writer(file);
    writer.setTitle(u"Протокол экзамена %1"_s.arg(attempt.login));
    writer.setCreator(u"gai-exam"_s);
    writer.setResolution(300);
    writer.setPageLayout(protocolPageLayout());
    // Declared after the writer, so that it is destroyed first on every return; a painter must not
    // outlive its device.
    QPainter painter;
    if (!painter.begin(&writer)) {
        // The failed begin() gives no reason, so the same file is opened once more just for the
        // system's error text.
        QFile probe(file);
        probe.open(QIODevice::WriteOnly);
        return Tr::tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(file), probe.errorString());
    }
    paintProtocol(painter, writer, attempt, answers);
    // Output may still fail while the document is being finished, so the end is checked as well as
    // the beginning.
    if (!painter.end())
        return Tr::tr("Cannot write %1").arg(QDir::toNativeSeparators(file));
    return {};
}

QString writeProtocolInto(const QSqlDatabase& database, qint64 attemptId, const QString& folder)
{
    const QFileInfo info(folder);
    // Also refuses a path that names a file instead of a folder.
    if (!info.isDir())
        return Tr::tr("Cannot write the protocol into %1: there is no such folder")
            .arg(QDir::toNativeSeparators(folder));
    const std::optional<AttemptSummary> attempt = findAttemptById(database, attemptId);
    if (!attempt)
        return Tr::tr("Cannot write the protocol: attempt %1 is not recorded").arg(attemptId);
    return writeProtocol(*attempt, attemptAnswers(database, *attempt),
                         QDir(folder).filePath(protocolFileName(*attempt)));
}

QString protocolFileName(const AttemptSummary& attempt)
{
    QString login;
    // Works on UTF-16 units: "ivan petrov/2" becomes "ivan_petrov_2", and a character outside the
    // basic plane becomes two underscores.
    for (const QChar c : attempt.login) {
        // Letters and digits of any script are safe; everything else, and control characters,
        // becomes "_". Reserved names (CON, NUL) cannot arise: the name starts with the date.
        login += c.isLetterOrNumber() || c == u'-' || c == u'.' ? c : u'_';
    }
    if (login.isEmpty())
        login = u"_"_s;
    // The login is cut to 60 units to bound the length of the name. Different logins may look the
    // same after that, and the ID still keeps their files apart. No percent sign is left in the
    // login, so the last arg() fills only "%3".
    return u"%1_%2_%3.pdf"_s.arg(attempt.finishedAt.toLocalTime().toString(u"yyyy-MM-dd_HH-mm-ss"_s), login.left(60))
        .arg(attempt.id);
}

QString protocolFolder(const QString& aliasFolder)
{
    return readOfficeSettings(aliasFolder).protocolFolder;
}

} // namespace core
