/*
 * Checks how passwords are hashed for storage and how typed ones are compared with what is stored.
 * hashPassword yields a salted "$y$" text, or nothing if the password cannot be used.
 * passwordMatches takes the typed text first and the stored one second; isHashedPassword tells
 * whether the stored one is a hash to verify or clear text to compare exactly.
 */
#include "common/users/PasswordHash.h"

#include <gtest/gtest.h>

using namespace common::users;

TEST(PasswordHash, StoredFormIsSaltedHashThatFitsTheFieldAndOnlyOpensWithItsPassword) {
    const std::optional<QString> first = hashPassword(QStringLiteral("Calib 2026!"));
    const std::optional<QString> second = hashPassword(QStringLiteral("Calib 2026!"));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->startsWith(QStringLiteral("$y$"))) << first->toStdString();
    EXPECT_LE(first->size(), kPasswordFieldWidth);
    EXPECT_FALSE(first->contains(QStringLiteral("Calib")));
    EXPECT_NE(*first, *second) << "each stored form carries its own salt";
    EXPECT_TRUE(isHashedPassword(*first));

    EXPECT_TRUE(passwordMatches(QStringLiteral("Calib 2026!"), *first));
    // Both forms open with the same password although they differ, since the salt needed for
    // checking is part of the stored text.
    EXPECT_TRUE(passwordMatches(QStringLiteral("Calib 2026!"), *second));
    for (const char* wrong : {"calib 2026!", "Calib 2026", "Calib 2026! ", "", "$y$"})
        EXPECT_FALSE(passwordMatches(QString::fromUtf8(wrong), *first)) << wrong;
    // The stored form typed as a password is not the password.
    EXPECT_FALSE(passwordMatches(*first, *first));
}

TEST(PasswordHash, NonAsciiAndEmptyPasswordsRoundTrip) {
    // An empty password is hashed like another one, so its stored form is not empty and still
    // rejects "x".
    for (const QString& pw : {QStringLiteral("Prüfer-Ωμ"), QString()}) {
        const std::optional<QString> stored = hashPassword(pw);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(passwordMatches(pw, *stored));
        EXPECT_FALSE(passwordMatches(pw + QLatin1Char('x'), *stored));
    }
}

TEST(PasswordHash, ClearTextFromOlderDatabasesComparesExactly) {
    struct Case {
        const char* stored;
        const char* typed;
        bool match;
    } cases[] = {
        {"secret", "secret", true},
        {"secret", "SECRET", false},
        {"secret", "secret ", false},
        {"secret", "secre", false},
        {"", "", true},
        {"", "x", false},
        {"$6$abc$def", "$6$abc$def", true}, // another scheme's text is a clear password here
    };
    // None of these has the hashed form, so the comparison is character by character: case and a
    // trailing blank count, and an empty stored text matches only empty input.
    for (const Case& c : cases) {
        EXPECT_FALSE(isHashedPassword(QString::fromUtf8(c.stored))) << c.stored;
        EXPECT_EQ(passwordMatches(QString::fromUtf8(c.typed), QString::fromUtf8(c.stored)), c.match)
            << c.stored << " / " << c.typed;
    }
}

TEST(PasswordHash, RecognisesOnlyWellFormedStoredForms) {
    const QString good = *hashPassword(QStringLiteral("x"));
    struct Case {
        QString stored;
        bool hashed;
    } cases[] = {
        {good, true},
        {QStringLiteral("$y$"), false},
        {QStringLiteral("$y$j9T$$abc"), false},                 // empty salt
        {QStringLiteral("$y$j9T$salt"), false},                 // no hash part
        {QStringLiteral("$y$j9T$sa lt$abc"), false},            // blank
        {QStringLiteral("$y$j9T$salt$abc$more"), false},        // too many parts
        {good + QStringLiteral("AAAAAAAAAAAAAAAAAAAA"), false}, // longer than the field
        {QStringLiteral("y$j9T$salt$abc"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isHashedPassword(c.stored), c.hashed) << c.stored.toStdString();
}

TEST(PasswordHash, BrokenStoredFormOrUnusablePasswordNeverMatches) {
    // Looks like the hashed form, but the library cannot use it: no match, no crash.
    const QString broken = QStringLiteral("$y$zz$salt$hash");
    // Needed for the next check to mean something: if this text were taken for clear text, typing
    // it would match itself.
    ASSERT_TRUE(isHashedPassword(broken));
    EXPECT_FALSE(passwordMatches(broken, broken));
    EXPECT_FALSE(passwordMatches(QString(), broken));

    // A C string ends at the NUL, so a hash of this text could be that of "ab" alone and would
    // then open with the shorter password. Such input is refused, both when hashing and when
    // matching.
    const QString withNul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    EXPECT_FALSE(hashPassword(withNul).has_value());
    const QString good = *hashPassword(QStringLiteral("ab"));
    EXPECT_FALSE(passwordMatches(withNul, good)) << "a NUL must not cut the typed text short";
    // An overlong password is refused as a whole instead of being hashed in part.
    EXPECT_FALSE(hashPassword(QString(600, QLatin1Char('a'))).has_value());
}
