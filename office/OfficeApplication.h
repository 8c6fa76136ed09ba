#pragma once

#include <QApplication>

namespace office {

// The desk's application object: it names the program (the caption of its message boxes and of
// the error display) and is the backstop for an exception that got past a handler's guard, which
// is shown like any other error while the message loop goes on.
class OfficeApplication : public QApplication {
    Q_OBJECT
public:
    OfficeApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The desk's title: its main window's and its message boxes' caption.
QString deskTitle();

} // namespace office
