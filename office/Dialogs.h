#pragma once

#include <QString>

class QPrinter;
class QWidget;

// Every file and print dialog of the desk goes through this interface, so tests answer them
// without a screen (setDialogs); the real ones are the system's.
namespace office {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The file to write, or an empty text when the person cancelled. `suggested` is a name or a path.
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& suggested,
                             const QString& filter) = 0;
    // The file to read, or an empty text when the person cancelled. `folder` is where to start.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) = 0;
    // The folder to write into, or an empty text when the person cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& caption) = 0;
    // The system's print dialog on `printer`; false when the person cancelled.
    virtual bool setUpPrinter(QPrinter& printer, QWidget* parent) = 0;
};

Dialogs& dialogs();
// Installs other dialogs (tests); nullptr puts the real ones back. Not owned.
void setDialogs(Dialogs* dialogs);

} // namespace office
