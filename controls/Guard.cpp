#include "controls/Guard.h"

#include "controls/DataSource.h"
#include "controls/MessageBoxes.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace controls {

void showException(const std::exception_ptr& error) noexcept
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const db::Error& e) {
        // The kind and details of a database error, worded in the language of the windows.
        message = e.translated();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = u"Неизвестная ошибка"_s;
    }
    try {
        messageBoxes().showError(errorDisplayText(message));
    } catch (...) {
        // Nothing sensible is left to do when the error display itself fails.
    }
}

void reportReadError(DataSource* source, const std::exception_ptr& error) noexcept
{
    if (source) {
        source->reportReadError(error);
        return;
    }
    try {
        QMetaObject::invokeMethod(
            qApp, [error] { showException(error); }, Qt::QueuedConnection);
    } catch (...) {
        // Out of memory for the queued call: the error goes unshown rather than ending the program.
    }
}

} // namespace controls
