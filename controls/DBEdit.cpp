/*
 * Carries one field's text between a dataset row and a line edit. Signals from the source run
 * load(), which fills the box, sets its limit and pattern and clears m_modified. An edit goes
 * through onEdited(), which puts the row into edit state if needed; updateData() later writes the
 * text, on the source's request or when the focus leaves. Once field() gives 0 or more, query() is
 * known not to be null.
 */
#include "controls/DBEdit.h"

#include "controls/CharacterLimit.h"
#include "controls/DataSetModel.h"
#include "controls/DataSource.h"
#include "controls/Guard.h"
#include "db/Query.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace controls {

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), m_limit(CharacterLimit::install(this))
{
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onEdited);
    connect(this, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
    load();
}

void DBEdit::setDataSource(DataSource* source)
{
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connectFollowing(source, &DataSource::dataSetChanged, this, [this] { load(); });
        connectFollowing(source, &DataSource::currentChanged, this, [this] { load(); });
        // load() throws away typed text, so a change to another column must not cause one.
        connectFollowing(source, &DataSource::fieldChanged, this, [this](int column) {
            if (column == field())
                load();
        });
        connectFollowing(source, &DataSource::updateData, this, [this] { updateData(); });
    }
    load();
}

void DBEdit::setDataField(const QString& name)
{
    m_fieldName = name;
    load();
}

void DBEdit::setMaskedEcho(bool masked)
{
    setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    setStyleSheet(masked ? u"QLineEdit { lineedit-password-character: 42; }"_s : QString());
}

void DBEdit::setSecret(StoredForm storedForm)
{
    m_storedForm = std::move(storedForm);
    load();
}

int DBEdit::characterLimit() const
{
    return m_limit->limit();
}

db::Query* DBEdit::query() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

int DBEdit::field() const
{
    const db::Query* q = query();
    return q && q->isActive() && !m_fieldName.isEmpty() ? q->findField(m_fieldName) : -1;
}

void DBEdit::load()
{
    QScopedValueRollback loading(m_loading, true);
    const db::Query* q = query();
    int f = field();
    QString value;
    // A row that cannot be read leaves the box empty and closed to typing, as without a field.
    if (f >= 0 && !followed(m_source, [&] { value = q->fieldText(f); }))
        f = -1;
    // An integer column takes only what can become a number; a refused key beeps.
    const bool integer = f >= 0 && q->isKeyField(f);
    // Pattern and limit are set before setText(), which runs the validator: the former column's
    // limit would otherwise cut the new value. For an integer column an empty text, "-" and " -12"
    // pass, "12a" does not.
    m_limit->setPattern(integer ? QRegularExpression(u"\\s*[-+]?[0-9]*"_s) : QRegularExpression());
    m_limit->setLimit(f >= 0 && q->fieldSize(f) > 0 ? q->fieldSize(f) : 0);
    if (isSecret()) {
        setText(QString());
        setPlaceholderText(value.isEmpty() ? QString() : DataSetModel::kMask);
    } else {
        setText(value);
    }
    setReadOnly(f < 0 || !q->canModify());
    m_modified = false;
    emit changed();
}

void DBEdit::onEdited()
{
    if (m_loading)
        return;
    db::Query* q = query();
    if (field() < 0)
        return;
    if (q->state() != db::Query::State::Edit && q->state() != db::Query::State::Insert) {
        // edit() can make the source signal, and load() then replaces the text, so text and cursor
        // are kept aside.
        const QString typed = text();
        const int cursor = cursorPosition();
        if (!guarded([q] { q->edit(); })) {
            load();
            return;
        }
        // On an empty result edit() begins a new row, which shows every bound box afresh; what
        // was typed here stays.
        QScopedValueRollback loading(m_loading, true);
        setText(typed);
        // setText() puts the cursor at the end; typing in the middle of a text has to go on where
        // it was.
        setCursorPosition(cursor);
    }
    // Set only now, because a load() during edit() clears it.
    m_modified = true;
    emit changed();
}

bool DBEdit::updateData()
{
    if (!m_modified)
        return true;
    db::Query* q = query();
    const int f = field();
    if (f < 0 || (q->state() != db::Query::State::Edit && q->state() != db::Query::State::Insert))
        return true;
    const QString typed = text();
    if (isSecret() && typed.isEmpty()) {
        m_modified = false;
        return true;
    }
    // The flag stays set after a refusal, so the text is offered again at the next hand-over.
    const bool handedOver = guarded([&] { q->setFieldText(f, isSecret() ? m_storedForm(typed) : typed); });
    if (handedOver)
        m_modified = false;
    return handedOver;
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    // Only the box goes back to the row's value; the row keeps its state. Accepting the key keeps
    // it from a dialog around the box, which would close on Esc.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        load();
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A message box or another program taking the focus is not leaving the box.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        updateData();
}

} // namespace controls
