#pragma once
// What the builder wizard pages differ in, as one table: their captions and language
// tables, the texts their build shows (each with the key of the page's language table that
// replaces it, or none when the English text stands in every language), whether the build
// counts progress, the closing record, the finished text and the final question. The build
// frame (WizardFrame.h) reads a page's row; a page adds its row here.

#include "procedure-editor/library/core/StenrowHooks.h"

#include <array>
#include <optional>
#include <QString>
#include <span>

namespace stenrow::wizards {

// An English text and the key of the page's language table that replaces it in another
// language; an empty key keeps the English text in every language.
struct SlotText {
    QString english;
    QString key;
};

// How the status line names an append target in another language (English always shows
// "Appending tests to " + the file + "...").
enum class AppendingForm {
    English,      // the English text in every language
    KeyAlone,     // the key's text alone
    KeyWithFile,  // the key's text, the file and "..."
    KeySpaceFile, // the key's text, a blank, the file and "..."
};

// The fields of a general test (CreateGeneralTest) on a page.
enum class GeneralTestFields {
    Full,       // every field of the writer
    NoDecimals, // without NUMBER_OF_DECIMAL_PLACES
    Short,      // type, function, title, value, input, prompts, instrument, proceed, print
};

struct WizardSlots {
    Wizard wizard;
    QString form;          // "AutoRCD"
    QString caption;       // the window's caption
    QString languageTable; // "SRScreen 23"
    QString kindText;      // the instrument description of the header and the registry row
    QString kindKey;       // the header's description in another language; empty: kindText
    // New mode: the lines for an empty manufacturer, model number and version number.
    std::array<SlotText, 3> headerLines;
    bool blankLineAfterHeaderLines = true;
    SlotText validationTitle;
    SlotText searchLabel;
    SlotText createLabel;
    SlotText buildLabel;
    SlotText noSelectionText;
    SlotText noSelectionTitle;
    SlotText appendingLabel; // english: the text before the file name
    AppendingForm appendingForm = AppendingForm::English;
    bool counted = true; // keeps progress by its counted tests
    GeneralTestFields generalTest = GeneralTestFields::Full;
    std::optional<SlotText> closingRecord; // a title line after the last section
    std::optional<SlotText> finishedText;  // none: the status line is emptied at once
    SlotText finalQuestion;
    std::optional<SlotText> finalQuestionTitle;
};

// The row of a page; nullptr for a wizard that has no page yet.
const WizardSlots* wizardSlots(Wizard wizard);
std::span<const WizardSlots> allWizardSlots();

} // namespace stenrow::wizards
