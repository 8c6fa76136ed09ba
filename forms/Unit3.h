#pragma once

#include "core/ExamState.h"
#include "forms/ExamProgress.h"

#include <QString>
#include <QWidget>
#include <array>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace db {
class Query;
}

// The exam window: the signed-in user answers every question of the question table once, in
// table order, and the end records one more attempt and a higher best result in the user's row.
// An exam that ended while it could not be recorded (server away, row held) is recorded on the
// next press.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    // The statement Query1 is opened with at every start.
    QString statement() const;

    // Runs once the main window has checked the group and the access of the freshly read
    // signed-in record: opens this window as the frame's maximized child and shows the first
    // question with the start texts in the status bar.
    void startExam();

    void Button1Click();

    QLabel* Label1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QPushButton* Button1;
    // Panel 0: attempts, panel 1: best result, panel 2: the running count.
    QStatusBar* StatusBar1;
    std::array<QLabel*, 3> Panels{};
    db::Query* Query1;

private:
    void showQuestion();
    // The number of the checked option, 0 when none is checked.
    int checkedOption() const;
    void finishExam();
    // Records the finished exam, then shows its end message (when tried `again`, only once it is
    // recorded). A server that cannot be reached, or a row held by another workstation, leaves
    // the exam unrecorded, not lost: the next press of "Ответить", or the next start, records it
    // (once: its key tells whether an earlier try got through).
    void recordExam(bool again);
    // What the examiner's hall sees of the exam: its start and each answer, never in its way.
    void tellStart(const db::Query& user);
    void tellAnswer();

    // The four options as one group; only the person checks them.
    QButtonGroup* m_options;
    core::ExamState m_exam;
    bool m_unrecorded = false;
    forms::ExamProgress m_progress;
};

extern TForm3* Form3;
