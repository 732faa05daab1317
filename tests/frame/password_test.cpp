/*
 * Checks both forms a stored password can take: the reversible scramble, which rotates the bits of
 * each character by an amount that depends on its position and the key, and the salted hash made
 * for new passwords. PasswordMatches has to accept either form, and IsPasswordHash tells them
 * apart.
 */
#include "frame/password_hash.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qy;

namespace {

// Takes numeric codes because scrambled characters can be unprintable.
QString codes(std::initializer_list<int> values) {
    QString s;
    for (const int v : values) {
        s += QChar(v);
    }
    return s;
}

} // namespace

TEST(Scramble, StoredFormOfKnownTexts) {
    struct Case {
        QString text;
        QString scrambled;
    };
    // A is 0x41: turned right by 1, its low bit comes round to the top and gives 0xA0 (160). B is
    // 0x42: left by 2 gives 0x09.
    const std::vector<Case> cases = {
        {QString(), QString()},
        {QStringLiteral("A"), codes({160})},     // right by 1
        {QStringLiteral("AB"), codes({160, 9})}, // the second left by 2
        // positions 3 right by 3, 4 left by 4, ... the eighth keeps its code
        {QStringLiteral("AAAAAAAA"), codes({0xA0, 0x05, 0x28, 0x14, 0x0A, 0x50, 0x82, 0x41})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScramblePassword(c.text), c.scrambled) << c.text.toStdString();
    }
}

TEST(Scramble, KeyedRotationAndItsReverse) {
    // Key "B" (66): the amount at position 1 is 66 + 66 = 132, a right rotation by 4.
    EXPECT_EQ(RotateScramble(QStringLiteral("A"), QStringLiteral("B"), TScrambleDirection::Store),
              codes({0x14}));
    // The codes stay within one byte, the width of the rotation, and include both ends, 0 and 255.
    const QString text = codes({0, 1, 65, 127, 128, 200, 255, 32, 90});
    for (const QString& key : {QString(), QStringLiteral("k"), QStringLiteral("a longer key")}) {
        const QString stored = RotateScramble(text, key, TScrambleDirection::Store);
        EXPECT_EQ(stored.size(), text.size());
        EXPECT_EQ(RotateScramble(stored, key, TScrambleDirection::Restore), text)
            << key.toStdString();
    }
}

TEST(PasswordStore, NewPasswordsAreSaltedHashes) {
    const QString first = StorePassword(QStringLiteral("tape-op"));
    // The two stored values differ yet both must match, so a check can't simply compare with a
    // fresh StorePassword result.
    const QString second = StorePassword(QStringLiteral("tape-op"));
    EXPECT_TRUE(IsPasswordHash(first));
    EXPECT_NE(first, second) << "salted";
    EXPECT_FALSE(first.contains(QStringLiteral("tape-op")));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("tape-op"), first));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("tape-op"), second));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("tape-oq"), first));
    EXPECT_FALSE(PasswordMatches(QString(), first));
    EXPECT_EQ(StorePassword(QString()), QString()) << "no password";

    // The Cyrillic letters have codes above 255, so they don't fit in one byte each.
    const QString wide = QStringLiteral("пароль\u00e9");
    EXPECT_TRUE(PasswordMatches(wide, StorePassword(wide)));
}

TEST(PasswordStore, OlderScrambledValuesAreRecognised) {
    const QString older = ScramblePassword(QStringLiteral("mix"));
    EXPECT_FALSE(IsPasswordHash(older));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("mix"), older));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("miy"), older));
    EXPECT_TRUE(PasswordMatches(QString(), QString()));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("x"), QString()));
}
