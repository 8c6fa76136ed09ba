#pragma once

#include <QString>

// Every message box of the program goes through this interface, so tests can answer them
// without a screen (setMessageBoxes). Button captions are Qt's English ones.
namespace controls {

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // The application-wide error display: stop icon, one OK button, the program's title as caption.
    virtual void showError(const QString& text) = 0;
    // A plain message: no icon, one OK button that Enter and Esc both answer, the program's title.
    virtual void showMessage(const QString& text) = 0;
    // Caption "Confirm", question icon, Yes (default) and No (Esc). True for Yes.
    virtual bool confirmYesNo(const QString& text) = 0;
    // A grid's delete confirmation: caption "Confirm", question icon, OK (default) and Cancel (Esc).
    virtual bool confirmOkCancel(const QString& text) = 0;
};

MessageBoxes& messageBoxes();
// Installs other message boxes (tests); nullptr puts the real ones back. Not owned.
void setMessageBoxes(MessageBoxes* boxes);

// The caption of the program's own boxes and of the error display.
QString programTitle();
void setProgramTitle(const QString& title);

// The text the error display shows: a full stop is added when the message's last character
// sorts after ".".
QString errorDisplayText(const QString& message);

} // namespace controls
