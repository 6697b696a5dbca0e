/*
 * Turns a user level into rights through the shared level rule, and derives the view-only decision
 * from them.
 */
#include "setup/core/AccessRights.h"

#include "common/users/UserLevels.h"

namespace bramik {

const QStringList& RightsBoundEntries() {
    static const QStringList entries{QStringLiteral("UserMenu"), QStringLiteral("MenuBut_10"),
                                     QStringLiteral("UncTempDataEdit"), QStringLiteral("FileInstTracEdit")};
    return entries;
}

Rights RightsForLevel(const QString& level) {
    switch (common::users::LevelRule::bramik().rightsOf(level)) {
    case common::users::LevelRights::Full:
        return Rights::Administrator;
    case common::users::LevelRights::Limited:
        return Rights::Engineer;
    case common::users::LevelRights::Refused:
        // Leaves the switch for the return below, which also catches a value without a case, so an
        // unknown result gives no rights.
        break;
    }
    return Rights::Refused;
}

bool OpensViewOnly(const BramikContext& context) {
    // Refused counts as view-only too, not just Engineer.
    return RightsForLevel(context.session.CurrentUserLevel) != Rights::Administrator;
}

} // namespace bramik
