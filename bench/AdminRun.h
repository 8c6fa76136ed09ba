#pragma once

#include <QString>
#include <QStringList>

namespace bench {

// Runs one gai-admin command line in this process on the program folder `folder`, as the command
// would from a terminal; `password` answers add-user. Returns the exit status, and prints the
// command's complaint when it fails.
int runAdmin(const QString& folder, const QStringList& arguments, const QString& password = {});

} // namespace bench
