#include "db/Query.h"

#include "db/Convert.h"
#include "db/Errors.h"
#include "db/SchemaSql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace db {

namespace {

// Rows read per round trip. Small enough that the first screen costs little more than the
// rows it shows, large enough that reading a whole result costs little per row.
constexpr int kPageSize = 64;
// Pages kept in memory; older ones are read again when needed.
constexpr size_t kMaxPages = 128;

enum PreparedKind { AscendingFrom, DescendingFrom, AfterKey, BeforeKey };

QString quoted(const QString& identifier)
{
    return u'"' + identifier + u'"';
}

QString engineText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = u"Unknown database error."_s;
    return text;
}

// The count the embedded engine's triggers keep for a whole table, read without reading the
// table. None when the file lacks them (made by an older program), or when they are gone with
// the table itself: the table is then counted row by row, and a missing one fails as it should.
std::optional<qint64> keptRowCount(const QSqlDatabase& database, const QString& table)
{
    QSqlQuery q(database);
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT \"rows\" FROM "_s + quoted(schema::rowCountsTable()) +
                   u" WHERE \"name\" = ? AND (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' "
                   "AND tbl_name = ? AND name IN (?, ?)) = 2"_s))
        return std::nullopt;
    q.bindValue(0, table);
    q.bindValue(1, table);
    const QStringList triggers = schema::rowCountTriggers(table);
    q.bindValue(2, triggers.at(0));
    q.bindValue(3, triggers.at(1));
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

const QString kConflictMessage =
    u"The record was changed or deleted by another user since it was read. Nothing was saved; "
    "open the table again to see its current contents."_s;

const QString kDeletedMessage = u"The record was deleted by another user."_s;

// Text as the engine gives it back. A surrogate without its partner has no UTF-8 form: SQLite
// stores the lone unit in a form it reads back differently (and may merge it with the character
// after it), so the row could no longer be found by the values it was read with. Each such unit
// becomes U+FFFD, which is what any reader of the stored text would see anyway.
QString storable(const QString& text)
{
    QString s = text;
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

Query::~Query()
{
    m_prepared.clear();
}

void Query::setSession(Session* session)
{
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
    close();
    m_requestLive = live;
}

void Query::setParam(const QString& name, const QString& value)
{
    m_params.insert(name.toLower(), value);
}

void Query::clearParams()
{
    m_params.clear();
}

// --- errors and state checks ---------------------------------------------------------------

void Query::fail(const QString& message) const
{
    const QString name = objectName();
    throw DatabaseError(name.isEmpty() ? message : u"%1: %2"_s.arg(name, message));
}

void Query::failEngine(const QSqlQuery& query) const
{
    throw DatabaseError(engineText(query.lastError()));
}

void Query::checkActive() const
{
    if (m_state == State::Inactive)
        fail(u"Cannot perform this operation on a closed dataset"_s);
}

void Query::checkModifiable() const
{
    checkActive();
    if (!m_requestLive)
        fail(u"Cannot modify a read-only dataset"_s);
}

void Query::checkEditing() const
{
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        fail(u"Dataset not in edit or insert mode"_s);
}

void Query::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

// --- opening and closing -------------------------------------------------------------------

void Query::open()
{
    if (isActive())
        return;
    if (!m_session)
        m_session = &Session::instance();

    localsql::Select select = localsql::parse(sqlText());
    QStringList values;
    for (const localsql::Condition& c : select.where) {
        if (c.kind == localsql::Condition::Kind::Literal) {
            values.append(storable(c.value));
            continue;
        }
        const auto found = m_params.constFind(c.value.toLower());
        if (found == m_params.cend())
            fail(u"Parameter '%1' has no value"_s.arg(c.value));
        values.append(storable(*found));
    }
    m_connection = m_session->connection(select.alias);
    m_select = std::move(select);
    m_whereValues = std::move(values);
    m_table = schema::findTable(m_select.table);
    m_emptyRow = Row(m_table->columns.size());
    m_prepared.clear();
    dropPages();
    m_fetched = 0;

    m_count = int(countRows({}, {}));
    // Compiling the statement that reads the rows finds a column the table lacks now, not at
    // the first row shown.
    prepared(AscendingFrom);
    m_cur = 0;
    m_bof = true;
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
    m_prepared.clear();
    dropPages();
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

QString Query::whereSql(bool withAnd) const
{
    QString sql;
    for (const localsql::Condition& c : m_select.where)
        sql += (sql.isEmpty() ? u" WHERE "_s : u" AND "_s) + quoted(c.column) + u" = ?"_s;
    if (withAnd)
        sql += sql.isEmpty() ? u" WHERE "_s : u" AND "_s;
    return sql;
}

void Query::bindWhere(QSqlQuery& q) const
{
    for (int i = 0; i < m_whereValues.size(); ++i)
        q.bindValue(i, m_whereValues.at(i));
}

QSqlQuery& Query::prepared(int kind) const
{
    auto found = m_prepared.find(kind);
    if (found != m_prepared.end())
        return *found->second;

    QStringList columns;
    for (const schema::Column& c : m_table->columns)
        columns.append(quoted(c.name));
    const QString key = quoted(m_table->columns.at(schema::kKeyColumn).name);
    QString sql = u"SELECT "_s + columns.join(u',') + u" FROM "_s + quoted(m_table->name);
    switch (kind) {
    case AscendingFrom:
        sql += whereSql(false) + u" ORDER BY "_s + key + u" LIMIT ? OFFSET ?"_s;
        break;
    case DescendingFrom:
        sql += whereSql(false) + u" ORDER BY "_s + key + u" DESC LIMIT ? OFFSET ?"_s;
        break;
    case AfterKey:
        sql += whereSql(true) + key + u" > ? ORDER BY "_s + key + u" LIMIT ?"_s;
        break;
    case BeforeKey:
        sql += whereSql(true) + key + u" < ? ORDER BY "_s + key + u" DESC LIMIT ?"_s;
        break;
    }
    auto q = std::make_unique<QSqlQuery>(m_connection.database());
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        failEngine(*q);
    return *m_prepared.emplace(kind, std::move(q)).first->second;
}

qint64 Query::countRows(const QString& extra, const QVariant& bound) const
{
    if (extra.isEmpty() && m_whereValues.isEmpty() && m_connection.dialect == Dialect::Sqlite) {
        if (const std::optional<qint64> kept = keptRowCount(m_connection.database(), m_table->name))
            return *kept;
    }
    QString sql = u"SELECT COUNT(*) FROM "_s + quoted(m_table->name) + whereSql(!extra.isEmpty()) + extra;
    QSqlQuery q(m_connection.database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        failEngine(q);
    bindWhere(q);
    if (!extra.isEmpty())
        q.bindValue(int(m_whereValues.size()), bound);
    if (!q.exec() || !q.next())
        failEngine(q);
    return q.value(0).toLongLong();
}

void Query::fetchPage(int pageIndex, Page& page) const
{
    const int from = pageIndex * kPageSize;
    const int to = std::min(m_count, from + kPageSize);
    const int wanted = to - from;
    if (wanted <= 0)
        return;

    // Continue from a neighbouring page by key where one is at hand: that costs the same
    // anywhere in the table. Otherwise count from whichever end is nearer.
    const auto before = m_pages.find(pageIndex - 1);
    const auto after = m_pages.find(pageIndex + 1);
    const int w = int(m_whereValues.size());
    QSqlQuery* q = nullptr;
    bool reversed = false;
    if (before != m_pages.end() && before->second.rows.size() == kPageSize) {
        q = &prepared(AfterKey);
        bindWhere(*q);
        q->bindValue(w, before->second.rows.constLast().at(schema::kKeyColumn));
        q->bindValue(w + 1, wanted);
    } else if (after != m_pages.end() && !after->second.rows.isEmpty()) {
        q = &prepared(BeforeKey);
        bindWhere(*q);
        q->bindValue(w, after->second.rows.constFirst().at(schema::kKeyColumn));
        q->bindValue(w + 1, wanted);
        reversed = true;
    } else if (from <= m_count / 2) {
        q = &prepared(AscendingFrom);
        bindWhere(*q);
        q->bindValue(w, wanted);
        q->bindValue(w + 1, from);
    } else {
        q = &prepared(DescendingFrom);
        bindWhere(*q);
        q->bindValue(w, wanted);
        q->bindValue(w + 1, m_count - to);
        reversed = true;
    }
    if (!q->exec())
        failEngine(*q);
    const int columns = int(m_table->columns.size());
    page.rows.reserve(wanted);
    while (q->next()) {
        Row row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = q->value(c);
        page.rows.append(std::move(row));
    }
    m_fetched += page.rows.size();
    q->finish();
    if (reversed)
        std::reverse(page.rows.begin(), page.rows.end());
}

const Query::Page& Query::page(int pageIndex) const
{
    auto found = m_pages.find(pageIndex);
    if (found != m_pages.end()) {
        if (m_lru.front() != pageIndex) {
            m_lru.remove(pageIndex);
            m_lru.push_front(pageIndex);
        }
        return found->second;
    }
    Page fresh;
    fetchPage(pageIndex, fresh);
    m_lru.push_front(pageIndex);
    const Page& stored = m_pages.emplace(pageIndex, std::move(fresh)).first->second;
    while (m_lru.size() > kMaxPages) {
        m_pages.erase(m_lru.back());
        m_lru.pop_back();
    }
    return stored;
}

void Query::dropPages()
{
    m_pages.clear();
    m_lru.clear();
}

const Query::Row& Query::emptyRow() const
{
    return m_emptyRow;
}

const Query::Row& Query::storedRow(int index) const
{
    if (index < 0 || index >= m_count)
        return emptyRow();
    const Page& p = page(index / kPageSize);
    const int offset = index % kPageSize;
    // Rows removed elsewhere since the count was taken read as empty.
    return offset < p.rows.size() ? p.rows.at(offset) : emptyRow();
}

// --- navigation ------------------------------------------------------------------------------

void Query::leaveRow()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void Query::moveToIndex(int index)
{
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
    moveToIndex(recNo - 1);
    m_bof = m_count == 0 || m_cur == 0;
    m_eof = m_count == 0 || m_cur == m_count - 1;
}

int Query::recNo() const
{
    checkActive();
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
    if (column < 0 || column >= fieldCount())
        fail(u"Field index out of range"_s);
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
        fail(u"Field '%1' not found"_s.arg(name));
    return index;
}

int Query::fieldSize(int column) const
{
    checkActive();
    if (column < 0 || column >= fieldCount())
        fail(u"Field index out of range"_s);
    return m_table->columns.at(column).size;
}

QString Query::fieldText(int column) const
{
    checkActive();
    if (column < 0 || column >= fieldCount())
        fail(u"Field index out of range"_s);
    if (m_state == State::Edit || m_state == State::Insert)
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
    if (column < 0 || column >= fieldCount())
        fail(u"Field index out of range"_s);
    const schema::Column& c = m_table->columns.at(column);
    QVariant value;
    if (c.type == schema::ColumnType::Integer) {
        if (text.trimmed().isEmpty()) {
            value = QVariant(QMetaType::fromType<qlonglong>());
        } else {
            try {
                value = qlonglong(convert::toInt(text));
            } catch (const ConvertError&) {
                throw DatabaseError(u"'%1' is not a valid integer value for field '%2'"_s.arg(text, c.name));
            }
        }
    } else {
        value = schema::cutToSize(storable(text), c.size);
    }
    if (m_buffer.at(column).toString() == value.toString() && m_buffer.at(column).isNull() == value.isNull())
        return;
    m_buffer[column] = value;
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
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    checkModifiable();
    if (m_count == 0) {
        append();
        return;
    }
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
    emit updateRecordRequested();
}

void Query::refreshRecord()
{
    checkActive();
    if (m_state != State::Browse)
        fail(u"Dataset not in browse mode"_s);
    if (m_count == 0)
        fail(u"Cannot perform this operation on an empty dataset"_s);
    const QVariant key = storedRow(m_cur).at(schema::kKeyColumn);
    QStringList columns;
    for (const schema::Column& c : m_table->columns)
        columns.append(quoted(c.name));
    QSqlQuery q(m_connection.database());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT "_s + columns.join(u',') + u" FROM "_s + quoted(m_table->name) + u" WHERE "_s +
                   quoted(m_table->columns.at(schema::kKeyColumn).name) + u" = ?"_s))
        failEngine(q);
    q.bindValue(0, key);
    if (!q.exec())
        failEngine(q);
    if (!q.next())
        throw ConflictError(kDeletedMessage);
    Row fresh(m_table->columns.size());
    for (int c = 0; c < fresh.size(); ++c)
        fresh[c] = q.value(c);
    auto p = m_pages.find(m_cur / kPageSize);
    if (p != m_pages.end() && m_cur % kPageSize < p->second.rows.size())
        p->second.rows[m_cur % kPageSize] = fresh;
    emit rowChanged(m_cur);
    emit currentChanged();
}

QString Query::nullSafeEquals() const
{
    return m_connection.dialect == Dialect::Postgres ? u" IS NOT DISTINCT FROM ?"_s : u" IS ?"_s;
}

// Requires every column still to hold the value it was read with.
QString Query::conflictCondition(const Row& original, QVariantList& values) const
{
    QStringList parts;
    for (int c = 0; c < fieldCount(); ++c) {
        parts.append(quoted(m_table->columns.at(c).name) + nullSafeEquals());
        values.append(original.at(c));
    }
    return parts.join(u" AND "_s);
}

void Query::post()
{
    checkEditing();
    updateRecord();
    if (m_beforePost)
        m_beforePost();
    QSqlDatabase database = m_connection.database();
    QSqlQuery q(database);
    if (m_state == State::Edit) {
        QStringList assignments;
        QVariantList values;
        for (int c = 0; c < fieldCount(); ++c) {
            if (m_changed.testBit(c) && m_buffer.at(c) != m_original.at(c)) {
                assignments.append(quoted(m_table->columns.at(c).name) + u" = ?"_s);
                values.append(m_buffer.at(c));
            }
        }
        if (!assignments.isEmpty()) {
            const QString sql = u"UPDATE "_s + quoted(m_table->name) + u" SET "_s + assignments.join(u", "_s) +
                                u" WHERE "_s + conflictCondition(m_original, values);
            if (!q.prepare(sql))
                failEngine(q);
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values.at(i));
            if (!q.exec())
                failEngine(q);
            if (q.numRowsAffected() == 0)
                throw ConflictError(kConflictMessage);
        }
        const bool keyChanged = m_buffer.at(schema::kKeyColumn) != m_original.at(schema::kKeyColumn);
        const Row written = m_buffer;
        m_buffer.clear();
        m_modified = false;
        setState(State::Browse);
        if (keyChanged) {
            reloadAfterWrite(written.at(schema::kKeyColumn).toLongLong());
            return;
        }
        auto p = m_pages.find(m_cur / kPageSize);
        if (p != m_pages.end() && m_cur % kPageSize < p->second.rows.size())
            p->second.rows[m_cur % kPageSize] = written;
        emit rowChanged(m_cur);
        emit currentChanged();
        return;
    }

    // Insert: only the columns that were given a value; the table's defaults fill the rest.
    QStringList columns;
    QVariantList values;
    for (int c = 0; c < fieldCount(); ++c) {
        if (m_changed.testBit(c) && !m_buffer.at(c).isNull()) {
            columns.append(quoted(m_table->columns.at(c).name));
            values.append(m_buffer.at(c));
        }
    }
    const QString key = quoted(m_table->columns.at(schema::kKeyColumn).name);
    QString sql = u"INSERT INTO "_s + quoted(m_table->name);
    if (columns.isEmpty())
        sql += u" DEFAULT VALUES"_s;
    else
        sql += u" ("_s + columns.join(u',') + u") VALUES ("_s + QStringList(columns.size(), u"?"_s).join(u',') + u')';
    sql += u" RETURNING "_s + key;
    if (!q.prepare(sql))
        failEngine(q);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec() || !q.next())
        failEngine(q);
    const qint64 newKey = q.value(0).toLongLong();
    q.finish();
    const int at = m_insertAt;
    m_buffer.clear();
    m_modified = false;
    m_insertAt = -1;
    setState(State::Browse);
    emit rowRemoved(at);
    reloadAfterWrite(newKey);
}

// After a write that may move rows: count again, forget the pages read, and stay on the
// row with this key.
void Query::reloadAfterWrite(qint64 keepKey)
{
    dropPages();
    m_count = int(countRows({}, {}));
    const QString key = quoted(m_table->columns.at(schema::kKeyColumn).name);
    m_cur = std::clamp(int(countRows(key + u" < ?"_s, keepKey)), 0, std::max(0, m_count - 1));
    m_bof = m_cur == 0;
    m_eof = m_count == 0;
    emit rowsReset();
    emit currentChanged();
}

void Query::deleteRecord()
{
    checkActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    checkModifiable();
    if (m_count == 0)
        fail(u"Cannot perform this operation on an empty dataset"_s);
    if (m_state == State::Edit)
        cancel();

    const Row original = storedRow(m_cur);
    QVariantList values;
    const QString sql = u"DELETE FROM "_s + quoted(m_table->name) + u" WHERE "_s + conflictCondition(original, values);
    QSqlQuery q(m_connection.database());
    if (!q.prepare(sql))
        failEngine(q);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        failEngine(q);
    if (q.numRowsAffected() == 0)
        throw ConflictError(kConflictMessage);

    const int removed = m_cur;
    dropPages();
    m_count -= 1;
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
        if (row > m_insertAt)
            --row;
    } else if (m_state == State::Edit && row == m_cur) {
        return m_buffer.at(column).toString();
    }
    return storedRow(row).at(column).toString();
}

} // namespace db
