#pragma once
// The users the window tests log in as.

#include <QString>

namespace testsupport {

// ANNA's password: the only one of the three users with a password.
inline constexpr const char* kAnnaPasswordText = "Shunt 0.1 Ohm";

// Makes the user database in the certificates folder with ANNA (ADMINISTRATOR, hashed
// password), EDDY (ENGINEER) and OLGA (OPERATOR), the last two without a password. A failure
// fails the current test.
void makeThreeUsers(const QString& certificatesFolder);

} // namespace testsupport
