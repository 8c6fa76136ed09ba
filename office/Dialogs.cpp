/*
 * Puts each file, folder and print question to the person through a Qt dialog, unless setDialogs
 * has put another object in its place. One pointer, g_current, holds that choice for the whole
 * program.
 */
#include "office/Dialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace office {

namespace {

class SystemDialogs final : public Dialogs {
public:
    QString saveFile(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    }
    QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    }
    QString chooseFolder(QWidget* parent, const QString& caption) override
    {
        return QFileDialog::getExistingDirectory(parent, caption);
    }
    bool setUpPrinter(QPrinter& printer, QWidget* parent) override
    {
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(u"printDialog"_s);
        dialog.setWindowTitle(u"Печать протоколов"_s);
        return dialog.exec() == QDialog::Accepted;
    }
};

SystemDialogs g_system;
Dialogs* g_current = &g_system;

} // namespace

// Ask again for each dialog instead of keeping the reference: after setDialogs it would still lead
// to the former object.
Dialogs& dialogs()
{
    return *g_current;
}

void setDialogs(Dialogs* dialogs)
{
    // Null falls back on g_system, so g_current is never null and dialogs() needs no check.
    g_current = dialogs ? dialogs : &g_system;
}

} // namespace office
