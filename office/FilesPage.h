#pragma once

#include "db/Session.h"

#include <QWidget>

namespace office {

class ExportBox;
class ImportPage;

// The office's files in and out of the database: the import with its check and preview, and under
// it the export in one line.
class FilesPage : public QWidget {
    Q_OBJECT
public:
    explicit FilesPage(const db::Connection& connection, QWidget* parent = nullptr);

    ExportBox* exportBox() const { return m_export; }
    ImportPage* importPage() const { return m_import; }

private:
    ExportBox* m_export;
    ImportPage* m_import;
};

} // namespace office
