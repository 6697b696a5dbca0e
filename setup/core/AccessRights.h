#pragma once
// What the logged-in user may do in the setup utility: the rights that follow from a user
// level and the view-only rule of the settings windows.

#include "setup/core/BramikContext.h"

#include <QString>
#include <QStringList>

namespace bramik {

// The entries of the main window that only an administrator may use.
const QStringList& RightsBoundEntries();

enum class Rights {
    Administrator, // every entry enabled
    Engineer,      // the rights-bound entries disabled; settings windows view-only
    Refused,       // this level may not use the program
};
Rights RightsForLevel(const QString& level);

// A settings window opens view-only when the current level is not ADMINISTRATOR.
bool OpensViewOnly(const BramikContext& context);

} // namespace bramik
