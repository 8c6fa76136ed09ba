/*
 * Shows the stored record of one exam attempt: a head with names and values, the list of answers,
 * and the picture of the selected question. The constructor reads the document and its pictures
 * from the database, and everything afterwards, printing and PDF included, works from those
 * copies. Selecting another answer leads to showPicture, which finds the picture by the answer's
 * position. Printing and saving depend on the user's right to the protocols area, which decides
 * whether the buttons are visible and is tested again when either action runs.
 */
#include "office/AttemptDialog.h"

#include "controls/Guard.h"
#include "controls/MessageBoxes.h"
#include "core/AttemptPictures.h"
#include "core/Journal.h"
#include "db/Errors.h"
#include "office/Dialogs.h"
#include "office/PictureView.h"
#include "office/Widgets.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
using core::officerights::Area;

namespace office {

namespace {

// Number 0 stands for no choice. Otherwise 2 with the text "Стоп" gives "2. Стоп", and 2 without a
// text gives just "2". The text is substituted last, so a "%1" inside it stays as it is.
QString optionText(int number, const QString& text)
{
    if (number == 0)
        return u"не выбран"_s;
    return text.isEmpty() ? QString::number(number) : u"%1. %2"_s.arg(number).arg(text);
}

// The stored right answer is free text, so it is shown as an option only when it reads as a
// nonzero number: " 2 " becomes option 2 with its text. Anything else appears exactly as stored.
// That includes "0", which optionText would otherwise present as "не выбран".
QString rightText(const core::AnswerLine& line)
{
    bool ok = false;
    const int number = line.rightAnswer.trimmed().toInt(&ok);
    return ok && number != 0 ? optionText(number, line.rightText) : line.rightAnswer;
}

QString localTime(const QDateTime& utc)
{
    return utc.toLocalTime().toString(u"dd.MM.yyyy HH:mm:ss"_s);
}

// Runs in the constructor's initializer list, so an unknown attempt throws out of the constructor
// and no dialog ever exists without a document.
protocols::Document loaded(const db::Connection& connection, qint64 attemptId)
{
    std::optional<protocols::Document> document = protocols::load(connection.database(), attemptId);
    if (!document)
        throw db::DatabaseError(u"Попытка №%1 не найдена в записях экзаменов"_s.arg(attemptId));
    // The dereferenced optional is not moved implicitly on return; without std::move the whole
    // document would be copied.
    return std::move(*document);
}

} // namespace

AttemptDialog::AttemptDialog(const db::Connection& connection, qint64 attemptId, const SignedIn& user, QWidget* parent)
    : QDialog(parent), m_connection(connection), m_user(user), m_document(loaded(connection, attemptId)),
      m_pictures(core::attemptPictures(connection.database(), attemptId)),
      m_answers(named(new QTableWidget(this), u"answers"_s, u"Ответы"_s)),
      m_picture(named(new PictureView(this), u"picture"_s, u"Картинка вопроса"_s)),
      m_print(named(new QPushButton(u"Печать…"_s, this), u"printProtocol"_s, u"Печать протокола"_s)),
      m_pdf(named(new QPushButton(u"Сохранить PDF…"_s, this), u"saveProtocol"_s, u"Сохранить протокол в PDF"_s)),
      m_close(named(new QPushButton(u"Закрыть"_s, this), u"close"_s, u"Закрыть"_s))
{
    const core::AttemptSummary& a = m_document.attempt;
    setObjectName(u"attemptDialog"_s);
    // The login goes in last, so a percent sequence in it is not taken for a placeholder.
    setWindowTitle(u"Попытка №%1: %2"_s.arg(a.id).arg(a.login));
    setAccessibleName(windowTitle());

    auto* pictureBox = new QGroupBox(u"Картинка вопроса"_s, this);
    pictureBox->setObjectName(u"pictureBox"_s);
    (new QVBoxLayout(pictureBox))->addWidget(m_picture);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(u"split"_s);
    split->addWidget(m_answers);
    split->addWidget(pictureBox);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // The picture at about the size the exam showed it; the answers take the rest.
    pictureBox->setMinimumWidth(260);
    pictureBox->setMaximumWidth(440);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(u"buttons"_s);
    // The action role leaves the dialog open after a click, so a protocol can be both printed and
    // saved in one visit.
    buttons->addButton(m_print, QDialogButtonBox::ActionRole);
    buttons->addButton(m_pdf, QDialogButtonBox::ActionRole);
    buttons->addButton(m_close, QDialogButtonBox::RejectRole);
    // After they are added: the box shows the buttons it is given.
    const bool protocols = m_user.may(Area::Protocols);
    m_print->setVisible(protocols);
    m_pdf->setVisible(protocols);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHead());
    layout->addWidget(split, 1);
    layout->addWidget(buttons);

    // Filled before currentCellChanged is connected below, so building the list does not trigger
    // showPicture.
    fillAnswers();
    // The button is connected directly, because nothing here listens to the button box's own
    // rejected signal.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    controls::connectGuarded(m_print, &QPushButton::clicked, this, [this](bool) { print(); });
    controls::connectGuarded(m_pdf, &QPushButton::clicked, this, [this](bool) { savePdf(); });
    connect(m_answers, &QTableWidget::currentCellChanged, this, [this] { showPicture(); });
    // An attempt without answers has no cell to select. Column 1 is the question.
    if (m_answers->rowCount() > 0)
        m_answers->setCurrentCell(0, 1);
    // Needed for the empty list, where no selection signal comes and the picture area would
    // otherwise stay without its message.
    showPicture();
    resize(1100, 720);
}

QWidget* AttemptDialog::buildHead()
{
    const core::AttemptSummary& a = m_document.attempt;
    auto* box = new QGroupBox(u"Попытка"_s, this);
    box->setObjectName(u"head"_s);
    auto* grid = new QGridLayout(box);
    // Two columns of name and value: who and what on the left, when, where and how many on the right.
    int rows[2] = {0, 0};
    // Each side keeps its own row counter, so a row left out on one side leaves no gap there. Side
    // 0 uses grid columns 0 and 1, side 1 uses columns 2 and 3. The counter advances only with the
    // second addWidget, which keeps caption and value on the same row.
    auto add = [&](int column, const QString& name, const QString& title, const QString& value) {
        auto* label = named(new QLabel(value, box), name, title);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* caption = new QLabel(title + u':', box);
        caption->setObjectName(name + u"Caption"_s);
        caption->setBuddy(label);
        grid->addWidget(caption, rows[column], column * 2);
        grid->addWidget(label, rows[column]++, column * 2 + 1);
    };
    add(0, u"headLogin"_s, u"Экзаменуемый"_s, a.login);
    add(0, u"headMode"_s, u"Экзамен"_s, core::journal::modeText(a.mode));
    if (a.ticketExam())
        add(0, u"headTickets"_s, u"Билеты"_s, a.ticket);
    if (a.passed)
        add(0, u"headVerdict"_s, u"Итог"_s, core::verdictText(a));
    add(1, u"headStarted"_s, u"Начало"_s, localTime(a.startedAt));
    add(1, u"headFinished"_s, u"Окончание"_s, localTime(a.finishedAt));
    add(1, u"headWorkstation"_s, u"Рабочее место"_s, a.workstation);
    // For a ticket exam the wording says that the count covers the main questions, for example "18
    // из 20 основных вопросов"; otherwise it is plainly "18 из 20".
    add(1, u"headResult"_s, u"Результат"_s,
        a.ticketExam() ? u"%1 из %2 основных вопросов"_s.arg(a.rightAnswers).arg(a.questions)
                       : u"%1 из %2"_s.arg(a.rightAnswers).arg(a.questions));
    if (a.voided) {
        // The correction written beside the record, across the box.
        auto* label = named(new QLabel(core::voidText(a), box), u"headVoid"_s, u"Аннулирование"_s);
        label->setWordWrap(true);
        label->setStyleSheet(u"color: #b00020"_s);
        // The first row free on both sides: with 2 rows on the left and 4 on the right this is row
        // 4. The text then spans columns 1 to 3.
        const int row = std::max(rows[0], rows[1]);
        grid->addWidget(new QLabel(u"Аннулирование:"_s, box), row, 0);
        grid->addWidget(label, row, 1, 1, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setHorizontalSpacing(16);
    return box;
}

void AttemptDialog::fillAnswers()
{
    const QStringList titles{u"№"_s, u"Вопрос"_s, u"Выбранный ответ"_s, u"Правильный ответ"_s, u"Доп."_s, u"Верно"_s};
    // The column count has to be set before the labels, which are applied only to columns that
    // exist.
    m_answers->setColumnCount(int(titles.size()));
    m_answers->setHorizontalHeaderLabels(titles);
    // Table row i is answer i of the document, and showPicture relies on this. Turning on sorting
    // in the table would break the match.
    m_answers->setRowCount(int(m_document.answers.size()));
    m_answers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_answers->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_answers->setSelectionMode(QAbstractItemView::SingleSelection);
    m_answers->setWordWrap(true);
    m_answers->verticalHeader()->hide();
    const QColor wrong(255, 228, 225);
    for (int row = 0; row < m_answers->rowCount(); ++row) {
        const core::AnswerLine& line = m_document.answers.at(row);
        const QStringList cells{QString::number(line.position),           line.question,
                                optionText(line.chosen, line.chosenText), rightText(line),
                                line.extra ? u"доп."_s : QString(),       line.correct ? u"да"_s : u"нет"_s};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            // Every cell of a wrong answer is tinted, so the whole row stands out.
            if (!line.correct)
                item->setBackground(wrong);
            // The table takes ownership of the item.
            m_answers->setItem(row, column, item);
        }
    }
    // The question takes what the other columns leave; the options wrap in theirs.
    QHeaderView* header = m_answers->horizontalHeader();
    // Widths are measured in the list's own font, so the headings still fit when the font is
    // larger; the added pixels leave room for margins.
    const QFontMetrics metrics = m_answers->fontMetrics();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->resizeSection(0, metrics.horizontalAdvance(u"000"_s) + 16);
    header->resizeSection(2, metrics.horizontalAdvance(u"Выбранный ответ"_s) + 60);
    header->resizeSection(3, metrics.horizontalAdvance(u"Правильный ответ"_s) + 60);
    header->resizeSection(4, metrics.horizontalAdvance(u"доп."_s) + 16);
    header->resizeSection(5, metrics.horizontalAdvance(u"Верно"_s) + 16);
    // A wrapped question is as tall as the width its column has at the moment: a few dozen rows,
    // laid out again whenever the list's width changes (eventFilter).
    m_answers->viewport()->installEventFilter(this);
    // Row heights depend on the column widths, so this comes after the header has been set up.
    m_answers->resizeRowsToContents();
}

bool AttemptDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_answers->viewport() && event->type() == QEvent::Resize)
        m_answers->resizeRowsToContents();
    // The event is only observed: the base class's answer is passed on, so the table still
    // receives its own resize.
    return QDialog::eventFilter(watched, event);
}

void AttemptDialog::showPicture()
{
    const int row = m_answers->currentRow();
    // Without a current row currentRow() is -1 and the bytes stay empty. Pictures are keyed by the
    // answer's position in the exam, not by the table row, and a position without a picture also
    // gives empty bytes.
    const QByteArray bytes = row >= 0 && row < m_document.answers.size()
                                 ? m_pictures.value(m_document.answers.at(row).position)
                                 : QByteArray();
    // Empty or undecodable bytes both give a null image, which selects the text branch below.
    const QImage image = QImage::fromData(bytes);
    if (!image.isNull())
        m_picture->setImage(image);
    else
        m_picture->setText(m_document.attempt.ticketExam() ? u"У этого вопроса нет картинки."_s
                                                           : u"В экзамене по всем вопросам картинок нет."_s);
}

void AttemptDialog::print()
{
    // Hiding the button only affects the window; this test makes the method itself refuse, whoever
    // calls it. The exception is left to the guarded connection.
    if (!m_user.may(Area::Protocols))
        throw db::DatabaseError(u"Группе «%1» печать протоколов не разрешена"_s.arg(m_user.group));
    protocols::printAfterDialog(this, [this] { return QList<protocols::Document>{m_document}; });
}

void AttemptDialog::savePdf()
{
    if (!m_user.may(Area::Protocols))
        throw db::DatabaseError(u"Группе «%1» сохранение протоколов не разрешено"_s.arg(m_user.group));
    const QString file =
        dialogs().saveFile(this, u"Сохранить протокол"_s, protocols::fileName(m_document), u"PDF (*.pdf)"_s);
    // An empty name means that no file was chosen, so nothing is written.
    if (file.isEmpty())
        return;
    // Created only after the file dialog has closed, so the wait cursor covers the writing and not
    // the choosing of a name.
    WaitCursor wait;
    // A failure comes back as text rather than as an exception, and an empty string means the file
    // was written.
    const QString error = protocols::savePdf(m_document, file);
    if (!error.isEmpty())
        controls::messageBoxes().showError(error);
}

} // namespace office
