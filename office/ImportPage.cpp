/*
 * Loads a file or a folder of old tables into the database in two steps: a check that only shows
 * what would be loaded, then the load itself. Both go through run(), which collects the form into
 * an ImportChoice, calls runImport() and shows the outcome or the refusal in the preview.
 * m_checked links the steps: a successful check sets it, and a change in the form or the start of
 * a load clears it. So what is loaded is the choice that was checked, and each load needs a check
 * of its own.
 */
#include "office/ImportPage.h"

#include "controls/Guard.h"
#include "core/ImportPreview.h"
#include "office/Dialogs.h"
#include "office/PreviewView.h"
#include "office/ProgressWindow.h"
#include "office/Texts.h"
#include "office/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using formats::csv::Encoding;

namespace office {

namespace {

// These values are the row numbers of the form, so their order must be the order in which
// buildForm() inserts the rows. kindChanged() uses them to show and hide rows. The row of buttons
// comes last and needs no name.
enum FormRow { KindRow, FileRow, PicturesRow, CsvRow, TicketRow, CodePageRow, OptionsRow };

QString delimiterText(char delimiter)
{
    // A tab put between the quotes would look like a blank, so it is named in words; a semicolon
    // gives «;».
    return delimiter == '\t' ? u"табуляция"_s : u"«%1»"_s.arg(QChar::fromLatin1(delimiter));
}

// Gives an empty text when there is no CSV reading to tell of, which leaves the label blank.
QString readingText(const std::optional<formats::csv::Reading>& reading)
{
    if (!reading)
        return {};
    return u"прочитан как %1, разделитель %2"_s.arg(formats::csv::encodingName(reading->encoding),
                                                    delimiterText(reading->delimiter));
}

// Packs several widgets into one field of the form and keeps them to the left. The box becomes
// their parent, so hiding the form row hides them together.
QWidget* row(QWidget* parent, const QList<QWidget*>& widgets)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch(1);
    return box;
}

} // namespace

ImportPage::ImportPage(const db::Connection& connection, QWidget* parent)
    : QWidget(parent), m_connection(connection),
      m_kind(named(new QComboBox(this), u"importKind"_s, u"Что загрузить"_s)),
      m_file(named(new QLineEdit(this), u"importFile"_s, u"Файл для загрузки"_s)),
      m_chooseFile(named(new QPushButton(u"Выбрать…"_s, this), u"chooseImportFile"_s, u"Выбрать файл"_s)),
      m_pictures(named(new QLineEdit(this), u"pictureFolder"_s, u"Папка рисунков"_s)),
      m_choosePictures(
          named(new QPushButton(u"Выбрать…"_s, this), u"choosePictureFolder"_s, u"Выбрать папку рисунков"_s)),
      m_encoding(named(new QComboBox(this), u"encoding"_s, u"Кодировка файла"_s)),
      m_delimiter(named(new QComboBox(this), u"delimiter"_s, u"Разделитель полей"_s)),
      m_reading(named(new QLabel(this), u"csvReading"_s, u"Как прочитан файл"_s)),
      m_ticket(named(new QSpinBox(this), u"ticket"_s, u"Номер билета"_s)),
      m_codePage(named(new QComboBox(this), u"codePage"_s, u"Кодовая страница таблиц"_s)),
      m_append(named(new QCheckBox(QString::fromUtf16(ChoiceCaptions::append), this), u"append"_s,
                     QString::fromUtf16(ChoiceCaptions::append))),
      m_asIs(named(new QCheckBox(QString::fromUtf16(ChoiceCaptions::asIs), this), u"asIs"_s,
                   u"Верный ответ как в файле"_s)),
      m_skipUnfit(named(new QCheckBox(QString::fromUtf16(ChoiceCaptions::skipUnfit), this), u"skipUnfit"_s,
                        u"Пропустить непригодные вопросы"_s)),
      m_check(named(new QPushButton(u"Проверить файл"_s, this), u"checkImport"_s, u"Проверить файл"_s)),
      m_import(named(new QPushButton(u"Загрузить в базу"_s, this), u"confirmImport"_s, u"Загрузить в базу"_s)),
      m_preview(new PreviewView(this)), m_seen(std::make_unique<core::ImportPreview>())
{
    setObjectName(u"importPage"_s);
    setAccessibleName(u"Загрузка файлов в базу"_s);
    m_kind->addItem(u"Билеты: CSV и папка рисунков"_s, int(ImportKind::TicketsCsv));
    m_kind->addItem(u"Билет из Moodle XML"_s, int(ImportKind::TicketMoodle));
    m_kind->addItem(u"Вопросы: CSV"_s, int(ImportKind::QuestionsCsv));
    m_kind->addItem(u"Вопросы: Moodle XML"_s, int(ImportKind::QuestionsMoodle));
    m_kind->addItem(u"Пользователи: CSV"_s, int(ImportKind::UsersCsv));
    m_kind->addItem(u"Таблицы старой программы (UsersU.DB, Questions.DB)"_s, int(ImportKind::OldTables));
    m_encoding->addItem(u"кодировка: по файлу"_s, int(Encoding::Detect));
    m_encoding->addItem(u"UTF-8"_s, int(Encoding::Utf8));
    m_encoding->addItem(u"Windows-1251"_s, int(Encoding::Windows1251));
    // The value 0 stands for no delimiter chosen: it is to be found from the header line. The code
    // page list below uses 0 in the same way, for the page named in the file.
    m_delimiter->addItem(u"разделитель: по строке заголовка"_s, 0);
    m_delimiter->addItem(u"точка с запятой «;»"_s, int(';'));
    m_delimiter->addItem(u"запятая «,»"_s, int(','));
    m_delimiter->addItem(u"табуляция"_s, int('\t'));
    m_codePage->addItem(u"та, что указана в файле"_s, 0);
    m_codePage->addItem(u"866 (DOS)"_s, 866);
    m_codePage->addItem(u"1251 (Windows)"_s, 1251);
    m_ticket->setRange(1, 99999);
    m_pictures->setPlaceholderText(u"папка файла"_s);
    // Loading stays off until check() succeeds.
    m_import->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildForm());
    layout->addWidget(m_preview, 1);

    // Connected only after the lists are filled and the form is built: the first addItem() already
    // changes the index, and kindChanged() needs m_form.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &ImportPage::kindChanged);
    connect(m_file, &QLineEdit::textChanged, this, &ImportPage::invalidate);
    connect(m_pictures, &QLineEdit::textChanged, this, &ImportPage::invalidate);
    // Each input that choice() reads must lead to invalidate(), directly or, like the kind,
    // through kindChanged(). An input left out could be changed between the check and the load
    // without a new check.
    for (QComboBox* box : {m_encoding, m_delimiter, m_codePage})
        connect(box, &QComboBox::currentIndexChanged, this, &ImportPage::invalidate);
    connect(m_ticket, &QSpinBox::valueChanged, this, &ImportPage::invalidate);
    for (QCheckBox* box : {m_append, m_asIs, m_skipUnfit})
        connect(box, &QCheckBox::toggled, this, &ImportPage::invalidate);
    controls::connectGuarded(m_chooseFile, &QPushButton::clicked, this, [this](bool) { chooseFile(); });
    controls::connectGuarded(m_choosePictures, &QPushButton::clicked, this, [this](bool) { choosePictures(); });
    controls::connectGuarded(m_check, &QPushButton::clicked, this, [this](bool) { check(); });
    controls::connectGuarded(m_import, &QPushButton::clicked, this, [this](bool) { import(); });
    // Called by hand once, to hide the rows that the first kind does not use and to show the
    // opening hint.
    kindChanged();
}

// Defined here, where core::ImportPreview is a complete type, because the unique_ptr m_seen needs
// that to delete it.
ImportPage::~ImportPage() = default;

QWidget* ImportPage::buildForm()
{
    auto* form = new QWidget(this);
    form->setObjectName(u"importForm"_s);
    m_form = new QFormLayout(form);
    m_form->setContentsMargins(0, 0, 0, 0);
    // Room for about 40 wide letters in the font in use, so that a usual path can be read.
    m_file->setMinimumWidth(m_file->fontMetrics().horizontalAdvance(u'М') * 40);
    m_pictures->setMinimumWidth(m_file->minimumWidth());
    m_form->insertRow(KindRow, u"Что загрузить:"_s, row(form, {m_kind}));
    m_form->insertRow(FileRow, u"Файл:"_s, row(form, {m_file, m_chooseFile}));
    m_form->insertRow(PicturesRow, u"Папка рисунков:"_s, row(form, {m_pictures, m_choosePictures}));
    m_form->insertRow(CsvRow, u"Чтение CSV:"_s, row(form, {m_encoding, m_delimiter, m_reading}));
    m_form->insertRow(TicketRow, u"Номер билета:"_s, row(form, {m_ticket}));
    m_form->insertRow(CodePageRow, u"Кодовая страница:"_s, row(form, {m_codePage}));
    // This row is never hidden as a whole: m_append serves all kinds, and kindChanged() shows or
    // hides the other two boxes one by one.
    m_form->insertRow(OptionsRow, QString(), row(form, {m_append, m_asIs, m_skipUnfit}));
    m_form->addRow(QString(), row(form, {m_check, m_import}));
    return form;
}

// A snapshot of the form. Fields that are hidden for the present kind are filled in too, with
// whatever they held last, so they have to be read together with the kind.
ImportChoice ImportPage::choice() const
{
    ImportChoice c;
    c.kind = ImportKind(m_kind->currentData().toInt());
    c.file = m_file->text().trimmed();
    c.pictureFolder = m_pictures->text().trimmed();
    c.encoding = Encoding(m_encoding->currentData().toInt());
    c.delimiter = char(m_delimiter->currentData().toInt());
    c.ticket = m_ticket->value();
    c.codePage = m_codePage->currentData().toInt();
    c.append = m_append->isChecked();
    c.asIs = m_asIs->isChecked();
    c.skipUnfit = m_skipUnfit->isChecked();
    return c;
}

// Puts a whole choice into the form. Values that are not in a list cannot be selected, and the
// spin box keeps the ticket between 1 and 99999.
void ImportPage::setChoice(const ImportChoice& c)
{
    m_kind->setCurrentIndex(m_kind->findData(int(c.kind)));
    m_file->setText(c.file);
    m_pictures->setText(c.pictureFolder);
    m_encoding->setCurrentIndex(m_encoding->findData(int(c.encoding)));
    m_delimiter->setCurrentIndex(m_delimiter->findData(int(c.delimiter)));
    m_ticket->setValue(c.ticket);
    m_codePage->setCurrentIndex(m_codePage->findData(c.codePage));
    m_append->setChecked(c.append);
    m_asIs->setChecked(c.asIs);
    m_skipUnfit->setChecked(c.skipUnfit);
    // The setters signal only real changes, so setting an equal choice would keep the old check;
    // this call drops it in that case too.
    invalidate();
}

void ImportPage::kindChanged()
{
    const ImportKind kind = ImportKind(m_kind->currentData().toInt());
    const bool csv = isCsv(kind);
    // Each kind sees only its own rows: a picture folder for tickets from CSV, the reading options
    // for the CSV kinds, a ticket number for a ticket from Moodle and a code page for the old
    // tables.
    m_form->setRowVisible(PicturesRow, kind == ImportKind::TicketsCsv);
    m_form->setRowVisible(CsvRow, csv);
    m_form->setRowVisible(TicketRow, kind == ImportKind::TicketMoodle);
    m_form->setRowVisible(CodePageRow, kind == ImportKind::OldTables);
    m_asIs->setVisible(kind == ImportKind::QuestionsCsv);
    m_skipUnfit->setVisible(isMoodle(kind));
    // The same field holds a folder for the old tables and a file for the other kinds, so its
    // label changes with the kind, and its accessible name below changes too.
    if (auto* label = qobject_cast<QLabel*>(m_form->itemAt(FileRow, QFormLayout::LabelRole)->widget()))
        label->setText(kind == ImportKind::OldTables ? u"Папка таблиц:"_s : u"Файл:"_s);
    m_file->setAccessibleName(kind == ImportKind::OldTables ? u"Папка таблиц старой программы"_s
                                                            : u"Файл для загрузки"_s);
    invalidate();
}

void ImportPage::chooseFile()
{
    const ImportKind kind = choice().kind;
    QString chosen;
    // The old tables are several files in one folder, so a folder is asked for instead of a file.
    if (kind == ImportKind::OldTables) {
        chosen = dialogs().chooseFolder(this, u"Папка таблиц старой программы"_s);
    } else {
        const QString filter =
            isMoodle(kind) ? u"Moodle XML (*.xml);;Все файлы (*)"_s : u"CSV (*.csv *.txt);;Все файлы (*)"_s;
        // The dialog starts in the folder of the path now in the field.
        chosen = dialogs().openFile(this, u"Файл для загрузки"_s, QFileInfo(m_file->text()).path(), filter);
    }
    // A cancelled dialog leaves the field as it was, and a check already made stays good. A new
    // path goes in through setText(), whose signal calls invalidate().
    if (!chosen.isEmpty())
        m_file->setText(QDir::toNativeSeparators(chosen));
}

void ImportPage::choosePictures()
{
    const QString chosen = dialogs().chooseFolder(this, u"Папка рисунков"_s);
    if (!chosen.isEmpty())
        m_pictures->setText(QDir::toNativeSeparators(chosen));
}

// Takes the page back to the state before a check: no permission to load, no kept preview, no
// reading text, and the hint in place of the old results, which no longer fit the form.
void ImportPage::invalidate()
{
    m_checked = false;
    *m_seen = {};
    m_import->setEnabled(false);
    m_reading->clear();
    m_preview->showText(u"Выберите файл и нажмите «Проверить файл»: сначала видно, что будет загружено, "
                        "и ничего не записывается."_s);
}

void ImportPage::check()
{
    // run(true) writes nothing to the database; its result alone decides whether loading is
    // allowed.
    m_checked = run(true);
    m_import->setEnabled(m_checked);
}

void ImportPage::import()
{
    // Guards a call that does not come from the button, which is disabled in this state.
    if (!m_checked)
        return;
    // Cleared before the load starts, not after it, so one check allows one load at most, even if
    // that load fails or is cancelled.
    m_checked = false;
    m_import->setEnabled(false);
    run(false);
}

// Does both the check and the load. Returns true only if runImport() finished; a missing file
// name, a refusal, a cancel or an operation error is shown in the preview and gives false.
bool ImportPage::run(bool preview)
{
    const ImportChoice c = choice();
    if (c.file.isEmpty()) {
        m_preview->showText(c.kind == ImportKind::OldTables ? u"Выберите папку таблиц старой программы."_s
                                                            : u"Выберите файл для загрузки."_s);
        return false;
    }
    // Declared outside the try block so that the handlers can still tell how the CSV was read
    // before the file was refused.
    core::ImportPreview seen;
    *m_seen = {};
    ImportOutcome outcome;
    try {
        // The progress window lives only inside this block, so it is gone before a result or a
        // refusal is shown.
        ProgressWindow progress(this, preview ? u"Проверка файла"_s : u"Загрузка в базу"_s);
        // The last argument is the only one besides the progress window that differs between the
        // two steps: a check passes a place for the preview, a load passes null.
        outcome = runImport(m_connection, c, progress, preview ? &seen : nullptr);
    } catch (const core::ImportRefused& e) {
        m_reading->setText(readingText(seen.csvReading()));
        m_preview->showRefusal(
            u"Файл не %1: проблем — %2. Ничего не записано; исправьте файл и проверьте его снова."_s.arg(
                preview ? u"может быть загружен"_s : u"загружен"_s, russianNumber(e.problems().count())),
            e.problems());
        return false;
    } catch (const core::Cancelled&) {
        // Only a load needs the assurance that nothing was written; a check does not write.
        m_preview->showText(preview ? u"Проверка отменена."_s : u"Загрузка отменена; ничего не записано."_s);
        return false;
    } catch (const core::OperationError& e) {
        m_reading->setText(readingText(seen.csvReading()));
        // Such an error has one message and no list of problems, so the list is passed empty.
        m_preview->showRefusal(u"Файл не %1: %2"_s.arg(preview ? u"может быть загружен"_s : u"загружен"_s, e.message()),
                               {});
        return false;
    }
    // The preview is kept only after a check that succeeded. The text names the database, so the
    // person sees where the load will go before starting it.
    if (preview) {
        *m_seen = seen;
        m_reading->setText(readingText(seen.csvReading()));
        m_preview->showPreview(seen, outcome,
                               u"Ничего ещё не записано: «Загрузить в базу» запишет это в %1."_s.arg(
                                   m_connection.description.translated()));
    } else {
        m_preview->showDone(outcome, u"База: %1."_s.arg(m_connection.description.translated()));
    }
    return true;
}

} // namespace office
