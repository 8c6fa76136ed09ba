#pragma once

#include "db/Session.h"
#include "office/ImportRun.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace core {
class ImportPreview;
}

namespace office {

class PreviewView;

// An office's file into the database in two steps. "Проверить файл" runs the import as a preview:
// the counts, the first rows as they would be stored and every problem, nothing written. Only
// after a check that found nothing wrong, and with the boxes unchanged since, "Загрузить в базу"
// runs it for real, with a progress window whose "Отмена" leaves the database as it was.
class ImportPage : public QWidget {
    Q_OBJECT
public:
    explicit ImportPage(const db::Connection& connection, QWidget* parent = nullptr);
    ~ImportPage() override;

    // What the boxes hold.
    ImportChoice choice() const;
    // Puts a choice into the boxes (the kind first, then the rest); the last check is dropped.
    void setChoice(const ImportChoice& choice);

    // Runs the chosen import as a preview and shows it. Errors other than a refusal are thrown.
    void check();
    // Runs the import that was checked. Refused (the database changed since the check) or
    // cancelled, it shows why; nothing is written then.
    void import();

    PreviewView* preview() const { return m_preview; }
    // What the last check found would be written; empty before a check and after a refusal.
    const core::ImportPreview& lastPreview() const { return *m_seen; }
    QPushButton* checkButton() const { return m_check; }
    QPushButton* importButton() const { return m_import; }
    QLabel* readingLabel() const { return m_reading; }

private:
    QWidget* buildForm();
    void kindChanged();
    void chooseFile();
    void choosePictures();
    // Any change of the boxes drops the last check: what is imported is what was looked at.
    void invalidate();
    // Runs the import, a preview or not; returns whether it went through.
    bool run(bool preview);

    db::Connection m_connection;
    QComboBox* m_kind;
    QLineEdit* m_file;
    QPushButton* m_chooseFile;
    QLineEdit* m_pictures;
    QPushButton* m_choosePictures;
    QComboBox* m_encoding;
    QComboBox* m_delimiter;
    QLabel* m_reading;
    QSpinBox* m_ticket;
    QComboBox* m_codePage;
    QCheckBox* m_append;
    QCheckBox* m_asIs;
    QCheckBox* m_skipUnfit;
    QPushButton* m_check;
    QPushButton* m_import;
    PreviewView* m_preview;
    QFormLayout* m_form = nullptr;
    std::unique_ptr<core::ImportPreview> m_seen;
    bool m_checked = false;
};

} // namespace office
