#pragma once

#include "core/AttemptRecord.h"
#include "core/TicketBank.h"
#include "core/TicketExam.h"
#include "forms/ExamProgress.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRandomGenerator>
#include <QWidget>
#include <array>
#include <memory>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QMdiSubWindow;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QTextEdit;
class QTimer;

namespace controls {
class QuestionNumber;
class QuestionPanel;
class WrappedText;
} // namespace controls

namespace db {
class Query;
}

namespace forms {
class WorkWindowHost;
}

// The ticket exam's window, a child of the frame like the work windows: a start page that names
// the examinee and tells the rules, the exam (time left, the strip of question numbers, the
// picture, the question and its options), and the result with every mistake and its picture. An
// exam closed or left by ending the program is failed and recorded. The window shows itself
// through `host` and reads and records the exam of the signed-in user, the current row of `user`;
// both outlive it.
//
// It is made to be read from a normal distance on an exam station's screen: its text grows with
// the window, a picture is never enlarged past 1.5 times its own size and the question stands right
// under it, a question too long for the window scrolls while the time, the strip and the buttons
// stay in place, and the last minute shows in a warning style.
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
    QLabel* NameLabel;
    QLabel* StartText;
    QPushButton* StartButton;
    QWidget* ExamPage;
    QLabel* TimeLabel;
    // The numbers of the questions: the 20 main ones in a row, the extra ones in a row of their own
    // after ExtrasLabel.
    QWidget* NumberStrip;
    QLabel* ExtrasLabel;
    // The picture, the question and the options, scrolled when they are longer than the window.
    QScrollArea* QuestionArea;
    // What the area shows: the question as the exam asks it (controls/QuestionPanel.h), and its
    // parts. The picture drawn at the label's size, which fitPicture() chooses; pixmap() is the
    // picture at its own size.
    controls::QuestionPanel* Panel;
    QLabel* PictureLabel;
    controls::WrappedText* QuestionLabel;
    // The options shown at places 1 to 5: the circle with the place's number, and the text, on a
    // row that a click anywhere chooses.
    std::array<QRadioButton*, core::tickets::kMaxOptions> Options{};
    std::array<controls::WrappedText*, core::tickets::kMaxOptions> OptionTexts{};
    std::array<QWidget*, core::tickets::kMaxOptions> OptionRows{};
    QPushButton* AnswerButton;
    QPushButton* SkipButton;
    QWidget* ResultPage;
    QLabel* VerdictLabel;
    QLabel* ReasonsLabel;
    QTextEdit* MistakesText;
    QTimer* Timer;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { Idle, Ready, Running, Over };

    // Shows the exam as it stands, or ends it once it is over.
    void refresh();
    void showQuestion(int index);
    void rebuildStrip();
    // "Вопрос 3: отвечен": the number's state in words, for those who do not see the strip.
    QString numberName(int index) const;
    void clearChoice();
    void showTime();
    void finishExam();
    void showResult();
    // The text size for the window's size, given to every page.
    void fitText();
    // The picture of the question as large as the question area allows, up to 1.5 times its size.
    void fitPicture();
    int questionWidth() const;
    // The question area as tall as what it shows, or as the window allows.
    void fitQuestionArea();
    // The same for the pictures of the mistakes on the result page.
    void fitMistakePictures();
    // The exam as the database keeps it running, at its start; and what it hears of each answer.
    core::running::RunningExam runningExam() const;
    void tellProgress(int index, int chosen);

    forms::WorkWindowHost& m_host;
    db::Query& m_user;
    State m_state = State::Idle;
    core::tickets::Bank m_bank;
    std::unique_ptr<core::tickets::TicketExam> m_exam;
    core::Attempt m_started;
    core::Attempt m_finished; // the last exam as recorded, or to be recorded when m_unrecorded
    bool m_unrecorded = false;
    forms::ExamProgress m_progress;
    const core::tickets::ExamClock* m_clock = nullptr;
    QRandomGenerator m_random;
    QButtonGroup* m_options; // the panel's
    QHBoxLayout* m_mainNumbers;
    QHBoxLayout* m_extraNumbers;
    QList<controls::QuestionNumber*> m_numbers;
    QList<bool> m_seen; // by question: shown at least once, so one left unanswered was skipped
    int m_shown = -1;   // the question on the screen
    qreal m_basePoint;  // the program's own text size, the least the window shows
    qreal m_textPoint = 0;
    bool m_lastMinute = false;
    // The mistakes' pictures at their own size, by the name the result's text gives them.
    QHash<QString, QImage> m_mistakePictures;
    QPointer<QMdiSubWindow> m_frame;
};
