#pragma once

#include "core/AttemptRecord.h"
#include "core/TicketBank.h"
#include "core/TicketExam.h"

#include <QList>
#include <QPointer>
#include <QRandomGenerator>
#include <QWidget>
#include <array>
#include <memory>

class QButtonGroup;
class QLabel;
class QMdiSubWindow;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace db {
class Query;
}

namespace forms {
class WorkWindowHost;
}

// The ticket exam's window, a child of the frame like the work windows: a start page that tells
// the rules, the exam (time left, the strip of question numbers, the picture, the question and
// its options), and the result with every mistake. An exam closed or left by ending the program
// is failed and recorded. The window shows itself through `host` and reads and records the exam
// of the signed-in user, the current row of `user`; both outlive it.
class TicketExamForm : public QWidget {
    Q_OBJECT
public:
    TicketExamForm(forms::WorkWindowHost& host, db::Query& user, QWidget* parent = nullptr);
    ~TicketExamForm() override;

    // Runs once the main window has checked the group and the access of the freshly read
    // signed-in record. A running exam is brought back as it is. Otherwise reads the bank: when
    // it has too few blocks, says why and opens nothing; else opens this window as the frame's
    // maximized child on the start page.
    void openExam();
    // Draws a ticket and starts its time.
    void startClick();
    // Answers the current question with the option chosen, or skips to the next unanswered one.
    void answerClick();
    void skipClick();
    // A click on a number of the strip: that question, when it is still unanswered.
    void numberClick(int index);
    // Chooses the option shown at this place (1 to 5), as the keys 1 to 5 do.
    void chooseOption(int place);
    // The timer's look at the clock: the time shown, the extras when they come, the end.
    void timerTick();
    // The window is closed or the program ends: a running exam is failed and recorded.
    void abandonExam();

    // Exists for tests: the clock the next exam runs by; nullptr puts the steady clock back. Not
    // owned; it must outlive the exam.
    void setClock(const core::tickets::ExamClock* clock);
    // The running or last exam; nullptr before the first start.
    const core::tickets::TicketExam* exam() const { return m_exam.get(); }

    QStackedWidget* Pages;
    QWidget* StartPage;
    QLabel* StartText;
    QPushButton* StartButton;
    QWidget* ExamPage;
    QLabel* TimeLabel;
    QWidget* NumberStrip;
    QLabel* PictureLabel;
    QLabel* QuestionLabel;
    // The options shown at places 1 to 5: the circle with the place's number, and the text.
    std::array<QRadioButton*, core::tickets::kMaxOptions> Options{};
    std::array<QLabel*, core::tickets::kMaxOptions> OptionTexts{};
    QPushButton* AnswerButton;
    QPushButton* SkipButton;
    QWidget* ResultPage;
    QLabel* VerdictLabel;
    QLabel* ReasonsLabel;
    QPlainTextEdit* MistakesText;
    QTimer* Timer;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { Idle, Ready, Running, Over };

    // Shows the exam as it stands, or ends it once it is over.
    void refresh();
    void showQuestion(int index);
    void rebuildStrip();
    void clearChoice();
    void finishExam();
    void showResult();

    forms::WorkWindowHost& m_host;
    db::Query& m_user;
    State m_state = State::Idle;
    core::tickets::Bank m_bank;
    std::unique_ptr<core::tickets::TicketExam> m_exam;
    core::Attempt m_started;
    core::Attempt m_finished; // the last exam as recorded, or to be recorded when m_unrecorded
    bool m_unrecorded = false;
    const core::tickets::ExamClock* m_clock = nullptr;
    QRandomGenerator m_random;
    QButtonGroup* m_options;
    QList<QToolButton*> m_numbers;
    int m_shown = -1; // the question on the screen
    QPointer<QMdiSubWindow> m_frame;
};
