/*
 * Pins down the fixed texts each procedure builder page uses: its form name, language table,
 * headings, progress labels and closing questions. One table holds the expected values for eight
 * wizards, and a single loop looks up each wizard's slots with wizardSlots and compares them field
 * by field. Optional texts go through described first, which folds the English words and the
 * language key into one string, so a change to either fails the comparison. A second test asks a
 * WizardTexts built without arguments for texts and expects the English back.
 */
#include "procedure-editor/wizards/core/WizardSlots.h"
#include "procedure-editor/wizards/core/WizardTexts.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

using namespace stenrow;
using namespace stenrow::wizards;

namespace {

// Joins both halves of a slot so that one comparison covers them. A slot with an empty key still
// shows its brackets, as in "FINISHED RUN []", which keeps it distinct from an absent slot, shown
// as "none".
QString described(const std::optional<SlotText>& slot) {
    return slot ? slot->english + " [" + slot->key + "]" : QStringLiteral("none");
}

// The texts of each page's build, in English and with the key another language takes.
TEST(WizardSlots, EachPageHasItsOwnTexts) {
    // The texts are written as described returns them, key in brackets, except form, table and
    // noSelectionKey, which are compared bare. The initialisers go by position, so a new field has
    // to be added at the same place in all eight rows.
    struct Row {
        Wizard wizard;
        const char *form, *table, *firstLine, *title, *create, *build, *noSelectionKey;
        bool counted;
        const char *finished, *closing, *questionTitle;
    } rows[] = {
        {Wizard::Rcd, "AutoRCD", "SRScreen 23",
         "> The manufacturer name must be filled in. [ManufacturerMsg]",
         "The following information is missing / incorrect [InfoMsg]",
         "Creating New Procedure... [CreateProc]", "Building new procedure... [BuildProc]", "NoProcedureMsg",
         true, "FINISHED RUN []", "none", "none"},
        {Wizard::Scope, "AutoScope", "SRScreen 3", "The manufacturer name must be filled in. [ErrMsg1]",
         "The following information is missing/incorrect [ErrMsg15]", "Creating New Procedure... []",
         "Building new procedure... [BuildProc]", "NoProcMsg", true, "FINISHED RUN [Finished Run]", "none",
         "End of current build run [Finished Run]"},
        {Wizard::PowerSupply, "AutoPSU", "SRScreen 22",
         "> The manufacturer name must be filled in. [ManufacturerMsg]",
         "The following information is missing / incorrect [InfoMsg]",
         "Creating new procedure... [CreateProc]", "Building new procedure... []", "NoProcedureMsg", false,
         "none", "***** End of test data ***** [End Of Test Data]", "none"},
        {Wizard::PressureTransmitter, "AutoPI", "SRScreen 21",
         "> The manufacturer name must be filled in. [ManufacturerMsg]",
         "The following information is missing / incorrect [InfoMsg]", "Creating New Procedure... []",
         "Building new procedure... []", "NoProcedureMsg", false, "FINISHED RUN [FinishedRun]", "none",
         "none"},
        {Wizard::ContinuityInsulation, "AutoCIT", "SRScreen 15",
         "> The manufacturer name must be filled in. [ManufacturerMsg]",
         "The following information is missing / incorrect [InfoMsg]",
         "Creating New Procedure... [CreateProc]", "Building new procedure... [BuildProc]", "NoProcMsg", true,
         "FINISHED RUN [Finished Run]", "none", "none"},
        {Wizard::Pat, "AutoPAT", "SRScreen 20",
         "> The manufacturer name must be filled in. [ManufacturerMsg]",
         "The following information is missing / incorrect [InfoMsg]",
         "Creating New Procedure... [CreateProc]", "Building new procedure... [BuildProc]", "NoProcedureMsg",
         true, "FINISHED RUN []", "none", "none"},
        {Wizard::Meter, "AutoMeter", "SRScreen 2", "The manufacturer name must be filled in. [ManuMsg]",
         "The following information is missing / incorrect [InfoMsg]", "Creating New Procedure... []",
         "Building new procedure... []", "NoProcMsg", true, "FINISHED RUN [Finished Run]", "none", "none"},
        {Wizard::ProcessControl, "AutoPC", "SRScreen 2", "The manufacturer name must be filled in. [ManuMsg]",
         "The following information is missing / incorrect [InfoMsg]",
         "Creating new procedure... [CreateProc]", "Building new procedure... []", "", true,
         "FINISHED RUN [Finished Run]", "none", "none"},
    };
    // The trace names the form in a failure message, since the expectations below are the same
    // lines for each row.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.form);
        const WizardSlots* s = wizardSlots(r.wizard);
        // The pointer is dereferenced right after, so a missing entry has to end the test here;
        // rows further down are then not checked.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->form, r.form);
        EXPECT_EQ(s->languageTable, r.table);
        // Of the header lines just the first, the one about the manufacturer name, is compared.
        EXPECT_EQ(described(s->headerLines[0]), r.firstLine);
        EXPECT_EQ(described(s->validationTitle), r.title);
        EXPECT_EQ(described(s->createLabel), r.create);
        EXPECT_EQ(described(s->buildLabel), r.build);
        // This slot is not optional, and its key alone is compared. ProcessControl expects an
        // empty key here.
        EXPECT_EQ(s->noSelectionText.key, r.noSelectionKey);
        EXPECT_EQ(s->counted, r.counted);
        EXPECT_EQ(described(s->finishedText), r.finished);
        EXPECT_EQ(described(s->closingRecord), r.closing);
        EXPECT_EQ(described(s->finalQuestionTitle), r.questionTitle);
        // The final question is the same on all the pages, key included, so it is no column of the
        // table.
        EXPECT_EQ(described(s->finalQuestion), "Auto create another procedure? [Auto Create]");
    }
    // Compares addresses, not contents: both pressure wizards must return the very same entry,
    // which is why PressureIndicator has no row above.
    EXPECT_EQ(wizardSlots(Wizard::PressureIndicator), wizardSlots(Wizard::PressureTransmitter));
}

// With no language row loaded, a lookup by key gives back the English passed with it, an empty key
// does the same, and translated reports false for a key that has no translation.
TEST(WizardTexts, EnglishWithoutARow) {
    const WizardTexts english;
    EXPECT_EQ(english.text("InfoMsg", "The following"), "The following");
    EXPECT_EQ(english.text(SlotText{"FINISHED RUN", ""}), "FINISHED RUN");
    EXPECT_FALSE(english.translated({"Select"}));
}

} // namespace
