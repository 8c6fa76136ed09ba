#include "db/Passwords.h"

#include "db/Errors.h"

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <optional>
#include <sodium.h>

using namespace Qt::StringLiterals;

namespace db::passwords {
namespace {

std::atomic<Strength> g_strength{Strength::Interactive};

struct Limits {
    unsigned long long ops;
    size_t mem;
};

Limits limitsOf(Strength strength)
{
    if (strength == Strength::Minimum)
        return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

// A stored hash carries its own cost. One damaged digit in it could ask for gigabytes or hours, so a
// hash dearer than the dearest limits libsodium names for either algorithm is treated as damaged.
constexpr unsigned long long kMaxOps =
    std::max<unsigned long long>(crypto_pwhash_argon2id_OPSLIMIT_SENSITIVE, crypto_pwhash_argon2i_OPSLIMIT_SENSITIVE);
constexpr unsigned long long kMaxMemKiB =
    std::max<unsigned long long>(crypto_pwhash_argon2id_MEMLIMIT_SENSITIVE, crypto_pwhash_argon2i_MEMLIMIT_SENSITIVE) /
    1024;

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Error(Text(QT_TRANSLATE_NOOP("db", "The password hashing library could not be started")));
}

// Anything with this prefix was meant as a hash; if it cannot be read it is damaged, not a password in
// the clear, and must never verify (not even against its own text).
bool claimsToBeHash(const QString& stored)
{
    return stored.startsWith(u"$argon2"_s);
}

// Reads the number after `key` in a hash string libsodium has already accepted; its salt and digest are
// unpadded base64, so the keys cannot occur inside them.
std::optional<unsigned long long> costField(const QByteArray& encoded, const char* key)
{
    qsizetype at = encoded.indexOf(key);
    if (at < 0)
        return std::nullopt;
    at += qsizetype(std::strlen(key));
    qsizetype end = at;
    while (end < encoded.size() && encoded[end] >= '0' && encoded[end] <= '9')
        ++end;
    bool ok = false;
    const unsigned long long value = encoded.mid(at, end - at).toULongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// libsodium's parser is not a full check: it reads up to the first NUL, and it takes some non-ASCII
// bytes for base64 digits. A hash string only ever holds the characters below.
bool hasHashAlphabet(const QByteArray& encoded)
{
    return std::all_of(encoded.begin(), encoded.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
               c == '$' || c == ',' || c == '=';
    });
}

bool isReadableHash(const QByteArray& encoded)
{
    if (encoded.size() >= qsizetype(crypto_pwhash_STRBYTES) || !hasHashAlphabet(encoded))
        return false;
    ensureSodium();
    const Limits limits = limitsOf(g_strength.load());
    int parsed = -1;
    if (encoded.startsWith(crypto_pwhash_argon2id_STRPREFIX))
        parsed = crypto_pwhash_argon2id_str_needs_rehash(encoded.constData(), limits.ops, limits.mem);
    else if (encoded.startsWith(crypto_pwhash_argon2i_STRPREFIX))
        parsed = crypto_pwhash_argon2i_str_needs_rehash(encoded.constData(), limits.ops, limits.mem);
    if (parsed < 0)
        return false;
    const auto mem = costField(encoded, "$m=");
    const auto ops = costField(encoded, ",t=");
    return mem && ops && *mem <= kMaxMemKiB && *ops <= kMaxOps;
}

// Hashing both sides first makes the comparison's length and time independent of the texts.
bool sameInConstantTime(const QString& a, const QString& b)
{
    ensureSodium();
    const QByteArray bytesA = a.toUtf8();
    const QByteArray bytesB = b.toUtf8();
    unsigned char digestA[32];
    unsigned char digestB[32];
    crypto_generichash(digestA, sizeof digestA, reinterpret_cast<const unsigned char*>(bytesA.constData()),
                       size_t(bytesA.size()), nullptr, 0);
    crypto_generichash(digestB, sizeof digestB, reinterpret_cast<const unsigned char*>(bytesB.constData()),
                       size_t(bytesB.size()), nullptr, 0);
    return sodium_memcmp(digestA, digestB, sizeof digestA) == 0;
}

} // namespace

void setStrength(Strength strength)
{
    g_strength.store(strength);
}

Strength strength()
{
    return g_strength.load();
}

QString hash(const QString& password)
{
    ensureSodium();
    const Limits limits = limitsOf(g_strength.load());
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // With valid limits the only failure left is running out of memory for the hash's work area.
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()), limits.ops,
                          limits.mem) != 0)
        throw std::bad_alloc();
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored)
{
    return claimsToBeHash(stored) && isReadableHash(stored.toUtf8());
}

bool verify(const QString& stored, const QString& typed)
{
    if (!claimsToBeHash(stored))
        return sameInConstantTime(stored, typed);
    const QByteArray encoded = stored.toUtf8();
    if (!isReadableHash(encoded))
        return false;
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(encoded.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

bool needsRehash(const QString& stored)
{
    if (!isHash(stored))
        return true;
    const Limits limits = limitsOf(g_strength.load());
    return crypto_pwhash_str_needs_rehash(stored.toUtf8().constData(), limits.ops, limits.mem) != 0;
}

} // namespace db::passwords
