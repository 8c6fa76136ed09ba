#pragma once

#include <QString>
#include <initializer_list>
#include <vector>

namespace db {

// A text for a person, as the database layer hands it over: an English source text marked for
// translation in the context "db" (QT_TRANSLATE_NOOP("db", ...)) with the values of its %1, %2,
// ...; or a value shown as it is (a path, a name, the engine's own message), which no
// translation touches. The layer never words anything in the user's language itself: whoever
// shows the text chooses english() or translated(), and a window always shows the translation.
class Text {
public:
    Text() = default;
    // A value shown as it is, in whatever language it came; implicit, so that a plain value
    // stands wherever a text may.
    Text(QString value);
    // `source` must outlive the text: a string literal marked with QT_TRANSLATE_NOOP("db", ...).
    explicit Text(const char* source, std::initializer_list<Text> values = {});
    // The texts one after another, `separator` (shown as it is) between them.
    static Text joined(std::vector<Text> parts, const QString& separator);

    bool isEmpty() const;
    // The source texts with their values: for logs, for what() and for tests of the layer.
    QString english() const;
    // In the language whose translation the program installed; the source text where it has none.
    QString translated() const;

private:
    QString render(bool translate) const;

    const char* m_source = nullptr;
    QString m_value;
    std::vector<Text> m_values;
    bool m_join = false;
};

} // namespace db
