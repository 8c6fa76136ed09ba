/*
 * Runs a local SQL statement as a scrollable, editable result over one table. Opening it fixes the
 * table and the condition values, counts the rows and sets up a reader for the pages; moving then
 * changes an index, and rows are fetched when asked for. Edits gather in a buffer beside the
 * stored rows until a post turns the changed columns into an update or insert. Navigation and
 * inserts first settle a pending row, so a failed post also stops the move. Members are brought up
 * to date before the row signals go out, because slots read the dataset straight back.
 */
#include "db/Query.h"

#include "db/Convert.h"
#include "db/Errors.h"
#include "db/LocalSql.h"
#include "db/PageReader.h"
#include "db/Reconnect.h"
#include "db/RowCount.h"
#include "db/RowStatements.h"
#include "db/SqlToolkit.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace db {

namespace {

// Whether two rows hold the same values, as the engine hands them back.
bool sameRow(const QVariantList& a, const QVariantList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype c = 0; c < a.size(); ++c) {
        // Null and empty text both read as "", so nullness is compared on its own. Comparing the
        // rest as text lets a number 5 from one source equal a 5 held in another type.
        if (a.at(c).isNull() != b.at(c).isNull() || a.at(c).toString() != b.at(c).toString())
            return false;
    }
    return true;
}

// Text as the engine gives it back. A surrogate without its partner has no UTF-8 form: SQLite
// stores the lone unit in a form it reads back differently (and may merge it with the character
// after it), so the row could no longer be found by the values it was read with. Each such unit
// becomes U+FFFD, which is what any reader of the stored text would see anyway.
QString storable(const QString& text)
{
    QString s = text;
    // A proper pair is stepped over as a whole, and a lone unit is replaced one for one, so the
    // length stays the same: a lone high surrogate followed by "b" becomes U+FFFD and "b".
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (s.at(i).isSurrogate())
            s[i] = QChar::ReplacementCharacter;
    }
    return s;
}

} // namespace

Query::Query(QObject* parent) : QObject(parent) {}

Query::~Query() = default;

void Query::setSession(Session* session)
{
    // The open result holds a connection taken from the old session, so it has to go first. After
    // a null session the next open() falls back to the program's one.
    close();
    m_session = session;
}

void Query::clearSql()
{
    close();
    m_sql.clear();
}

void Query::addSql(const QString& line)
{
    close();
    m_sql.append(line);
}

QString Query::sqlText() const
{
    return m_sql.join(u'\n');
}

void Query::setRequestLive(bool live)
{
    // Closes even when the flag keeps its value, so an edit not yet posted is dropped either way.
    close();
    m_requestLive = live;
}

void Query::setParam(const QString& name, const QString& value)
{
    // Names are lowered here and again at lookup in open(), so case does not matter. An open
    // result keeps the values it was opened with; a new one counts from the next open().
    m_params.insert(name.toLower(), value);
}

void Query::clearParams()
{
    m_params.clear();
}

// --- errors and state checks ---------------------------------------------------------------

void Query::fail(const Text& message) const
{
    throw DatabaseError(Text::joined({objectName(), message}, u": "_s));
}

void Query::checkActive() const
{
    if (m_state == State::Inactive)
        fail(Text(QT_TRANSLATE_NOOP("db", "Cannot perform this operation on a closed dataset")));
}

void Query::checkModifiable() const
{
    // Checked first so that a closed dataset is reported as closed rather than as read-only.
    checkActive();
    if (!m_requestLive)
        fail(u"Cannot modify a read-only dataset"_s);
}

void Query::checkEditing() const
{
    checkActive();
    if (!isEditing())
        fail(u"Dataset not in edit or insert mode"_s);
}

void Query::checkField(int column) const
{
    // On a closed result fieldCount() is 0, so every index is refused.
    if (column < 0 || column >= fieldCount())
        fail(Text(QT_TRANSLATE_NOOP("db", "Field index out of range")));
}

void Query::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
    // Edit and Insert keep the mark, Browse and Inactive drop it. This runs after stateChanged, so
    // a slot on that signal may still see the old mark and hears of the change through
    // refusedChanged.
    if (!isEditing())
        setRefused(false);
}

void Query::setRefused(bool refused)
{
    if (m_refused == refused)
        return;
    m_refused = refused;
    emit refusedChanged();
}

// --- opening and closing -------------------------------------------------------------------

void Query::open()
{
    // Opening an open result does nothing: changed parameters need a close() first.
    if (isActive())
        return;
    if (!m_session)
        m_session = &Session::instance();

    // Conditions are gathered in local lists, so a parameter without a value fails before the
    // connection, the table or the kept values are replaced.
    const localsql::Select select = localsql::parse(sqlText());
    QStringList columns;
    QVariantList values;
    for (const localsql::Condition& c : select.where) {
        columns.append(c.column);
        if (c.kind == localsql::Condition::Kind::Literal) {
            values.append(storable(c.value));
            continue;
        }
        const auto found = m_params.constFind(c.value.toLower());
        if (found == m_params.cend())
            fail(Text(QT_TRANSLATE_NOOP("db", "Parameter '%1' has no value"), {c.value}));
        // Values are put in the same form setFieldText() gives to stored text, or a condition
        // could miss a row written through this class.
        values.append(storable(*found));
    }
    m_connection = m_session->connection(select.alias);
    m_whereColumns = std::move(columns);
    m_whereValues = std::move(values);
    m_table = schema::findTable(select.table);
    // Stands in for a row that can no longer be read. It has as many values as the table has
    // columns, so reading a checked column from it stays in range.
    m_emptyRow = Row(m_table->columns.size());
    m_rows.setReader(nullptr);
    m_rows.clearFetched();

    // The state is still Inactive here and stays so until counting and preparing the reader have
    // both succeeded; an error in either leaves the dataset closed.
    m_count = int(countRows());
    m_rows.setReader(makePageReader(m_connection, *m_table, m_whereColumns, m_whereValues));
    m_rows.reset(m_count);
    m_cur = 0;
    m_bof = true;
    // An empty result is at both ends at once; one with rows opens at its beginning only, even
    // when it has a single row.
    m_eof = m_count == 0;
    m_insertAt = -1;
    m_modified = false;
    setState(State::Browse);
    emit rowsReset();
    emit currentChanged();
}

void Query::close()
{
    if (m_state == State::Inactive)
        return;
    // Everything is emptied before the state changes, so slots find no rows. The table pointer
    // stays, which is why fieldCount() also asks whether the result is active.
    m_rows.setReader(nullptr);
    m_buffer.clear();
    m_original.clear();
    m_modified = false;
    m_insertAt = -1;
    m_count = 0;
    m_cur = 0;
    m_bof = m_eof = true;
    setState(State::Inactive);
    emit rowsReset();
    emit currentChanged();
}

// --- reading ---------------------------------------------------------------------------------

QSqlQuery Query::run(const QString& sql, const QVariantList& values, LockedError::Operation operation) const
{
    // Has no retry of its own. The callers wrap it in withReconnect(), since a read may simply be
    // repeated while a write must first find out whether it was applied.
    return sql::exec(m_connection.database(), sql, values, operation);
}

QSqlQuery Query::read(const QString& sql, const QVariantList& values) const
{
    return withReconnect(m_connection, operations::reading(),
                         [&] { return run(sql, values, LockedError::Operation::Read); });
}

std::optional<Query::Row> Query::rowByKey(const QVariant& key) const
{
    QSqlQuery q = read(rowsql::selectByKey(*m_table), {key});
    if (!q.next())
        return std::nullopt;
    Row row(m_table->columns.size());
    // Values are taken by position, so the statement has to give the columns in the order of the
    // table's column list.
    for (int c = 0; c < row.size(); ++c)
        row[c] = q.value(c);
    return row;
}

qint64 Query::countRows() const
{
    // The kept number stands for the whole table, so it serves only a result without conditions;
    // otherwise, or when none is kept, the rows are counted.
    if (m_whereValues.isEmpty() && m_connection.dialect == Dialect::Sqlite) {
        if (const std::optional<qint64> kept = schema::keptRowCount(m_connection.database(), m_table->name))
            return *kept;
    }
    QSqlQuery q = read(rowsql::countRows(*m_table, m_whereColumns), m_whereValues);
    // A count gives one row even for an empty table, so no row at all means the engine failed.
    if (!q.next())
        throw DatabaseError(sql::engineText(q));
    return q.value(0).toLongLong();
}

qint64 Query::countKeysBelow(qint64 key) const
{
    // The key is bound last, after the condition values. The answer serves as the 0-based place of
    // that key: with keys 3, 7 and 9, one lies below 7, so its row has index 1.
    QSqlQuery q = read(rowsql::countRows(*m_table, m_whereColumns, true), m_whereValues + QVariantList{key});
    if (!q.next())
        throw DatabaseError(sql::engineText(q));
    return q.value(0).toLongLong();
}

const Query::Row& Query::storedRow(int index) const
{
    // Rows removed elsewhere since the count was taken read as empty.
    const Row* row = m_rows.row(index);
    return row ? *row : m_emptyRow;
}

// --- navigation ------------------------------------------------------------------------------

void Query::leaveRow()
{
    if (!isEditing())
        return;
    // Comes before the test of m_modified, because text still held by a control may be the only
    // change. If post() throws, the caller's move does not happen and the row stays in edit.
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void Query::moveToIndex(int index)
{
    // With no rows the upper bound becomes 0 rather than -1, so m_cur stays 0 on an empty result.
    index = std::clamp(index, 0, std::max(0, m_count - 1));
    if (index == m_cur)
        return;
    m_cur = index;
    emit currentChanged();
}

void Query::first()
{
    checkActive();
    leaveRow();
    moveToIndex(0);
    m_bof = true;
    m_eof = m_count == 0;
}

void Query::next()
{
    checkActive();
    leaveRow();
    // Tested after leaveRow(), since a post there may count the rows again and shift m_cur. On the
    // last of 3 rows m_cur is 2 and 3 < 3 fails: the row stays current and eof is set, which is
    // what ends a loop over the rows.
    if (m_cur + 1 < m_count) {
        moveToIndex(m_cur + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = m_count == 0;
        m_eof = true;
    }
}

void Query::prior()
{
    checkActive();
    leaveRow();
    if (m_cur > 0) {
        moveToIndex(m_cur - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
        m_eof = m_count == 0;
    }
}

void Query::last()
{
    checkActive();
    leaveRow();
    moveToIndex(m_count - 1);
    m_bof = m_count == 0;
    m_eof = true;
}

void Query::moveTo(int recNo)
{
    checkActive();
    leaveRow();
    // Numbers out of range are clamped: 99 in a result of 10 rows lands on the tenth. Unlike
    // next(), arriving on the last row sets eof at once.
    moveToIndex(recNo - 1);
    m_bof = m_count == 0 || m_cur == 0;
    m_eof = m_count == 0 || m_cur == m_count - 1;
}

int Query::recNo() const
{
    checkActive();
    // The new row is numbered by its place: appended to 10 rows it is number 11, while
    // recordCount() stays 10.
    if (m_state == State::Insert)
        return m_insertAt + 1;
    return m_count == 0 ? 0 : m_cur + 1;
}

int Query::recordCount() const
{
    checkActive();
    return m_count;
}

// --- fields ----------------------------------------------------------------------------------

int Query::fieldCount() const
{
    return m_table && isActive() ? int(m_table->columns.size()) : 0;
}

QString Query::fieldName(int column) const
{
    checkActive();
    checkField(column);
    return m_table->columns.at(column).name;
}

int Query::findField(const QString& name) const
{
    return isActive() ? m_table->indexOf(name) : -1;
}

int Query::fieldIndex(const QString& name) const
{
    checkActive();
    const int index = findField(name);
    if (index < 0)
        fail(Text(QT_TRANSLATE_NOOP("db", "Field '%1' not found"), {name}));
    return index;
}

int Query::fieldSize(int column) const
{
    checkActive();
    checkField(column);
    return m_table->columns.at(column).size;
}

QString Query::fieldText(int column) const
{
    checkActive();
    checkField(column);
    if (isEditing())
        return m_buffer.at(column).toString();
    return storedRow(m_cur).at(column).toString();
}

QString Query::fieldText(const QString& name) const
{
    return fieldText(fieldIndex(name));
}

void Query::setFieldText(int column, const QString& text)
{
    checkEditing();
    checkField(column);
    const schema::Column& c = m_table->columns.at(column);
    QVariant value;
    if (c.type == schema::ColumnType::Integer) {
        if (text.trimmed().isEmpty()) {
            // Blank text means null, made with the same integer type beginInsert() uses, so
            // clearing a field that is already null counts as no change.
            value = QVariant(QMetaType::fromType<qlonglong>());
        } else {
            try {
                value = qlonglong(convert::toInt(text));
            } catch (const ConvertError&) {
                throw DatabaseError(u"'%1' is not a valid integer value for field '%2'"_s.arg(text, c.name));
            }
        }
    } else {
        // Made storable before it enters the buffer, so the buffer can later be compared with what
        // the table gives back, as writeUpdate() does after a lost answer.
        value = schema::cutToSize(storable(text), c.size);
    }
    // A control handing back the text it was given must not mark the row, or leaving it would post
    // instead of cancel.
    if (m_buffer.at(column).toString() == value.toString() && m_buffer.at(column).isNull() == value.isNull())
        return;
    m_buffer[column] = value;
    // Marks the column for the update or insert statement. Setting the old value again does not
    // clear the mark, nor m_modified.
    m_changed.setBit(column);
    m_modified = true;
    emit fieldChanged(column);
    emit rowChanged(currentDisplayRow());
}

void Query::setFieldText(const QString& name, const QString& text)
{
    setFieldText(fieldIndex(name), text);
}

// --- editing ---------------------------------------------------------------------------------

void Query::edit()
{
    checkActive();
    if (isEditing())
        return;
    checkModifiable();
    // There is no row to edit, so a new one is started and the state becomes Insert.
    if (m_count == 0) {
        append();
        return;
    }
    // The values as read stay untouched in m_original during the edit: the update is matched
    // against them, and so is the row read back after a lost connection.
    m_original = storedRow(m_cur);
    m_buffer = m_original;
    m_changed = QBitArray(fieldCount());
    m_modified = false;
    setState(State::Edit);
}

void Query::beginInsert(int at)
{
    m_buffer = Row(fieldCount());
    for (int c = 0; c < fieldCount(); ++c) {
        const schema::Column& column = m_table->columns.at(c);
        m_buffer[c] = QVariant(column.type == schema::ColumnType::Integer ? QMetaType::fromType<qlonglong>()
                                                                          : QMetaType::fromType<QString>());
    }
    m_original = m_buffer;
    m_changed = QBitArray(fieldCount());
    m_modified = false;
    // Set before the state, as displayText() and recNo() rely on it once the state is Insert.
    // m_count does not include the new row until it is written.
    m_insertAt = at;
    setState(State::Insert);
    emit rowInserted(at);
    emit currentChanged();
}

void Query::append()
{
    checkModifiable();
    leaveRow();
    beginInsert(m_count);
}

void Query::insert()
{
    checkModifiable();
    leaveRow();
    // The new row takes the current row's place on display and pushes that row down by one; m_cur
    // itself does not move.
    beginInsert(m_count == 0 ? 0 : m_cur);
}

void Query::cancel()
{
    checkActive();
    if (m_state == State::Edit) {
        m_buffer.clear();
        m_modified = false;
        setState(State::Browse);
        emit rowChanged(m_cur);
        emit currentChanged();
    } else if (m_state == State::Insert) {
        // Kept for the signal, because the member is reset first. m_cur stayed put during the
        // insert, so the row current before it is current again.
        const int at = m_insertAt;
        m_buffer.clear();
        m_modified = false;
        m_insertAt = -1;
        setState(State::Browse);
        emit rowRemoved(at);
        emit currentChanged();
    }
}

void Query::updateRecord()
{
    checkEditing();
    // Relies on the slots having run when this returns: callers look at m_modified or build the
    // statement right after, so a queued connection would deliver its text too late.
    emit updateRecordRequested();
}

void Query::refreshRecord()
{
    checkActive();
    if (m_state != State::Browse)
        fail(Text(QT_TRANSLATE_NOOP("db", "Dataset not in browse mode")));
    if (m_count == 0)
        fail(u"Cannot perform this operation on an empty dataset"_s);
    const std::optional<Row> fresh = rowByKey(storedRow(m_cur).at(schema::kKeyColumn));
    if (!fresh)
        throw ConflictError(Text(QT_TRANSLATE_NOOP("db", "The record was deleted by another user.")));
    m_rows.replace(m_cur, *fresh);
    emit rowChanged(m_cur);
    emit currentChanged();
}

void Query::post()
{
    checkEditing();
    // An error may also come after the write, from counting in reloadAfterWrite(). The state is
    // Browse by then, so the error is passed on without marking the change as refused.
    try {
        writeRow();
    } catch (...) {
        // Still editing: nothing of the change reached the table.
        if (isEditing())
            setRefused(true);
        throw;
    }
}

void Query::writeRow()
{
    updateRecord();
    if (m_beforePost)
        m_beforePost();
    if (m_state == State::Edit) {
        const rowsql::Statement update =
            rowsql::updateRow(*m_table, m_original, m_buffer, m_changed, m_connection.dialect);
        // An empty statement means there is nothing to write; the row returns to Browse without
        // touching the table.
        if (!update.sql.isEmpty())
            writeUpdate(update);
        const bool keyChanged = m_buffer.at(schema::kKeyColumn) != m_original.at(schema::kKeyColumn);
        const Row written = m_buffer;
        m_buffer.clear();
        m_modified = false;
        setState(State::Browse);
        // Rows are placed by key, so a new key may move the row; otherwise its place holds and
        // replacing the one cached row is enough.
        if (keyChanged) {
            reloadAfterWrite(written.at(schema::kKeyColumn).toLongLong());
            return;
        }
        m_rows.replace(m_cur, written);
        emit rowChanged(m_cur);
        emit currentChanged();
        return;
    }

    // Insert: only the columns that were given a value; the table's defaults fill the rest.
    const rowsql::Statement insert = rowsql::insertReturningKey(*m_table, m_buffer, m_changed);
    QSqlQuery q = withReconnect(
        m_connection, operations::saving(),
        [&] { return run(insert.sql, insert.values, LockedError::Operation::Save); },
        // A new row has nothing to be recognised by but its values, which another row may hold as
        // well: its fate is left to the user, who is told so.
        []() -> QSqlQuery {
            throw DatabaseError(Text(QT_TRANSLATE_NOOP(
                "db", "Saving the new record: the connection to the database server was lost while it was being "
                      "written, so it is not known whether it was saved. Look for it before entering it again.")));
        });
    if (!q.next())
        throw DatabaseError(sql::engineText(q));
    const qint64 newKey = q.value(0).toLongLong();
    // Ends the statement before the reads that follow; on SQLite one left unfinished would keep
    // its transaction open.
    q.finish();
    const int at = m_insertAt;
    m_buffer.clear();
    m_modified = false;
    m_insertAt = -1;
    setState(State::Browse);
    // The pending row is taken off the display first, since its place need not be the one its key
    // gives it. The reload then shows the stored row where it belongs.
    emit rowRemoved(at);
    reloadAfterWrite(newKey);
}

void Query::writeUpdate(const rowsql::Statement& update)
{
    const auto write = [&] { return run(update.sql, update.values, LockedError::Operation::Save).numRowsAffected(); };
    // The answer was lost with the connection: the row tells whether the update was applied.
    // It holds what was written: done; what was read: written now; anything else: changed
    // meanwhile by another user. Never written twice.
    const auto writeUnlessApplied = [&]() -> int {
        const bool keyChanged = m_buffer.at(schema::kKeyColumn) != m_original.at(schema::kKeyColumn);
        if (keyChanged) {
            // With a changed key an applied update is found under the new key, so that one is
            // looked up before the old.
            if (const std::optional<Row> moved = rowByKey(m_buffer.at(schema::kKeyColumn));
                moved && sameRow(*moved, m_buffer))
                return 1;
        }
        // Say the name was read as "Ann" and changed to "Bob". If the row now holds "Bob" the
        // update was applied, if "Ann" it is written now, and if "Eve", or if the row is gone, 0
        // leads to a ConflictError.
        const std::optional<Row> now = rowByKey(m_original.at(schema::kKeyColumn));
        if (now && !keyChanged && sameRow(*now, m_buffer))
            return 1;
        if (!now || !sameRow(*now, m_original))
            return 0;
        return write();
    };
    // No row touched means the key and the values read no longer match a row. The error leaves the
    // buffer and the edit state as they are.
    if (withReconnect(m_connection, operations::saving(), write, writeUnlessApplied) == 0)
        throw ConflictError();
}

// After a write that may move rows: count again, forget the pages read, and stay on the
// row with this key.
void Query::reloadAfterWrite(qint64 keepKey)
{
    // Forgets the old pages before counting, so that a count that fails does not leave rows from
    // before the write on show.
    m_rows.reset(m_count);
    m_count = int(countRows());
    m_rows.reset(m_count);
    // With keys 3, 7, 9 and 12, keeping 9 gives index 2. If the row no longer meets the
    // conditions, the one with the next higher key becomes current, or the last row when there is
    // none.
    m_cur = std::clamp(int(countKeysBelow(keepKey)), 0, std::max(0, m_count - 1));
    m_bof = m_cur == 0;
    m_eof = m_count == 0;
    emit rowsReset();
    emit currentChanged();
}

void Query::deleteRecord()
{
    checkActive();
    // Deleting a row not yet written just gives it up; the table is not touched.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    checkModifiable();
    if (m_count == 0)
        fail(u"Cannot perform this operation on an empty dataset"_s);
    // Pending changes are dropped first: the delete is matched against the row as it was read, not
    // as edited.
    if (m_state == State::Edit)
        cancel();

    const rowsql::Statement remove = rowsql::deleteRow(*m_table, storedRow(m_cur), m_connection.dialect);
    const auto erase = [&] { return run(remove.sql, remove.values, LockedError::Operation::Delete).numRowsAffected(); };
    // Whether the delete was applied is unknown: a row that is gone was deleted, one that still
    // holds what was read is deleted now, any other was changed meanwhile.
    const auto eraseUnlessApplied = [&]() -> int {
        const std::optional<Row> now = rowByKey(storedRow(m_cur).at(schema::kKeyColumn));
        if (!now)
            return 1;
        return sameRow(*now, storedRow(m_cur)) ? erase() : 0;
    };
    if (withReconnect(m_connection, operations::deleting(), erase, eraseUnlessApplied) == 0)
        throw ConflictError();

    // Kept because m_cur may be clamped below. Deleting index 4 of 5 rows leaves a count of 4 and
    // m_cur at 3, while the signal must still name row 4.
    const int removed = m_cur;
    m_count -= 1;
    // The rows behind the deleted one move up by one, so pages read earlier no longer fit their
    // indexes.
    m_rows.reset(m_count);
    m_cur = std::clamp(m_cur, 0, std::max(0, m_count - 1));
    m_eof = m_count == 0 || m_eof;
    emit rowRemoved(removed);
    emit currentChanged();
}

// --- rows as a grid shows them -------------------------------------------------------------

int Query::displayRowCount() const
{
    if (!isActive())
        return 0;
    return m_count + (m_state == State::Insert ? 1 : 0);
}

int Query::currentDisplayRow() const
{
    if (!isActive())
        return -1;
    if (m_state == State::Insert)
        return m_insertAt;
    return m_count == 0 ? -1 : m_cur;
}

QString Query::displayText(int row, int column) const
{
    if (!isActive() || column < 0 || column >= fieldCount())
        return {};
    if (m_state == State::Insert) {
        if (row == m_insertAt)
            return m_buffer.at(column).toString();
        // Rows behind the new one are shown one place lower than stored: with the new row at 2,
        // display row 3 is stored row 2, while rows 0 and 1 keep their numbers.
        if (row > m_insertAt)
            --row;
    } else if (m_state == State::Edit && row == m_cur) {
        return m_buffer.at(column).toString();
    }
    return storedRow(row).at(column).toString();
}

} // namespace db
