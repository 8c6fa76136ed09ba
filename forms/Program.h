#pragma once

#include <QString>

namespace db {
class Session;
}

// The program's start-up: where its database is, the six windows, and the message loop.
namespace forms {

// The session that holds the alias "GAI" and the folder the alias names: the program's one
// session and the folder of the program file, unless a test has put others in place.
db::Session& session();
QString databaseFolder();
// Exists for tests: a fresh session and a temporary folder for the windows created next.
// nullptr and an empty folder put the program's own back. The session is not owned.
void setDatabase(db::Session* session, const QString& folder);

// Creates the six windows, once each, in the order of their numbers: Form1 first, so it is the
// main window; creating Form2 registers the alias. The main window is then told how to make the
// ticket exam's window, which it makes at the window's first use.
void createForms();
// Destroys them in the opposite order (work windows before the frame that holds them).
void destroyForms();

// Runs the message loop, which starts by showing the main window; returns the exit code when
// the program ends.
int run();

} // namespace forms
