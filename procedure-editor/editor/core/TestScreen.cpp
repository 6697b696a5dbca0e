/*
 * Links the names of the editor's text controls to the TestScreen members that hold their texts,
 * through one static table which screenTexts() hands out whole and screenText() searches for a
 * single text.
 */
#include "procedure-editor/editor/core/TestScreen.h"

namespace stenrow {

namespace {

// Pointers to members carry no object, so one table serves every TestScreen. A text without a row
// here cannot be reached by name.
const ScreenText kScreenTexts[] = {
    {&TestScreen::TITLTEXT, "TITLTEXT"},
    {&TestScreen::TVALTEXT, "TVALTEXT"},
    {&TestScreen::INSTRNGLIST, "INSTRNGLIST"},
    {&TestScreen::DMMRNGLIST, "DMMRNGLIST"},
    {&TestScreen::INSTZEROTEXT, "INSTZEROTEXT"},
    {&TestScreen::UNCERTEXT, "UNCERTEXT"},
    {&TestScreen::TotAccText, "TotAccText"},
    {&TestScreen::NegAccText, "NegAccText"},
    {&TestScreen::PERVALTEXT, "PERVALTEXT"},
    {&TestScreen::PERFSTEXT, "PERFSTEXT"},
    {&TestScreen::FREQTEXT, "FREQTEXT"},
    {&TestScreen::DPText_0, "DPText_0"},
    {&TestScreen::DPText_1, "DPText_1"},
    {&TestScreen::QUESTEXT, "QUESTEXT"},
    {&TestScreen::POPLIMIT, "POPLIMIT"},
    {&TestScreen::GRATLIST, "GRATLIST"},
    {&TestScreen::AMPFREQLIST, "AMPFREQLIST"},
    {&TestScreen::WAVELIST, "WAVELIST"},
    {&TestScreen::FORMTEXT, "FORMTEXT"},
    {&TestScreen::SPEECHPROMTEXT, "SPEECHPROMTEXT"},
    {&TestScreen::THERMOLIST, "THERMOLIST"},
    {&TestScreen::VoltageList, "VoltageList"},
    {&TestScreen::PreTestText, "PreTestText"},
    {&TestScreen::COUNTEXT, "COUNTEXT"},
    {&TestScreen::MEASDELTEXT, "MEASDELTEXT"},
    {&TestScreen::Text2, "Text2"},
    {&TestScreen::Text4, "Text4"},
};

} // namespace

std::span<const ScreenText> screenTexts() {
    return kScreenTexts;
}

// The match is exact and case-sensitive. The pointer leads into the caller's screen, so it lasts
// no longer than that object.
QString* screenText(TestScreen& screen, QStringView control) {
    for (const ScreenText& t : kScreenTexts)
        if (control == QLatin1String(t.name))
            return &(screen.*t.member);
    return nullptr;
}

} // namespace stenrow
