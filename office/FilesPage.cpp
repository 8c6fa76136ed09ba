/*
 * Stacks the import page, in a titled box, above the export box, and gives both the same
 * connection.
 */
#include "office/FilesPage.h"

#include "office/ExportBox.h"
#include "office/ImportPage.h"

#include <QGroupBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace office {

FilesPage::FilesPage(const db::Connection& connection, QWidget* parent)
    : QWidget(parent), m_export(new ExportBox(connection, this)), m_import(new ImportPage(connection, this))
{
    setObjectName(u"filesPage"_s);
    setAccessibleName(u"Файлы"_s);
    auto* importBox = new QGroupBox(u"Загрузка из файла в базу"_s, this);
    importBox->setObjectName(u"importBox"_s);
    importBox->setAccessibleName(importBox->title());
    auto* inner = new QVBoxLayout(importBox);
    // The layout also makes importBox the parent of m_import, in place of the page that created
    // it.
    inner->addWidget(m_import);

    auto* layout = new QVBoxLayout(this);
    // Stretch 1 gives the import all the spare height, for its preview; the export keeps the
    // height it needs.
    layout->addWidget(importBox, 1);
    layout->addWidget(m_export);
}

} // namespace office
