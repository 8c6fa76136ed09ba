#pragma once

#include <QLabel>
#include <QPointer>

namespace controls {

class DataSource;

// A note beside a window's data that its current row holds a change the database refused (a
// record held elsewhere, changed meanwhile, a server away): the change is kept in the window for
// another try, and the note says it is not in the table. Shown only while that is so: it goes
// once the row is written or given up.
class NotSavedNote : public QLabel {
    Q_OBJECT
public:
    // "Не сохранено", also the grid's word for the row it marks.
    static const QString kText;

    explicit NotSavedNote(QWidget* parent);

    void setDataSource(DataSource* source);

private:
    void follow();

    QPointer<DataSource> m_source;
};

} // namespace controls
