// How passwords are stored and checked: salted slow hashes, and the character rotation of older
// settings files, still recognised.
#pragma once
#include <QString>

namespace qy {

// The character rotation that older settings files used for passwords. Each character's 8 bits
// are rotated by an amount that depends on its position and on the key; Store is the direction
// that produced the stored texts.
enum class TScrambleDirection : int { Store = -1, Restore = 1 };

// Characters are taken as 8-bit codes (Latin-1); the result has the text's length.
QString RotateScramble(const QString& text, const QString& key, TScrambleDirection direction);

// RotateScramble with an empty key in the storing direction.
QString ScramblePassword(const QString& text);

// The form in which a password is stored: empty for no password, otherwise a salted slow hash
// (never reversible). Throws std::runtime_error when the hash cannot be made.
QString StorePassword(const QString& entry);

// Whether a stored text is a hash made by StorePassword (anything else is an older
// scrambled value).
bool IsPasswordHash(const QString& stored);

// Whether an entry matches a stored password: a hash is verified, an older value is compared
// with the scrambled entry. An empty stored text matches only the empty entry.
bool PasswordMatches(const QString& entry, const QString& stored);

} // namespace qy
