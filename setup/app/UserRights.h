#pragma once
// Who may use the setup utility and how: the rights that follow from a user level, the
// refusal question for other levels, and the view-only rule of the settings windows.

#include "setup/core/BramikContext.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace bramik {

// The entries of the main window that only an administrator may use.
const QStringList& RightsBoundEntries();

enum class Rights {
    Administrator, // every entry enabled
    Engineer,      // the rights-bound entries disabled; settings windows view-only
    Refused,       // this level may not use the program
};
Rights RightsForLevel(const QString& level);

// The question asked of a refused level: its title is the login dialog's "User Level"
// label; its text the language's AdminOnly text when a language other than English gives
// one, else the English text.
struct RefusalQuestion {
    QString title;
    QString text;
};
RefusalQuestion RefusalQuestionFor(const BramikContext& context);

// A settings window opens view-only when the current level is not ADMINISTRATOR.
bool OpensViewOnly(const BramikContext& context);

// Applies the view-only rule to a settings window while it loads: when the level is not
// ADMINISTRATOR its frames (group boxes) are disabled, OKBut is hidden, CanBut takes OK's
// place as "&Close", " [VIEW ONLY]" is added to its caption and the view-only flash runs.
// True when the window is view-only.
bool ApplyViewOnlyRule(QWidget& window, BramikContext& context);

} // namespace bramik
