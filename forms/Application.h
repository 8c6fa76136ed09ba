#pragma once

#include <QApplication>

namespace forms {

// The program's application object. It names the program (the caption of its message boxes and
// of the error display) and is the backstop for an exception that got past a handler's guard:
// such an exception is shown like any other error and the message loop goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // The program's title: the program file's name without folder, cut at its first ".", the
    // first letter as it is and the others in lower case.
    static QString titleFor(const QString& programFile);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace forms
