#include "core/Protocol.h"

#include "core/OfficeSettings.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace core {

namespace {

constexpr double kFooterMm = 10;

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// A local time with its zone: "15.12.2026 15:30:05 (UTC+03:00)".
QString localTime(const QDateTime& utc)
{
    const QDateTime local = utc.toLocalTime();
    const int offset = local.offsetFromUtc();
    const int minutes = qAbs(offset) / 60;
    return u"%1 (UTC%2%3:%4)"_s.arg(local.toString(u"dd.MM.yyyy HH:mm:ss"_s), offset < 0 ? u"-"_s : u"+"_s)
        .arg(minutes / 60, 2, 10, QChar(u'0'))
        .arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString optionText(int number, const QString& text)
{
    if (number < 1 || number > 4)
        return number == 0 ? u"не выбран"_s : QString::number(number);
    return text.isEmpty() ? QString::number(number) : u"%1. %2"_s.arg(number).arg(text);
}

QString html(const AttemptSummary& a, const QList<AnswerLine>& answers)
{
    const bool allRight = a.questions > 0 && a.rightAnswers == a.questions;
    QString h = u"<html><body>"
                "<h2 align=\"center\">Протокол экзамена</h2>"
                "<table cellspacing=\"0\" cellpadding=\"2\">"_s;
    const QList<std::pair<QString, QString>> head{
        {u"Экзаменуемый"_s, a.login},
        {u"Начало"_s, localTime(a.startedAt)},
        {u"Окончание"_s, localTime(a.finishedAt)},
        {u"Рабочее место"_s, a.workstation},
        {u"Результат"_s, u"%1 из %2"_s.arg(a.rightAnswers).arg(a.questions)},
        {u"Все ответы правильные"_s, allRight ? u"да"_s : u"нет"_s},
        {u"Номер попытки"_s, QString::number(a.id)},
    };
    for (const auto& [name, value] : head)
        h += u"<tr><td>%1:</td><td><b>%2</b></td></tr>"_s.arg(escaped(name), escaped(value));
    h += u"</table><br/>"
         "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
         "<thead><tr><th>№</th><th>Вопрос</th><th>Выбранный ответ</th><th>Правильный ответ</th><th>Верно</th></tr>"
         "</thead>"_s;
    for (const AnswerLine& l : answers) {
        int right = 0;
        bool ok = false;
        right = l.rightAnswer.trimmed().toInt(&ok);
        const QString rightText =
            ok ? optionText(right, l.rightText) : (l.rightAnswer.isEmpty() ? u"—"_s : l.rightAnswer);
        h += u"<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>"_s.arg(
            QString::number(l.position), escaped(l.question), escaped(optionText(l.chosen, l.chosenText)),
            escaped(rightText), l.correct ? u"да"_s : u"нет"_s);
    }
    h += u"</table><br/><br/>"
         "<p>Экзаменуемый: ______________________ / %1 /</p><br/>"
         "<p>Экзаменатор: ______________________ / ______________________ /</p>"
         "</body></html>"_s.arg(escaped(a.login));
    return h;
}

} // namespace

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
    const double footer = kFooterMm / 25.4 * resolution;
    const QSizeF body(paint.width(), paint.height() - footer);

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&device);
    document.setDefaultFont(QFont(u"DejaVu Sans"_s, 10));
    document.setPageSize(body);
    document.setHtml(html(attempt, answers));
    const int pages = document.pageCount();
    QFont footerFont(u"DejaVu Sans"_s, 8);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        painter.save();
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
    QPainter painter;
    if (!painter.begin(&writer)) {
        QFile probe(file);
        probe.open(QIODevice::WriteOnly);
        return u"Cannot write %1: %2"_s.arg(QDir::toNativeSeparators(file), probe.errorString());
    }
    paintProtocol(painter, writer, attempt, answers);
    if (!painter.end())
        return u"Cannot write %1"_s.arg(QDir::toNativeSeparators(file));
    return {};
}

QString writeProtocolInto(const QSqlDatabase& database, qint64 attemptId, const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return u"Cannot write the protocol into %1: there is no such folder"_s.arg(QDir::toNativeSeparators(folder));
    const std::optional<AttemptSummary> attempt = findAttemptById(database, attemptId);
    if (!attempt)
        return u"Cannot write the protocol: attempt %1 is not recorded"_s.arg(attemptId);
    return writeProtocol(*attempt, attemptAnswers(database, attemptId),
                         QDir(folder).filePath(protocolFileName(*attempt)));
}

QString protocolFileName(const AttemptSummary& attempt)
{
    QString login;
    for (const QChar c : attempt.login) {
        // Letters and digits of any script are safe; everything else, and control characters,
        // becomes "_". Reserved names (CON, NUL) cannot arise: the name starts with the date.
        login += c.isLetterOrNumber() || c == u'-' || c == u'.' ? c : u'_';
    }
    if (login.isEmpty())
        login = u"_"_s;
    return u"%1_%2_%3.pdf"_s.arg(attempt.finishedAt.toLocalTime().toString(u"yyyy-MM-dd_HH-mm-ss"_s), login.left(60))
        .arg(attempt.id);
}

QString protocolFolder(const QString& aliasFolder)
{
    return readOfficeSettings(aliasFolder).protocolFolder;
}

} // namespace core
