#pragma once

#include <QString>

// Password storage for the user table: an Argon2id hash string (libsodium), never the password.
namespace db::passwords {

// How expensive hashing is. The program uses Interactive; tests use Minimum to stay fast.
enum class Strength { Minimum, Interactive };

void setStrength(Strength strength);
Strength strength();

// A self-describing hash string ("$argon2id$..."), at most 128 characters.
QString hash(const QString& password);

// True when the stored value is a hash this module can verify, false when it is a value
// still in the clear (a row imported from an older table) or a damaged hash: one that starts
// "$argon2" but cannot be read, or states a cost beyond any limit libsodium names.
bool isHash(const QString& stored);

// Checks a typed password against a stored value: against the hash, or, for a value still in
// the clear, by a comparison whose time does not depend on where the texts differ. A damaged hash
// never verifies, not even against its own text.
bool verify(const QString& stored, const QString& typed);

// True when the stored value should be replaced by a fresh hash: it is in the clear or damaged,
// or was hashed with other limits than the current strength.
bool needsRehash(const QString& stored);

} // namespace db::passwords
