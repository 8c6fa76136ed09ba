#pragma once

#include "core/BankEdits.h"
#include "db/Session.h"
#include "office/SignIn.h"

#include <QWidget>
#include <array>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace formats {
class Problems;
}

namespace office {

class QuestionPicture;
class QuestionPreview;

// One question of the ticket bank on a page of its own: its text, its five answer columns (those
// not blank are the options) with the right one, the comment, the picture at its own size with
// "load from file" and "remove", and beside them the question as the exam station will show it,
// following every key typed. A save is checked as an import checks a file's row; a refused save
// keeps what was typed, marks the boxes at fault and says why in the import's words. Moving the
// question and removing it act on the question as it is stored.
class BankQuestionEditor : public QWidget {
    Q_OBJECT
public:
    BankQuestionEditor(const db::Connection& connection, const SignedIn& user, QWidget* parent = nullptr);

    // Shows a question read from the bank, or the empty place it names (not stored): a save then
    // adds it there. What the boxes held is given up.
    void open(const core::bankedit::Question& question);
    const core::bankedit::Question& original() const { return m_original; }
    // The question as the boxes hold it now.
    core::bankedit::Question edited() const;
    // Whether the boxes hold anything other than what was opened.
    bool isModified() const;

    void save();
    // The question as the bank holds it now, read again; what was typed is given up.
    void revert();
    void removeQuestion();
    void moveQuestion();

    QuestionPreview* preview() const { return m_preview; }
    QLabel* status() const { return m_status; }

signals:
    // The bank changed; the question edited stands at this place now (a removed one stood there).
    void bankChanged(int ticket, int number);

private:
    QWidget* buildForm();
    void requireBank() const;
    // The preview, the picture's box and the buttons, after any change of the boxes.
    void follow();
    void showStatus(const QString& text, const QStringList& more = {});
    void showProblems(const QString& heading, const formats::Problems& problems);
    // The boxes a problem in this column of the import's rows names.
    QList<QWidget*> boxesOf(const QString& column) const;
    void clearMarks();

    db::Connection m_connection;
    SignedIn m_user;
    core::bankedit::Question m_original;
    bool m_filling = false;

    QLabel* m_place;
    QPlainTextEdit* m_text;
    std::array<QPlainTextEdit*, core::tickets::kMaxOptions> m_options{};
    std::array<QRadioButton*, core::tickets::kMaxOptions> m_right{};
    QButtonGroup* m_rightGroup;
    QPlainTextEdit* m_comment;
    QuestionPicture* m_picture;
    QPushButton* m_save;
    QPushButton* m_revert;
    QPushButton* m_remove;
    QSpinBox* m_moveTicket;
    QSpinBox* m_moveNumber;
    QPushButton* m_move;
    QLabel* m_status;
    QuestionPreview* m_preview;
};

} // namespace office
