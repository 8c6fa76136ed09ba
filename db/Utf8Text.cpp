#include "db/Utf8Text.h"

namespace db {

void assignUtf8(QString& text, QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    if (size == 0) {
        text = QString::fromUtf8(bytes); // null or empty, as the bytes are
        return;
    }
    // A character of one or two bytes is one UTF-16 unit: never more units than bytes.
    if (!text.isDetached() || text.capacity() < size)
        text = QString(size, Qt::Uninitialized);
    else
        text.resize(size);
    char16_t* const start = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = start;
    const auto* in = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* const end = in + size;
    while (in < end) {
        const uchar lead = *in;
        if (lead < 0x80) {
            *out++ = lead;
            ++in;
        } else if (lead >= 0xC2 && lead <= 0xDF && end - in >= 2 && (in[1] & 0xC0) == 0x80) {
            *out++ = char16_t((lead & 0x1F) << 6 | (in[1] & 0x3F));
            in += 2;
        } else {
            text = QString::fromUtf8(bytes);
            return;
        }
    }
    text.truncate(out - start);
}

} // namespace db
