#pragma once
// Stored form of a user's password in the user database: a salted one-way hash
// (yescrypt through libcrypt), written as "$y$<parameters>$<salt>$<hash>", at most
// 80 characters. Every program that reads or writes UserDB.mdb uses these functions,
// so that the login dialog and the user administration agree on the form.
//
// A stored value that is not in that form is a clear-text password written by an older
// database; it still compares, exactly and with letter case, as the text itself.
// Nothing here logs or keeps a password.

#include <optional>
#include <QString>

namespace common::users {

// Width of the `Password` field; every stored form fits in it.
inline constexpr int kPasswordFieldWidth = 80;

// The stored form of `password`, with a fresh random salt. nullopt when the system gives
// no randomness, or the password cannot be hashed (it holds a NUL character or is longer
// than the hashing library accepts).
[[nodiscard]] std::optional<QString> hashPassword(const QString& password);

// True when `stored` is in the hashed form (and so is never compared as clear text).
bool isHashedPassword(const QString& stored);

// True when `typed` is the password that `stored` keeps: for the hashed form, the hash of
// `typed` with the stored salt equals the stored hash; otherwise the texts are equal.
// The typed text is taken as given (callers trim it where their dialog says so).
bool passwordMatches(const QString& typed, const QString& stored);

} // namespace common::users
