#pragma once

#include "ProgramHarness.h"
#include "core/TicketExam.h"

#include <QByteArray>
#include <QString>

class TicketExamForm;

namespace controls {
class QuestionNumber;
}

// Driving the ticket exam's window as an examinee does, for the tests of the window: a signed-in
// examinee, the exam's clock, choosing and answering by key, circle or text.
namespace ticketwindow {

inline const QString kLogin = QStringLiteral("ученик");
inline const QString kPassword = QStringLiteral("pw");
inline const QByteArray kTicketMode = "[EXAM]\nMODE=TICKETS\n";
inline constexpr qint64 kMinute = 60 * 1000;

// A clock the test moves by hand.
class FakeClock : public core::tickets::ExamClock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 5 * kMinute;
};

// The examinee kLogin, group 3, with the given exam access.
void addExaminee(ProgramFixture& program, const QString& access = QStringLiteral("-1"));

// The ticket exam's window the program made at start-up, and its running or last exam.
TicketExamForm* ticketForm();
const core::tickets::TicketExam& exam();

// "Экзамен", then "Начать экзамен".
void startTicketExam();

// The place among the options shown (1 to 5) of the current question's right option, or of a
// wrong one.
int placeOf(bool right);

enum class Input { Key, Mouse, TextClick };

// Chooses the option at `place` as the person does: its key, sent where the focus sits in the
// window (the answer button), a click on its circle or one on its text.
void choose(int place, Input input);

// Chooses and answers: by the keyboard alone (Enter) after a key, by "Ответить" after a click.
void answer(bool right, Input input = Input::Key);

// The number `n` (from 1) of the strip.
controls::QuestionNumber* number(int n);

} // namespace ticketwindow
