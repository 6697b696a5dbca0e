#include "setup/core/AccessRights.h"

namespace bramik {

const QStringList& RightsBoundEntries() {
    static const QStringList entries{QStringLiteral("UserMenu"), QStringLiteral("MenuBut_10"),
                                     QStringLiteral("UncTempDataEdit"), QStringLiteral("FileInstTracEdit")};
    return entries;
}

Rights RightsForLevel(const QString& level) {
    if (level == common::users::kAdministrator)
        return Rights::Administrator;
    if (level == common::users::kEngineer)
        return Rights::Engineer;
    return Rights::Refused;
}

bool OpensViewOnly(const BramikContext& context) {
    return context.session.CurrentUserLevel != common::users::kAdministrator;
}

} // namespace bramik
