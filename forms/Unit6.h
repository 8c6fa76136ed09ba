#pragma once

#include <QString>
#include <QWidget>

namespace db {
class Query;
}

class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    // The statement the main window replaces Query1's with each time it opens this window.
    QString statement() const;

    db::Query* Query1;
};

extern TForm6* Form6;
