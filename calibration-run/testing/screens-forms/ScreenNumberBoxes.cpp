/*
 * Gives the number boxes of the test screens their reading rules, as functions that turn the typed
 * text into a taken number.
 */
#include "calibration-run/testing/screens-forms/ScreenNumberBoxes.h"

#include "calibration-run/testing/screens/ReadingText.h"
#include "common/gui/NumberBoxes.h"
#include "common/text/NumberReading.h"

#include <QLineEdit>

namespace runval {

// The rule supplies both the text as read and the text for a refusal.
void markReadingBox(QLineEdit* box) {
    common::gui::MarkNumberBox(box, {[](const QString& typed) {
                                         return common::gui::TakenNumber::kept(TypedReadingText(typed),
                                                                               RefusedReadingText(typed));
                                     },
                                     QString(), common::text::LoneSign::Decimal});
}

// AfterNumber::Unit lets a unit follow the number.
void markTypedValueBox(QLineEdit* box) {
    common::gui::MarkNumberBox(box, [](const QString& typed) {
        return common::gui::TakenNumber::of(
            common::text::ReadTypedNumber(typed, common::text::AfterNumber::Unit));
    });
}

} // namespace runval
