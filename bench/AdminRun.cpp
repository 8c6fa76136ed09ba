/*
 * Runs the admin tool inside the calling process, with both output streams caught in strings and
 * the password prompt answered from the argument.
 */
#include "AdminRun.h"

#include "admin/AdminTool.h"

#include <QTextStream>
#include <cstdio>

namespace bench {

int runAdmin(const QString& folder, const QStringList& arguments, const QString& password)
{
    // Normal output collects here and is dropped on return.
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    admin::AdminTool tool(
        outStream, errStream,
        [&](const QString&) {
            return admin::PasswordInput{password, {}};
        },
        folder);
    const int status = tool.run(arguments);
    if (status != admin::kOk)
        std::fprintf(stderr, "gai-admin %s: %s\n", qPrintable(arguments.join(u' ')), qPrintable(err));
    return status;
}

} // namespace bench
