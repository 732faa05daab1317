// Password hashes through libsodium, and the older character rotation, kept only to recognise a
// stored value.
#include "frame/password_hash.h"

#include <QByteArray>
#include <sodium.h>
#include <stdexcept>

namespace qy {
namespace {

// Cost of one hash: small enough that checking on every typed character stays well under
// 50 ms, large enough that guessing stays slow.
constexpr unsigned long long kOpsLimit = 2;
constexpr std::size_t kMemLimit = 8u * 1024u * 1024u;

// sodium_init runs once, on the first call, and gives 1 when the library was already set up, so
// only a negative result is a failure. After a failure each later call throws too.
void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        throw std::runtime_error("The password library could not be initialised.");
    }
}

// A positive amount rotates right and a negative one left; 11 and 3 do the same. For 0x41 and 1
// the parts are 0x20 and 0x2080, and the cast keeps the low byte, 0xA0.
std::uint8_t rotate8(std::uint8_t c, int amount) {
    const int r = amount % 8; // keeps the sign of the amount
    if (r > 0) {
        return std::uint8_t((c >> r) | (c << (8 - r)));
    }
    if (r < 0) {
        return std::uint8_t((c << -r) | (c >> (8 + r)));
    }
    return c;
}

} // namespace

QString RotateScramble(const QString& text, const QString& key, TScrambleDirection direction) {
    const QByteArray bytes = text.toLatin1();
    const QByteArray keyBytes = key.toLatin1();
    int keySum = 0;
    for (const char k : keyBytes) {
        keySum += std::uint8_t(k);
    }
    const int d = int(direction);
    QByteArray result = bytes;
    for (qsizetype i = 1; i <= result.size(); ++i) {
        // Without a key the amount is the position itself. Storing turns character 1 right by 1
        // and character 2 left by 2; restoring swaps the signs and so undoes it.
        const int k =
            keyBytes.isEmpty() ? int(i) : std::uint8_t(keyBytes[(i - 1) % keyBytes.size()]);
        const int a = k + keySum;
        const int amount = (i % 2 == 1) ? -d * a : d * a;
        result[i - 1] = char(rotate8(std::uint8_t(result[i - 1]), amount));
    }
    return QString::fromLatin1(result);
}

QString ScramblePassword(const QString& text) {
    return RotateScramble(text, QString(), TScrambleDirection::Store);
}

// Each call draws a new salt, so equal passwords give different texts and have to be checked with
// PasswordMatches, not by comparing strings.
QString StorePassword(const QString& entry) {
    if (entry.isEmpty()) {
        return QString();
    }
    ensureSodium();
    const QByteArray plain = entry.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The text written to out also carries the salt and the costs, so checking needs nothing else.
    // The call fails when the memory for the hash cannot be had.
    if (crypto_pwhash_str(out, plain.constData(), std::size_t(plain.size()), kOpsLimit,
                          kMemLimit) != 0) {
        throw std::runtime_error("The password could not be stored.");
    }
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2"));
}

bool PasswordMatches(const QString& entry, const QString& stored) {
    if (IsPasswordHash(stored)) {
        ensureSodium();
        const QByteArray hash = stored.toLatin1();
        // The entry must be encoded as in StorePassword, in UTF-8, or passwords with accented
        // letters would not match. The older form works on Latin-1 instead.
        const QByteArray plain = entry.toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), plain.constData(),
                                        std::size_t(plain.size())) == 0;
    }
    return ScramblePassword(entry) == stored;
}

} // namespace qy
