#pragma once

#include "db/Errors.h"
#include "db/RowPages.h"
#include "db/RowStatements.h"
#include "db/Schema.h"
#include "db/Session.h"

#include <QBitArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QSqlQuery;

namespace db {

// The dataset the windows work on: a statement in local SQL, its rows, a current row, and
// browse/edit/insert states. A live result writes each change straight to its table by the
// row's key; an update or delete also requires the row still to hold the values it was read
// with, so a row changed meanwhile elsewhere is never overwritten. Rows are read lazily in
// small pages, so a large table opens as fast as a small one. Errors of the dataset itself
// carry its object name in front ("Query1: Dataset not in edit or insert mode").
class Query : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    // The session whose aliases the statement names; the program's one session by default.
    void setSession(Session* session);

    // The statement text, line by line. Changing it closes an open result.
    void clearSql();
    void addSql(const QString& line);
    QString sqlText() const;
    void setRequestLive(bool live);
    bool requestLive() const { return m_requestLive; }
    void setParam(const QString& name, const QString& value);
    void clearParams();

    void open();
    // Leaves the result; changes not yet posted are dropped.
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool canModify() const { return isActive() && m_requestLive; }

    // Moving leaves the current row first: pending text is handed over, the row is posted
    // when anything in it changed and given up otherwise.
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int recNo);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    // The 1-based number of the current row; 0 on an empty result.
    int recNo() const;
    int recordCount() const;
    bool isEmpty() const { return m_count == 0; }

    int fieldCount() const;
    QString fieldName(int column) const;
    // Fails with "Field '<name>' not found" for a name the result does not have.
    int fieldIndex(const QString& name) const;
    int findField(const QString& name) const;
    int fieldSize(int column) const;
    bool isKeyField(int column) const { return column == schema::kKeyColumn; }
    QString fieldText(int column) const;
    QString fieldText(const QString& name) const;
    // Only in edit or insert mode. Text is cut to the column's size.
    void setFieldText(int column, const QString& text);
    void setFieldText(const QString& name, const QString& text);

    void edit();
    void append();
    void insert();
    void post();
    void cancel();
    void deleteRecord();
    // Asks bound controls to hand over text they hold and have not handed over yet.
    void updateRecord();
    // Reads the current row afresh from its table by its key, so a following edit starts from
    // what the table holds now. Only in browse mode; fails when the row no longer exists.
    void refreshRecord();
    bool isModified() const { return m_modified; }
    // True while the row being edited or inserted holds a change a post failed to write: the
    // change is kept for another try and is not in the table. Cleared once the row is written or
    // given up (the result back in browse mode) or the result is closed.
    bool isRefused() const { return m_refused; }
    // A check post() runs after bound controls have handed over their text and before anything
    // is written: throwing refuses the post and leaves the row in edit or insert mode.
    void setBeforePost(std::function<void()> check) { m_beforePost = std::move(check); }

    // Rows as a grid shows them: the result's rows and, while inserting, the new row in its place.
    int displayRowCount() const;
    int currentDisplayRow() const;
    QString displayText(int row, int column) const;
    bool isPendingRow(int row) const { return m_state == State::Insert && row == m_insertAt; }

    // Rows read from the engine since the result was opened. Exists for tests and benchmarks
    // that show a large result is read in parts.
    qint64 fetchedRowCount() const { return m_rows.fetched(); }

signals:
    void stateChanged();
    // Another row became current, or the result was opened, closed or re-read.
    void currentChanged();
    // A field of the current row was set.
    void fieldChanged(int column);
    // Bound controls hand over the text they hold (see updateRecord()).
    void updateRecordRequested();
    // The rows as a grid shows them changed: row count, order or contents.
    void rowsReset();
    // One row's contents changed in place.
    void rowChanged(int displayRow);
    // isRefused() changed.
    void refusedChanged();
    // A row appeared at, or disappeared from, this place of the rows a grid shows.
    void rowInserted(int displayRow);
    void rowRemoved(int displayRow);

private:
    using Row = RowPages::Row;

    [[noreturn]] void fail(const Text& message) const;
    void checkActive() const;
    void checkModifiable() const;
    void checkEditing() const;
    void checkField(int column) const;
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    void setState(State state);
    void leaveRow();
    void moveToIndex(int index);
    void beginInsert(int at);
    void setRefused(bool refused);
    // post() without the note of a refusal.
    void writeRow();

    const Row& storedRow(int index) const;
    qint64 countRows() const;
    qint64 countKeysBelow(qint64 key) const;
    // Fails with a LockedError naming `operation` when the engine gave up waiting for a lock.
    QSqlQuery run(const QString& sql, const QVariantList& values, LockedError::Operation operation) const;
    // A read, run once more on a fresh connection when the server connection was lost.
    QSqlQuery read(const QString& sql, const QVariantList& values) const;
    // Writes an edited row; resolves a lost answer by reading the row back.
    void writeUpdate(const rowsql::Statement& update);
    // The current row as the table holds it now, or none when it no longer exists.
    std::optional<Row> rowByKey(const QVariant& key) const;
    void reloadAfterWrite(qint64 keepKey);

    Session* m_session = nullptr;
    QStringList m_sql;
    bool m_requestLive = false;
    QHash<QString, QString> m_params;

    State m_state = State::Inactive;
    Connection m_connection;
    const schema::Table* m_table = nullptr;
    QStringList m_whereColumns;
    QVariantList m_whereValues; // bound in order of the conditions

    int m_count = 0;
    int m_cur = 0; // index of the current stored row
    bool m_bof = true;
    bool m_eof = true;

    // The row being edited or inserted.
    Row m_buffer;
    Row m_original;
    QBitArray m_changed;
    bool m_modified = false;
    bool m_refused = false;
    int m_insertAt = -1;

    Row m_emptyRow;
    mutable RowPages m_rows;
    std::function<void()> m_beforePost;
};

} // namespace db
