#pragma once
// The captions that the test screens share in the laboratory's language (Fault, Restart,
// Next, the two fail labels and the test list's headings), applied together with a screen's own controls
// through the caption applier. A key the screen's language row does not give leaves the English caption.

#include "common/gui/CaptionApplier.h"

#include <initializer_list>

class QWidget;

namespace runval {

// The shared bindings and `own` (key, object name) of the screen, from its language row.
void ApplyScreenCaptions(QWidget* screen, const common::lang::LanguageTable& table,
                         std::initializer_list<common::gui::CaptionBinding> own);

} // namespace runval
