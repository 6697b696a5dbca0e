#pragma once
// What the procedure list does with the operator's choice of a procedure, and the three
// prompts that start a search by manufacturer, description or model.

#include "calibration-run/context/RunSetup.h"
#include "common/services/DialogService.h"

#include <array>
#include <functional>
#include <optional>
#include <QString>
#include <QStringList>

namespace runval {

class ProcedureLoader;

// The run's other screens, supplied by the owner of the procedure list; each does nothing
// until the owner overrides it.
class ProcedureChoiceHooks {
public:
    virtual ~ProcedureChoiceHooks() = default;
    // True: the run must not start (without a check, it never starts).
    virtual bool checkStandards() { return true; }
    virtual void exitCalibration() {}    // ends the run
    virtual void showCalOptions() {}     // the calibration options screen
    virtual void assignAutoSystemId() {} // a new automatic system ID and the entry screen
    // The list shows the procedures of the unit's model `model` (the unit's stored number
    // named another model's procedure).
    virtual void searchByModel(const QString& /*model*/) {}
    // After Adjustment results are added with the procedure chosen and open.
    virtual void continueAfterAdjustment() {}
    // True while the list offers the procedures of a unit whose certificate is being recalled
    // (its stored number named another model's procedure); the procedure chosen then recalls
    // the certificate with it (recallCertificate).
    virtual bool recallingCertificate() { return false; }
    virtual void recallCertificate() {}
};

// Captions, headings and message texts of the procedure list (table [RVScreen 9] of the
// language database). English by default; InitLang replaces every text whose field holds
// one and leaves the others English.
struct SelProcTexts {
    bool english = true;

    QString cancel = QStringLiteral("&Cancel");
    QString search = QStringLiteral("&Search");
    QString viewTech = QStringLiteral("&View Technical File");
    QString back = QStringLiteral("<< &Back");
    QString next = QStringLiteral("&Next >>");

    QString procedureCaption = QStringLiteral("Procedure List");
    QString instrumentCaption = QStringLiteral("Instrument List");
    // No., Manufacturer, Model, Description, Version
    std::array<QString, 5> procedureHeadings = {QStringLiteral(" No."), QStringLiteral(" Manufacturer"),
                                                QStringLiteral(" Model"), QStringLiteral(" Description"),
                                                QStringLiteral(" Version")};
    // System ID, Manufacturer, Model, Serial Number, Current Job No.
    std::array<QString, 5> instrumentHeadings = {
        QStringLiteral(" System ID"), QStringLiteral(" Manufacturer"), QStringLiteral(" Model"),
        QStringLiteral(" Serial Number"), QStringLiteral(" Current Job No.")};
    QStringList typeNames; // the five certificate types, list order

    // Read by the repair list: its cancel button, caption and first column heading.
    QString close = QStringLiteral("&Close");
    QString instrumentRepairCaption = QStringLiteral("Instrument Repair List");
    QString jobHeading = QStringLiteral("Job Number");

    QString selectInstrumentMsg =
        QStringLiteral("Please select an instrument from the list, or click Cancel.");
    QString selectInstrumentTitle = QStringLiteral("Instrument not selected");
    QString selectProcedureMsg = QStringLiteral("Please Select a Procedure");
    QString selectProcedureTitle = QStringLiteral("Procedure Not Selected");
    QString noCertNumMsg1 = QStringLiteral("Instrument ");
    QString noCertNumMsg2 = QStringLiteral(" - calibration has not been started (no cert number found).");
    QString noCertNumTitle = QStringLiteral("No Certificate Number Found");
    QString unableToDetermineMsg = QStringLiteral("Please select an item from the list.");
    QString unableToDetermineTitle = QStringLiteral("Unable To Determine Model Number");
    QString standardCalMsg = QStringLiteral("This instrument has been returned for STANDARD calibration, but "
                                            "an ACCREDITED procedure has been chosen.");
    QString accreditedCalMsg = QStringLiteral("This instrument has been returned for ACCREDITED calibration, "
                                              "but a STANDARD procedure has been chosen.");
    QString procedureWarningTitle = QStringLiteral("Procedure / Calibration Type Warning");
    QString calWarning = QStringLiteral("Calibration Type Warning");
    QString proceed = QStringLiteral("Do you want to proceed?");
    // Translated only: the English texts of these are built around the value.
    std::optional<QString> noProcNumMsg1, noProcNumMsg2;
    std::optional<QString> instrumentNotFound, instrumentNotFoundTitle;
    QString certificateNumber = QStringLiteral("Certificate Number");

    SelProcTexts();
    void InitLang(const QString& languageDatabasePath, const QString& languageName);

    // True when the list shows instruments (the modes of the instrument, serial-number,
    // repair and resume lists), false when it shows procedures.
    static bool listsInstruments(const QString& entryMode, bool addAfterAdjMode);
    const QString& caption(bool instruments) const {
        return instruments ? instrumentCaption : procedureCaption;
    }
    // The warning sentence for a procedure of another kind (see procedureKindWarning).
    QString kindWarning(const QString& certificateType, const QString& version) const;
    // The text of the kind warning's question around `sentence`.
    QString kindQuestion(const QString& sentence) const;
    // The resume list's box when the unit has no certificate number yet.
    QString noCertNumText(const QString& instId) const { return noCertNumMsg1 + instId + noCertNumMsg2; }
    // The caption of a list of all procedures for a unit found without a procedure number.
    QString noProcNumCaption(const QString& instId) const;
};

enum class ChoiceOutcome {
    NotSelected,     // no line chosen: the not-selected box; the list stays
    Declined,        // the kind warning was not answered Yes; the list stays
    RunStopped,      // the procedure could not be opened, or its standards check stopped the run
    CalOptions,      // the calibration options follow
    EntryScreen,     // the procedure was chosen before the unit: the entry screen follows
    SearchedByModel, // the procedure is for another model: the list shows the unit's model's
    AfterAdjustment, // After Adjustment results are added with the procedure chosen
    Recalled,        // the certificate being recalled is recalled with the procedure chosen
};

class ProcedureChoice {
public:
    // `hooks` (none: every hook does nothing) outlives the choice.
    ProcedureChoice(SetUpRun ctx, common::DialogService& dialogs, ProcedureLoader& loader,
                    ProcedureChoiceHooks* hooks);

    // OK of the list in the procedure modes with the selected line ("" when none). The list
    // is to be closed unless the outcome is NotSelected or Declined.
    ChoiceOutcome choose(const QString& selectedLine);

    // The texts of the list in the run's language (English until InitLang).
    void InitLang(const QString& languageDatabasePath, const QString& languageName);
    const SelProcTexts& texts() const { return texts_; }

private:
    SetUpRun ctx_;
    common::DialogService& dialogs_;
    ProcedureLoader& loader_;
    ProcedureChoiceHooks noHooks_;
    ProcedureChoiceHooks& hooks_;
    SelProcTexts texts_;
};

struct ProcedurePrompt {
    int fieldCode;
    QString prompt;
    QString title;
    QString notFound;
};
// The prompt of field code 1, 2 or 3 (the input box texts and the not-found text).
const ProcedurePrompt& procedurePrompt(int fieldCode);

// Asks for the text of a search and runs it with `search` (which returns the number of
// procedures listed). An empty answer or Cancel returns false without a search. When
// nothing is found: "No " + `typeText` + the not-found text + answer + "'." (`typeText` is
// read after the search, which may set it).
bool PromptProcSearch(int fieldCode, common::DialogService& dialogs, const QString& typeText,
                      const std::function<int(int, const QString&)>& search);

} // namespace runval
