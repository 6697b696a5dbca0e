/*
 * Holds the texts and switches that make one wizard page's build differ from another's, as one
 * constant table. A row starts as a copy of the shared defaults, has its differing fields
 * overwritten, and is then copied into the table, so a change made after its push_back would be
 * lost. The table is built on the first lookup and kept for the rest of the run, so the pointers
 * and spans handed out stay valid. RunWizardBuild reads a row through its page and resolves the
 * row's texts through WizardTexts.
 */
#include "procedure-editor/wizards/core/WizardSlots.h"

#include <vector>

namespace stenrow::wizards {

namespace {

// With an empty key, WizardTexts::text returns the English text without asking the language table.
SlotText english(const char* text) {
    return {QString::fromUtf8(text), {}};
}
SlotText keyed(const char* text, const char* key) {
    return {QString::fromUtf8(text), QString::fromUtf8(key)};
}

// The row most pages share; each page below changes what differs.
WizardSlots marked(Wizard wizard, const char* form, const char* caption, const char* table,
                   const char* kind) {
    // Value-initialised, so a field not set below keeps its default: an empty kindKey, no
    // closingRecord and no finalQuestionTitle.
    WizardSlots s{};
    s.wizard = wizard;
    s.form = QString::fromUtf8(form);
    s.caption = QString::fromUtf8(caption);
    s.languageTable = QString::fromUtf8(table);
    s.kindText = QString::fromUtf8(kind);
    // The order is fixed: headerValidation pairs these lines by index with manufacturer, model and
    // version. It also looks at the first line's English text, and a leading "> " there puts the
    // same marker on the lines for entries that are too long.
    s.headerLines = {keyed("> The manufacturer name must be filled in.", "ManufacturerMsg"),
                     keyed("> The model number must be filled in.", "ModMsg"),
                     keyed("> The version number must be filled in.", "VerMsg")};
    // The blank line is added only when at least one header line is shown, to set it apart from
    // the page's own lines.
    s.blankLineAfterHeaderLines = true;
    s.validationTitle = keyed("The following information is missing / incorrect", "InfoMsg");
    s.searchLabel = keyed("Searching for next available procedure...", "SearchProc");
    s.createLabel = keyed("Creating New Procedure...", "CreateProc");
    s.buildLabel = english("Building new procedure...");
    s.noSelectionText = keyed("No procedure selected, auto builder test append cancelled.", "NoProcedureMsg");
    s.noSelectionTitle = keyed("Auto Procedure Builder : Append Tests", "NoProcedureMsgTitle");
    // The blank at the end belongs to the text, since the file name follows directly: "Appending
    // tests to PROC12.MDB...".
    s.appendingLabel = english("Appending tests to ");
    // A page that gives the label a key must change the form too; with this form appendingText
    // returns the English text even when the key has a translation.
    s.appendingForm = AppendingForm::English;
    // A counted page must report at least one test or the build stops at validation; its count
    // also sets up the progress marks.
    s.counted = true;
    s.generalTest = GeneralTestFields::Full;
    s.finishedText = english("FINISHED RUN");
    s.finalQuestion = keyed("Auto create another procedure?", "Auto Create");
    return s;
}

// The pages whose header lines have no "> " marker nor a blank line after them, whose search
// and create labels are English alone, and whose no-selection box has keys of its own: the
// header lines' keys differ.
void unmarkedHeader(WizardSlots& s, const char* manufacturerKey, const char* modelKey,
                    const char* versionKey) {
    // All three lines are replaced together. As the first no longer starts with "> ",
    // headerValidation leaves the marker off its length and name lines as well.
    s.headerLines = {keyed("The manufacturer name must be filled in.", manufacturerKey),
                     keyed("The model number must be filled in.", modelKey),
                     keyed("The version number must be filled in.", versionKey)};
    s.blankLineAfterHeaderLines = false;
    // Assigning a whole english() text also drops the key set by marked(), which is what keeps the
    // label English in every language.
    s.searchLabel = english("Searching for next available procedure...");
    s.createLabel = english("Creating New Procedure...");
    // Only the keys change here and below; the English texts from marked() remain as the fallback.
    s.noSelectionText.key = QStringLiteral("NoProcMsg");
    s.noSelectionTitle.key = QStringLiteral("NoProcMsgTitle");
}

const std::vector<WizardSlots>& table() {
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together.
    static const std::vector<WizardSlots> rows = [] {
        std::vector<WizardSlots> out;

        WizardSlots rcd = marked(Wizard::Rcd, "AutoRCD", "Procedure Builder Wizard : RCD Tester",
                                 "SRScreen 23", "RCD Tester");
        rcd.buildLabel = keyed("Building new procedure...", "BuildProc");
        rcd.appendingLabel = keyed("Appending tests to ", "AppendingTestsMsg");
        // In another language the status line then shows the translation without the file name.
        rcd.appendingForm = AppendingForm::KeyAlone;
        out.push_back(rcd);

        WizardSlots scope = marked(Wizard::Scope, "AutoScope", "Procedure Builder Wizard : Oscilloscope",
                                   "SRScreen 3", "Oscilloscope");
        unmarkedHeader(scope, "ErrMsg1", "ErrMsg2", "ErrMsg3");
        scope.validationTitle = keyed("The following information is missing/incorrect", "ErrMsg15");
        scope.buildLabel = keyed("Building new procedure...", "BuildProc");
        scope.finishedText = keyed("FINISHED RUN", "Finished Run");
        // A page without this title asks its final question in a box with an empty title.
        scope.finalQuestionTitle = keyed("End of current build run", "Finished Run");
        out.push_back(scope);

        WizardSlots psu =
            marked(Wizard::PowerSupply, "AutoPSU", "Procedure Builder Wizard : Power Supply Unit",
                   "SRScreen 22", "Power Supply");
        // By WizardPage's defaults this key translates the header's description only; the registry
        // row still gets kindText, "Power Supply".
        psu.kindKey = QStringLiteral("PSU");
        psu.createLabel = keyed("Creating new procedure...", "CreateProc");
        // Without counting, the build neither insists on a test nor sets up progress or reserves
        // room for records.
        psu.counted = false;
        psu.generalTest = GeneralTestFields::NoDecimals;
        // Written after the page's sections in both modes, so appended tests end with this line
        // too.
        psu.closingRecord = keyed("***** End of test data *****", "End Of Test Data");
        psu.finishedText = std::nullopt;
        out.push_back(psu);

        WizardSlots pi =
            marked(Wizard::PressureIndicator, "AutoPI", "Procedure Builder Wizard : Pressure Indicator",
                   "SRScreen 21", "Pressure Indicator");
        pi.createLabel = english("Creating New Procedure...");
        pi.appendingLabel = keyed("Appending tests to ", "AppendingTestsMsg");
        // Nothing is put between the key's text and the file name, so a translation has to bring
        // its own blank at the end.
        pi.appendingForm = AppendingForm::KeyWithFile;
        pi.counted = false;
        pi.finishedText = keyed("FINISHED RUN", "FinishedRun");
        out.push_back(pi);

        WizardSlots cit = marked(Wizard::ContinuityInsulation, "AutoCIT",
                                 "Procedure Builder Wizard : Continuity & Insulation Tester", "SRScreen 15",
                                 "Continuity & Insulation Tester");
        cit.kindKey = QStringLiteral("CIT");
        cit.buildLabel = keyed("Building new procedure...", "BuildProc");
        cit.noSelectionText.key = QStringLiteral("NoProcMsg");
        cit.noSelectionTitle.key = QStringLiteral("NoProcMsgTitle");
        cit.appendingLabel = keyed("Appending tests to ", "AppendingTests");
        // Here appendingText adds the blank itself: the key's text, " ", "PROC12.MDB" and "...".
        cit.appendingForm = AppendingForm::KeySpaceFile;
        cit.finishedText = keyed("FINISHED RUN", "Finished Run");
        out.push_back(cit);

        WizardSlots pat =
            marked(Wizard::Pat, "AutoPAT", "Procedure Builder Wizard : Portable Appliance Tester (PAT)",
                   "SRScreen 20", "Portable Appliance Tester");
        pat.buildLabel = keyed("Building new procedure...", "BuildProc");
        pat.appendingLabel = keyed("Appending tests to ", "AppendingTestsMsg");
        pat.appendingForm = AppendingForm::KeyWithFile;
        out.push_back(pat);

        WizardSlots meter = marked(Wizard::Meter, "AutoMeter", "Procedure Builder Wizard : Multimeter",
                                   "SRScreen 2", "Multimeter");
        unmarkedHeader(meter, "ManuMsg", "ModMsg", "VerMsg");
        meter.generalTest = GeneralTestFields::Short;
        meter.finishedText = keyed("FINISHED RUN", "Finished Run");
        out.push_back(meter);

        // The process calibrator's page: the multimeter's, and its header in the language's word.
        WizardSlots pc = meter;
        // The copy is taken once meter is complete, so it keeps the unmarked header lines, the
        // Short general test and the language table "SRScreen 2". The wizard must be replaced, or
        // a lookup for ProcessControl would find no row.
        pc.wizard = Wizard::ProcessControl;
        pc.form = QStringLiteral("AutoPC");
        pc.caption = QStringLiteral("Procedure Builder Wizard : Process Control Calibrator");
        pc.kindText = QStringLiteral("Process Meter");
        pc.kindKey = QStringLiteral("Process Meter");
        // Brings back the key that unmarkedHeader removed, so this label is translated again
        // although the header lines stay unmarked.
        pc.searchLabel = keyed("Searching for next available procedure...", "SearchProc");
        pc.createLabel = keyed("Creating new procedure...", "CreateProc");
        // Replaces text and key together; changing the English text alone would leave "NoProcMsg"
        // in force.
        pc.noSelectionText = english("No procedure selected, auto builder test append cancelled.");
        pc.noSelectionTitle = english("Auto Procedure Builder : Append Tests");
        out.push_back(pc);
        WizardSlots loop = marked(Wizard::Loop, "AutoLoop", "Procedure Builder Wizard : Loop Tester",
                                  "SRScreen 1", "Loop Tester");
        unmarkedHeader(loop, "ManuMsg", "ModMsg", "VerMsg");
        loop.validationTitle = keyed("The following information is missing/incorrect", "MsgHead");
        loop.noSelectionText = english("No procedure selected, auto builder test append cancelled.");
        loop.noSelectionTitle = english("Auto Procedure Builder : Append Tests");
        loop.generalTest = GeneralTestFields::Short; // the page writes its own shorter one
        out.push_back(loop);
        return out;
    }();
    return rows;
}

} // namespace

// The row found for a pressure transmitter carries Wizard::PressureIndicator in its wizard field,
// so callers must not expect to read back the wizard they asked for.
const WizardSlots* wizardSlots(Wizard wizard) {
    // The pressure page serves indicators and transmitters.
    const Wizard page = wizard == Wizard::PressureTransmitter ? Wizard::PressureIndicator : wizard;
    for (const auto& row : table())
        if (row.wizard == page)
            return &row;
    // Reached for a wizard without a row, so the result has to be checked before use.
    return nullptr;
}

// The rows come in the order they were pushed. The pressure page appears once, under the
// indicator.
std::span<const WizardSlots> allWizardSlots() {
    return table();
}

} // namespace stenrow::wizards
