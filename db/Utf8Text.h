#pragma once

#include <QByteArrayView>
#include <QString>

namespace db {

// Sets `text` to the UTF-8 `bytes` decoded, exactly as QString::fromUtf8 decodes them. Most text
// of this program is Cyrillic and Latin, one or two bytes a character: those are decoded here in
// a few steps a character, several times fewer than Qt's general decoder takes, and into the
// memory `text` already holds when no one else shares it. Anything else (three- and four-byte
// characters, bytes that are no UTF-8) goes to Qt's decoder.
void assignUtf8(QString& text, QByteArrayView bytes);

} // namespace db
