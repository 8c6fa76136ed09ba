#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace db {
class Query;
}

namespace controls {
class DataSource;
class DBGrid;
} // namespace controls

// The exam access editor: the ordinary users (group "3") in a grid for viewing and choosing a
// row, and "Разрешить/Запретить", which flips the current row's exam access. A switch the
// database refuses leaves the grid showing what the table holds.
class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    // The statement the main window replaces Query1's with each time it opens this window.
    QString statement() const;

    void Button1Click();
    void FormResize();

    controls::DBGrid* DBGrid1;
    QPushButton* Button1;
    db::Query* Query1;
    controls::DataSource* DataSource1;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

extern TForm5* Form5;
