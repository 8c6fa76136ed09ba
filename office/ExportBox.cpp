/*
 * Lets the person pick what to take out of the database and writes it to one chosen file through
 * the export functions of core. The two combo boxes hold the whole state: kind() and delimiter()
 * read them afresh wherever they are needed. A click on the button runs exportFile(), which asks
 * for the file name, hands it to write() and shows either the text that write() returns or the
 * reason why there is no file.
 */
#include "office/ExportBox.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "core/QuestionFiles.h"
#include "core/TicketExport.h"
#include "core/UserFiles.h"
#include "office/Dialogs.h"
#include "office/ProgressWindow.h"
#include "office/Texts.h"
#include "office/Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace office {

namespace {

// Decides two things: whether the delimiter can be chosen, and which file filter the save dialog
// gets. A new CSV kind has to be added here as well as to the list.
bool isCsv(ExportBox::Kind kind)
{
    return kind == ExportBox::Kind::TicketsCsv || kind == ExportBox::Kind::QuestionsCsv ||
           kind == ExportBox::Kind::UsersCsv;
}

// The extension follows the format, so it agrees with the filter that exportFile() passes beside
// it: .csv for the CSV kinds, .xml for Moodle.
QString suggestedName(ExportBox::Kind kind)
{
    switch (kind) {
    case ExportBox::Kind::TicketsCsv:
        return u"билеты.csv"_s;
    case ExportBox::Kind::TicketsMoodle:
        return u"билеты.xml"_s;
    case ExportBox::Kind::QuestionsCsv:
        return u"вопросы.csv"_s;
    case ExportBox::Kind::QuestionsMoodle:
        return u"вопросы.xml"_s;
    case ExportBox::Kind::UsersCsv:
        return u"пользователи.csv"_s;
    }
    return {};
}

} // namespace

ExportBox::ExportBox(const db::Connection& connection, QWidget* parent)
    : QGroupBox(u"Выгрузка из базы в файл"_s, parent), m_connection(connection),
      m_kind(named(new QComboBox(this), u"exportKind"_s, u"Что выгрузить"_s)),
      m_delimiter(named(new QComboBox(this), u"exportDelimiter"_s, u"Разделитель полей CSV"_s)),
      m_export(named(new QPushButton(u"Выгрузить…"_s, this), u"exportFile"_s, u"Выгрузить в файл"_s))
{
    setObjectName(u"exportBox"_s);
    setAccessibleName(title());
    m_kind->addItem(u"Билеты: CSV и рисунки рядом с ним"_s, int(Kind::TicketsCsv));
    m_kind->addItem(u"Билеты: Moodle XML"_s, int(Kind::TicketsMoodle));
    m_kind->addItem(u"Вопросы: CSV"_s, int(Kind::QuestionsCsv));
    m_kind->addItem(u"Вопросы: Moodle XML"_s, int(Kind::QuestionsMoodle));
    m_kind->addItem(u"Пользователи: CSV, без паролей"_s, int(Kind::UsersCsv));
    // The delimiter is stored as the int of its character, so «;» is kept as 59 and delimiter()
    // turns 59 back into ';'.
    m_delimiter->addItem(u"точка с запятой «;»"_s, int(';'));
    m_delimiter->addItem(u"запятая «,»"_s, int(','));
    m_delimiter->addItem(u"табуляция"_s, int('\t'));

    auto* layout = new QHBoxLayout(this);
    auto* what = new QLabel(u"Что выгрузить:"_s, this);
    what->setBuddy(m_kind);
    layout->addWidget(what);
    layout->addWidget(m_kind);
    layout->addWidget(m_delimiter);
    layout->addWidget(m_export);
    layout->addStretch(1);

    // The first item is a CSV kind, so the delimiter box rightly starts enabled and only later
    // changes need handling.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { m_delimiter->setEnabled(isCsv(kind())); });
    controls::connectGuarded(m_export, &QPushButton::clicked, this, [this](bool) { exportFile(); });
}

ExportBox::Kind ExportBox::kind() const
{
    return Kind(m_kind->currentData().toInt());
}

char ExportBox::delimiter() const
{
    return char(m_delimiter->currentData().toInt());
}

void ExportBox::setKind(Kind kind)
{
    // The kind is found by the data of the item, not by its position, so the items may be
    // reordered without touching the callers.
    m_kind->setCurrentIndex(m_kind->findData(int(kind)));
}

void ExportBox::setDelimiter(char delimiter)
{
    // Expects one of the three listed characters; for another one findData gives -1 and the box is
    // left with no choice.
    m_delimiter->setCurrentIndex(m_delimiter->findData(int(delimiter)));
}

// Only a cancelled export and an OperationError are turned into messages here. Other errors, those
// of the database among them, pass on to the caller, which for a click is the guarded connection.
void ExportBox::exportFile()
{
    const QString filter = isCsv(kind()) ? u"CSV (*.csv)"_s : u"Moodle XML (*.xml)"_s;
    const QString file = dialogs().saveFile(this, u"Выгрузить в файл"_s, suggestedName(kind()), filter);
    // An empty name means the person cancelled the dialog, so nothing is written and nothing is
    // said.
    if (file.isEmpty())
        return;
    QString written;
    try {
        written = write(file);
    } catch (const core::Cancelled&) {
        controls::messageBoxes().showMessage(u"Выгрузка отменена, файл не записан."_s);
        return;
    } catch (const core::OperationError& e) {
        controls::messageBoxes().showError(u"Файл не выгружен: %1"_s.arg(e.message()));
        return;
    }
    // Shown only after write() has returned, when its progress window is already gone. The same
    // holds for the messages in the handlers above, because unwinding destroys the window first.
    controls::messageBoxes().showMessage(written);
}

// Runs the export for the chosen kind and builds the report from the counts it returns. The path
// is put into native form for the report only; core gets it as the dialog gave it.
QString ExportBox::write(const QString& file)
{
    const QString native = QDir::toNativeSeparators(file);
    ProgressWindow progress(this, u"Выгрузка в файл"_s);
    switch (kind()) {
    case Kind::TicketsCsv:
    case Kind::TicketsMoodle: {
        core::TicketExport exported;
        exported.file = file;
        exported.format = kind() == Kind::TicketsCsv ? core::BankFormat::Csv : core::BankFormat::Moodle;
        exported.delimiter = delimiter();
        // As gai-admin without --pictures: beside the file.
        exported.pictureFolder = QFileInfo(file).path();
        const core::TicketsExported r = core::exportTickets(m_connection, exported, progress);
        QString text = u"В файл %1 выгружены вопросы билетов: %2, билетов — %3, с рисунком — %4."_s.arg(native)
                           .arg(russianNumber(r.questions))
                           .arg(r.tickets)
                           .arg(russianNumber(r.withPicture));
        // Only the CSV export leaves picture files beside the file, so the folder is named for
        // that format alone, and only if at least one picture was written.
        if (exported.format == core::BankFormat::Csv && r.pictures > 0)
            text += u" Файлы рисунков (%1) записаны в папку %2."_s.arg(russianNumber(r.pictures))
                        .arg(QDir::toNativeSeparators(exported.pictureFolder));
        return text;
    }
    case Kind::QuestionsCsv:
    case Kind::QuestionsMoodle: {
        core::QuestionExport exported;
        exported.file = file;
        exported.format = kind() == Kind::QuestionsCsv ? core::BankFormat::Csv : core::BankFormat::Moodle;
        exported.delimiter = delimiter();
        const core::QuestionsExported r = core::exportQuestions(m_connection, exported, progress);
        QString text = u"В файл %1 выгружены вопросы: %2."_s.arg(native, russianNumber(r.questions));
        // Without this sentence the count could look too small: questions of the ticket bank are
        // left out of this file, and the person is told which kind exports them.
        if (r.ticketQuestions > 0)
            text += u" Вопросы банка билетов (%1) в этот файл не входят: их выгружает «Билеты»."_s.arg(
                russianNumber(r.ticketQuestions));
        return text;
    }
    case Kind::UsersCsv: {
        // This export takes no progress object, so the window made above gets no reports from it.
        const qint64 users = core::exportUsers(m_connection, file, delimiter());
        return u"В файл %1 выгружены пользователи: %2, без паролей."_s.arg(native, russianNumber(users));
    }
    }
    return {};
}

} // namespace office
