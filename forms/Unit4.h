#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace db {
class Query;
}

namespace controls {
class DataSource;
class DBEdit;
class DBGrid;
class LabeledEdit;
class NotSavedNote;
} // namespace controls

// The user editor: the whole user table in a grid, and the current row's login, password and
// group in three bound boxes with "Сохранить", "Добавить" and "Удалить". A password is never
// shown; a typed one is stored as its hash, and an untouched box keeps the stored hash. A change
// the database refuses stays in the boxes, marked as not saved in the grid and by a note.
class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

    // The statement the main window replaces Query1's with each time it opens this window.
    QString statement() const;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void DBEdit1Change();
    void DBEdit2Change();
    void DBEdit3Change();
    void FormResize();

    controls::DBGrid* DBGrid1;
    controls::LabeledEdit* LabeledEdit1;
    controls::LabeledEdit* LabeledEdit2;
    controls::LabeledEdit* LabeledEdit3;
    controls::DBEdit* DBEdit1;
    controls::DBEdit* DBEdit2;
    controls::DBEdit* DBEdit3;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    // Shown while the database refuses the current row's change: the boxes keep it for
    // "Сохранить" to try again, and the note says it is not in the table.
    controls::NotSavedNote* NotSaved;
    db::Query* Query1;
    controls::DataSource* DataSource1;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

extern TForm4* Form4;
