/*
 * Shows a bold, dark red label while the data source's current dataset reports a refused change.
 * Both signals of the source lead to follow(), which asks the dataset afresh instead of keeping a
 * state of its own.
 */
#include "controls/NotSavedNote.h"

#include "controls/DataSource.h"
#include "db/Query.h"

using namespace Qt::StringLiterals;

namespace controls {

const QString NotSavedNote::kText = u"Не сохранено"_s;

NotSavedNote::NotSavedNote(QWidget* parent) : QLabel(kText, parent)
{
    setTextFormat(Qt::PlainText);
    setToolTip(u"База данных не приняла изменения текущей записи: они есть только в этом окне. "
               "Сохраните их ещё раз или отмените (Esc в таблице)."_s);
    QPalette warning = palette();
    warning.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
    setPalette(warning);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    hide();
}

void NotSavedNote::setDataSource(DataSource* source)
{
    // Without this the former source would go on driving the note.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::refusedChanged, this, &NotSavedNote::follow);
        connect(source, &DataSource::dataSetChanged, this, &NotSavedNote::follow);
    }
    // The new source may already hold a refused change, which no signal would announce; a null
    // source hides the note.
    follow();
}

void NotSavedNote::follow()
{
    const db::Query* query = m_source ? m_source->dataSet() : nullptr;
    setVisible(query && query->isRefused());
}

} // namespace controls
