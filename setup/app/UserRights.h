#pragma once
// Who may use the setup utility and how, on the windows: the refusal question for the levels
// that may not, and the view-only rule applied to a settings window (the rights themselves
// are in setup/core/AccessRights.h).

#include "setup/core/AccessRights.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace bramik {

// The question asked of a refused level: its title is the login dialog's "User Level"
// label; its text the language's AdminOnly text when a language other than English gives
// one, else the English text.
struct RefusalQuestion {
    QString title;
    QString text;
};
RefusalQuestion RefusalQuestionFor(const BramikContext& context);

// Applies the view-only rule to a settings window while it loads: when the level is not
// ADMINISTRATOR its frames (group boxes) are disabled, OKBut is hidden, CanBut takes OK's
// place as "&Close", " [VIEW ONLY]" is added to its caption and the view-only flash runs.
// True when the window is view-only.
bool ApplyViewOnlyRule(QWidget& window, BramikContext& context);

} // namespace bramik
