#pragma once

#include <QString>

namespace db {
class Session;
}

namespace office {

class HallPage;
class OfficeWindow;
struct SignedIn;

// Puts the hall first into the window where the group may watch it; returns it, or null.
HallPage* addHallPage(OfficeWindow& window, db::Session& session, const SignedIn& user);

// The desk from start to end: the sign-in on the database of `folder` (the program's own folder:
// its gai.sqlite, or the server its gai.conf names), then the main window until it is closed.
// Returns the exit code.
int runDesk(db::Session& session, const QString& folder);

} // namespace office
