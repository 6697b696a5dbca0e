/*
 * Turns a stored user level into the rights a program grants, testing the trimmed text against its
 * rule's limited list, then its full list.
 */
#include "common/users/UserLevels.h"

#include "common/users/UserDatabase.h"

namespace common::users {

LevelRights LevelRule::rightsOf(const QString& level) const {
    const QString read = level.trimmed();
    if (limited.contains(read, Qt::CaseInsensitive))
        return LevelRights::Limited;
    if (full.contains(read, Qt::CaseInsensitive))
        return LevelRights::Full;
    // Under Bramik's rule " engineer" gives Limited, while "OPERATOR" is in neither list and is
    // refused.
    return othersRefused ? LevelRights::Refused : LevelRights::Full;
}

LevelRule LevelRule::runval() {
    return {{}, {kOperator}, false};
}

LevelRule LevelRule::stenrow() {
    return {{}, {kOperator}, false};
}

LevelRule LevelRule::bramik() {
    return {{kAdministrator}, {kEngineer}, true};
}

} // namespace common::users
