#pragma once

#include <QLineEdit>
#include <QPointer>
#include <functional>

namespace db {
class Query;
}

namespace controls {

class CharacterLimit;
class DataSource;

// A line edit bound to one field of a dataset's current row. It shows the row's text; typing
// puts the row into edit mode; the typed text goes into the row when it is handed over: on
// leaving the box, when the dataset asks (before a post, on moving to another row). Esc puts the
// row's value back. The box takes no more characters than the column holds, counted as the
// column counts them (see CharacterLimit).
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    // Turns typed text into the form the field stores (a password into its hash).
    using StoredForm = std::function<QString(const QString& typed)>;

    explicit DBEdit(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    void setDataField(const QString& name);

    // Each character shown as "*".
    void setMaskedEcho(bool masked);
    // The box never shows what the field holds: a fixed mask stands for any value that is not
    // empty. Typed text is stored in the form given; a box left untouched, or emptied, leaves the
    // field as it is.
    void setSecret(StoredForm storedForm);
    bool isSecret() const { return bool(m_storedForm); }

    // Text typed and not yet handed over.
    bool isTextModified() const { return m_modified; }
    // Characters the box takes: the column's size; 0 without a sized field.
    int characterLimit() const;
    // Hands typed text over to the row; false when the dataset refused it (the error has then
    // been shown).
    bool updateData();

signals:
    // The box's text changed: typed, or another row or value shown.
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    db::Query* query() const;
    int field() const;
    void load();
    void onEdited();

    CharacterLimit* m_limit;
    QPointer<DataSource> m_source;
    QString m_fieldName;
    StoredForm m_storedForm;
    bool m_modified = false;
    bool m_loading = false;
};

} // namespace controls
