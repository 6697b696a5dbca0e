#pragma once
// The check of the test on screen in the editor window: the texts and options of the named
// controls read into a TestScreen, ValidateTest's box over the editor, the marks on the
// controls, ClearUnusedFields, and what AutoCharCheck changed written back to the controls.

#include "procedure-editor/editor/core/TestValidation.h"
#include "procedure-editor/library/core/StenrowContext.h"

namespace stenrow {

class EditorHost;

class EditorChecks {
public:
    EditorChecks(EditorHost& host, StenrowContext& ctx);

    // A procedure was loaded: the language texts are read (once, for the editor's life).
    void Loaded();
    // ValidateTest of the test on screen: its box, the marks, ClearUnusedFields. True when
    // the test passed (or the raw-edit mode let it pass).
    bool ValidateTest();
    // Every control of the checks unmarked (the type editor's choice runs it before the
    // type changes, and a test arrives unmarked).
    void ResetFieldColours();
    // Blanks the fields the stored type does not use, on the record and its controls.
    void ClearUnusedFields();
    // The degree sign and the other characters AutoCharCheck tidies, in the controls.
    void AutoCharCheck();

    // The test on screen as the checks read it, from the controls.
    TestScreen Screen() const;
    // What ValidateTest would find in the test on screen, without showing or marking anything.
    ValidationOutcome Outcome() const;
    // The power test's current, worked out while a power test validates; none by default.
    void SetPowerCalculation(PowerCalculation* power) { power_ = power; }
    const FieldMarks& Marks() const { return marks_; }
    const ValidationTexts& Texts() const { return texts_; }

private:
    // The screen's texts written back to their controls where a check changed them.
    void writeBack(const TestScreen& before, const TestScreen& after);
    void applyMarks();

    EditorHost& host_;
    StenrowContext& ctx_;
    ValidationTexts texts_;
    FieldMarks marks_;
    PowerCalculation* power_ = nullptr;
};

} // namespace stenrow
