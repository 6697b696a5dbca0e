#pragma once
// The boxes of the uncertainty window, as texts: the error list, the detail of a fixed
// contribution, the reference of the limit value commands and the breakdown question.
// Each takes the window's language row and falls back to the English text.

#include "calibration-run/uncertainty/budget/Budget.h"
#include "common/lang/LanguageTable.h"

#include <QString>

namespace runval::uncertainty {

struct BoxText {
    QString title, text;
};

// The error list without up to two leading line breaks (the form keeps the shortened
// list), and the box that shows it.
QString trimErrorList(const QString& errors);
BoxText errorsBox(const QString& trimmedErrors);

// The detail box of help icon `element` (0 imported, 1 stability, 2 resolution) whose tool
// tip is `tip`.
BoxText detailBox(int element, const QString& tip, const common::lang::LanguageTable& captions);

// The limit value command reference.
BoxText commandReference(const common::lang::LanguageTable& captions);

// The breakdown of `budget` with the question whether to print it; `heading` is the title
// of the printed breakdown.
struct BreakdownBox {
    BoxText box;
    QString breakdown, heading;
};
BreakdownBox breakdownBox(const Budget& budget, const common::lang::LanguageTable& captions);

} // namespace runval::uncertainty
