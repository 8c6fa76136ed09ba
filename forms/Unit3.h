#pragma once

#include <QString>
#include <QWidget>

namespace db {
class Query;
}

class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    // The statement the main window replaces Query1's with each time it opens this window.
    QString statement() const;

    // Runs after the main window has checked access, made this window its maximized child and
    // opened Query1 with statement(); starts the exam on the first question.
    void startExam();

    db::Query* Query1;
};

extern TForm3* Form3;
