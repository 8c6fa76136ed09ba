#pragma once

#include <QString>
#include <QWidget>

namespace db {
class Query;
}

namespace controls {
class DataSource;
class DBGrid;
class NotSavedNote;
} // namespace controls

// The question editor: the whole question table in a grid that edits, adds and deletes rows
// in place. A changed row is written when another row becomes current; one the database refuses
// stays in the grid, marked as not saved there and by a note under it.
class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    // The statement the main window replaces Query1's with each time it opens this window.
    QString statement() const;

    void FormResize();

    controls::DBGrid* DBGrid1;
    controls::NotSavedNote* NotSaved;
    db::Query* Query1;
    controls::DataSource* DataSource1;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

extern TForm6* Form6;
