#pragma once
// The test editor's rules, without a window (what a test shows and its type and function in
// TestEditorRules.cpp, the options and tabs in TestEditorOptions.cpp, the field handlers, the
// reference standard and the calculations in TestEditorFields.cpp): given the test on screen and what the
// user did (a list chosen, an option or box clicked, a text typed, a tab opened, a control focused), what the
// window sets, shows, enables and marks, and what is written into the test. The window hands each event of
// its controls to one of these routines with an EditorScreen over its controls and applies the screen's
// changes afterwards; it decides nothing itself.
//
// "While a test is shown" (ShowingRecord) the handlers that stand for the user's edits do
// nothing, so that filling the controls is not taken for editing; layout steps run in both
// cases.

#include "common/lang/LanguageTable.h"
#include "procedure-editor/editor/core/EditorScreen.h"
#include "procedure-editor/editor/core/EditorSession.h"
#include "procedure-editor/editor/core/ReferenceStandards.h"
#include "procedure-editor/editor/core/TestDisplay.h"
#include "procedure-editor/library/core/LibraryServices.h"

#include <QString>

namespace stenrow {

// The user's language as the rules need it.
struct EditorRulesLanguage {
    bool english = true;                    // help lines are written (the language is English)
    bool languageInUse = false;             // another language with its database
    common::lang::LanguageTable powerTexts; // [SR ERR2]: the power current's texts
    QString custom;                         // the caption "Custom" of that language; empty in English
};

// "Auto Units" of a stored AutoUnits: ticked for "1", empty or Null. The box and the total
// accuracy both read the field so.
bool autoUnitsTicked(const common::repositories::Text& autoUnits);

// The English type name of a type position in the footer's " Test Type :" panel ("Meter",
// "Pass/Fail", "Print Format", "Insulation" ...), in every language.
QString typeFooterName(int position);

class TestEditorRules {
public:
    explicit TestEditorRules(EditorSession& session);

    void setLanguage(EditorRulesLanguage language) { language_ = std::move(language); }
    const EditorRulesLanguage& language() const { return language_; }

    bool showingRecord() const { return showing_; }
    void setShowingRecord(bool on) { showing_ = on; }
    int activeTab() const { return activeTab_; }
    bool rawEditMode() const { return rawEdit_; }
    // Loading failed: the next tick of the timer reports it and closes the editor.
    bool loadFailed() const { return loadFailed_; }
    void setLoadFailed(bool failed) { loadFailed_ = failed; }

    // ---- showing a test ----
    // The procedure was loaded: the fixed lists, the standards and the slot labels of the
    // header editor's standards, test 1 shown, the help line.
    void procedureLoaded(EditorScreen& s);
    // ShowTest: every control brought into line with the bound record.
    void showTest(EditorScreen& s);
    // The bound controls show the bound record again.
    void refreshBoundControls(EditorScreen& s);
    // Blanks the fields the stored type does not use, on the record and its controls; false
    // when nothing was blanked.
    bool clearUnusedFields(EditorScreen& s);

    // ---- the type, function and selector lists ----
    void typeChosen(EditorScreen& s, int position);
    void functionChosen(EditorScreen& s, int position);
    void selectorChanged(EditorScreen& s);

    // ---- options ----
    void inputOptionClicked(EditorScreen& s, InputOption option);
    void passAnswerClicked(EditorScreen& s, PassAnswer answer);
    void autostepClicked(EditorScreen& s, bool on);
    void autostepLimitChanged(EditorScreen& s, const QString& text);
    void autostepLimitChosen(EditorScreen& s, int entry);
    void helpScreenClicked(EditorScreen& s, bool yes);
    void stabilityClicked(EditorScreen& s, int index);
    void stabilityNumberChanged(EditorScreen& s, const QString& text);
    void printTypeChosen(EditorScreen& s, int position);
    void printOptionClicked(EditorScreen& s, int index);
    void waveformChosen(EditorScreen& s, int entry);
    void readbackChosen(EditorScreen& s, int entry);

    // ---- tabs and keys ----
    void tabClicked(EditorScreen& s, int tab);
    void toggleRawEdit(EditorScreen& s);
    // Each tick of the timer: the list's marker blinks between grey and black.
    void blinkMarker(EditorScreen& s);

    // ---- field handlers ----
    // The text of a control changed (typed, or set by another part of the editor): a bound
    // control writes its field, and the control's own handler runs.
    void textChanged(EditorScreen& s, const QString& control, const QString& text);
    // A check box clicked: AutoUnit, DualChk, PeakChk, FourWireChk, EditComCheck.
    void boxClicked(EditorScreen& s, const QString& control, bool on);
    // The reading decimals take the test value's (a double click on either decimals box).
    void decimalsDoubleClicked(EditorScreen& s);
    // A control got the focus: its help line.
    void focusIn(EditorScreen& s, const QString& control);
    // The pointer over the check button "C".
    void validateButtonHovered(EditorScreen& s);
    // Whether blanks typed at either end of the control's text are taken off at once.
    static bool trimsTypedText(const QString& control);

    // ---- the reference standard (Instruments tab) ----
    void defaultStandardClicked(EditorScreen& s);
    void customStandardClicked(EditorScreen& s);
    void standardChosen(EditorScreen& s, int entry);
    // The slot whose uncertainty lines the Instruments tab lists for the test on screen.
    int standardSlot(const EditorScreen& s) const;
    // The lines and "AUTO" marks found for that slot, on the tab.
    void showUncertaintyChoices(EditorScreen& s, const UncertaintyChoices& choices);

    // ---- calculations ----
    // CalcTotalAccuracy: TOLERANCE(+VALUE) and its box from the accuracy terms.
    void totalAccuracy(EditorScreen& s);
    // CalcPowerI: the current of a power test on its panel, and its lines for the check.
    void powerCurrent(EditorScreen& s);
    const QString& powerErrorLines() const { return powerErrors_; }
    void clearPowerErrorLines() { powerErrors_.clear(); }
    // Check4Wire: the "R4" ending of a four-wire resistance in step with the 4-Wire box.
    void check4Wire(EditorScreen& s);

private:
    // Watts and VA: the tests whose current the calibrator must deliver.
    static bool powerTest(const QString& function);
    static const QString& checkHelpLine();
    QString field(BoundTest::Member member) const;
    void set(BoundTest::Member member, const QString& value);
    QString testType() const;
    QString testFunction() const;
    // A text set as if typed: the control's handler runs after it.
    void typeInto(EditorScreen& s, const QString& control, const QString& text);
    void help(EditorScreen& s, const QString& text);
    void markTab(EditorScreen& s, int tab);
    void setTabs(EditorScreen& s, bool usable, bool print);
    void typeLayout(EditorScreen& s, int position);
    void functionLayout(EditorScreen& s, int position, bool choice);
    void showInputMethods(EditorScreen& s, const InputOffer& offer);
    void selectInput(EditorScreen& s, InputOption option);
    void checkBlinking(EditorScreen& s, const QString& box, bool on);
    void instrumentRangeChanged(EditorScreen& s, const QString& text);
    void customCaption(EditorScreen& s);

    EditorSession& session_;
    EditorRulesLanguage language_;
    bool showing_ = false;
    bool rawEdit_ = false;
    bool loadFailed_ = false;
    bool blink_ = false;
    int activeTab_ = 0;
    QString powerErrors_;
};

} // namespace stenrow
