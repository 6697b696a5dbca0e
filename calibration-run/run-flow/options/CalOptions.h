#pragma once
// The calibration options of a run: which passes run (As Found, Adjustment, After
// Adjustment, Mains Safety) as the section code CalSection, the preparation of the
// options screen CalOpt1, its Next, Back and Cancel, and the Next of the existing-results
// screen ReLoadForm. The screens only show what this class decides.

#include "calibration-run/context/RunSetup.h"
#include "calibration-run/results/instruments/ResDbase.h"

#include <optional>
#include <QString>

namespace common {
class Clock;
class DialogService;
} // namespace common

namespace runval {

struct CalOptionInputs {
    bool asFound = false;         // CalOption(0)
    bool afterAdjustment = false; // CalOption(1)
    bool adjustment = false;      // AdjChkOpt
    bool mains = false;           // MainsChkOpt
};

// The section code of the inputs: 0..7 by the passes, plus 10 with Mains Safety.
int CalSectionCode(const CalOptionInputs& inputs);
// False for the codes that are refused (0, 7, 17).
bool CalSectionAccepted(int code);

// What the options screen shows after its preparation.
struct CalOptionsView {
    bool asFoundEnabled = true;
    bool afterAdjustmentEnabled = true;
    bool adjustmentEnabled = true;
    bool mainsEnabled = true;
    bool asFoundSelected = false;
    bool afterAdjustmentSelected = false;
    QString asFoundCaption = QStringLiteral("A&s Found Readings");
    bool customerCommentsShown = false;
    QString customerComments;
};

// Texts of CalOpt1 (table [RVScreen 14] of the language database); English by default,
// replaced field by field by InitLang. The options' keys leave the main window's File and
// About menus theirs (F, A): both are open to the user while the screen is shown.
struct CalOpt1Texts {
    bool english = true;
    QString caption = QStringLiteral("Calibration Options"); // also the title of the option box
    QString asFound = QStringLiteral("A&s Found Readings");
    QString afterAdjustment = QStringLiteral("After A&djustment Readings");
    QString customerComments = QStringLiteral("Customer Comments");
    QString instruction = QStringLiteral(
        "Select one of the available options below, then click 'Next >>' to proceed or '<< Back'.");
    QString next = QStringLiteral("&Next >>");
    QString back = QStringLiteral("<< &Back");
    QString cancel = QStringLiteral("&Cancel");
    QString optionMsg = QStringLiteral("Please select a calibration option before proceeding.");

    void InitLang(const QString& languageDatabasePath, const QString& languageName);
};

// Texts of ReLoadForm and of its boxes (table [RVScreen 12]).
struct ReLoadTexts {
    bool english = true;
    QString appendOption =
        QStringLiteral("A&ppend the After Adjustment results to the As Found certificate.");
    QString newCertificateOption = QStringLiteral("&Save the After Adjustment results on a NEW certificate.");
    QString next = QStringLiteral("&Next >>");
    QString back = QStringLiteral("<< &Back");
    QString cancel = QStringLiteral("&Cancel");
    QString startNewCertificateTitle = QStringLiteral("Start A New Certificate");
    QString noCertificatesStoredMsg =
        QStringLiteral("No Calibration Certificates Are Stored Under This Identity Number.");
    QString noCertificatesStoredTitle = QStringLiteral("Load Existing Calibration Results");
    QString resultsAlreadyExistTitle = QStringLiteral("Existing 'After Adjustment' Results Already Exist");
    QString unableToStartTitle = QStringLiteral("Load Existing Calibration Results");
    // Texts whose English form is built of several lines: the field's text when present.
    std::optional<QString> captionField, startNewCertificateMsg, resultsAlreadyExistMsg,
        resultsAlreadyExistMsg2, unableToStartMsg;

    void InitLang(const QString& languageDatabasePath, const QString& languageName);
    // "Existing Results Found For Instrument"; another language adds a blank and the unit.
    QString caption(const QString& instId) const;
    QString startNewCertificateText() const;
    QString resultsAlreadyExistText(const QString& certNo) const;
    QString unableToStartText() const;
};

// What a reload of the last certificate's results reports.
struct RecallCounts {
    int asFound = 0;         // rows 1..AsFoundEnd with an As Found reading (status "3" rows not counted)
    int afterAdjustment = 0; // the same with an After Adjustment reading
    bool mismatch = false;   // more result rows than records, or the certificate could not be read
};

// The sections of the prepared procedure, as the testing phase found them (-1: none).
struct PreparedSections {
    int asFoundEnd = -1;
    int adjustmentStart = -1;
    int mainsStart = -1;
};

// The routines of other screens that these two screens call; each does nothing until the
// screens' owner overrides it.
class CalOptionsHooks {
public:
    virtual ~CalOptionsHooks() = default;
    virtual void OpenProcedure() {}
    virtual void LoadProcedureInstrumentInfo() {}
    virtual void LoadInstrumentStatus() {}
    virtual QString LastCustMemo() { return {}; }
    virtual void PrepareProcedure() {}
    // The sections PrepareProcedure found.
    virtual PreparedSections preparedSections() { return {}; }
    virtual void PositionRunStart() {}
    virtual void LoadCurrentTest() {}
    virtual void LoadRecoveryFile(const QString& /*instrumentId*/) {}
    virtual RecallCounts RecallResults() { return {}; }
    // The unit's row by CurInstId; a lookup that does not run leaves the unit as it was.
    virtual LookupOutcome LoadInstrumentDetails() { return LookupOutcome::Found; }
    virtual void SetMenuState(const QString& /*word*/) {}
    virtual void ShowReLoadForm() {}
    virtual void ShowProcedureList() {} // SELPROC with all procedures
    virtual void ShowMainWindow() {}
    virtual void CloseProcedure() {}
    virtual void Beep() {}
};

class CalOptionsLogic {
public:
    CalOptionsLogic(SetUpRun run, common::DialogService& dialogs, common::Clock& clock,
                    CalOptionsHooks& hooks);

    // CalOpt1 Load, after the screen is shown: opens and prepares the procedure and decides
    // the screen's choices.
    CalOptionsView Load();

    enum class Outcome { Stays, Closed, ReLoadOpened };
    // CalOpt1 Next.
    Outcome Next(const CalOptionInputs& inputs);
    // CalOpt1 Back and Cancel (both close the screen).
    void Back();
    void Cancel();
    // Closing the screen in any way records the run's start time.
    void RecordStartTime();

    // ReLoadForm Next. `appendEnabled` is the append option's state: after a refusal it is
    // switched off and "new certificate" becomes the choice (`newCertificate` is set true).
    Outcome ReloadNext(bool& newCertificate, bool& append, bool& appendEnabled);
    // ReLoadForm Cancel: closes the procedure, shows the main window, "EXITCAL".
    void ReloadCancel();

    // The texts of both screens in the run's language (RunContext::Paths); English until
    // called.
    void InitLang();
    void InitLang(const QString& languageDatabasePath, const QString& languageName);
    const CalOpt1Texts& calOpt1Texts() const { return calOpt1Texts_; }
    const ReLoadTexts& reLoadTexts() const { return reLoadTexts_; }

private:
    template <typename R, typename... P, typename... A>
    R call(R (CalOptionsHooks::*routine)(P...), A&&... args) const;

    SetUpRun run_;
    common::DialogService& dialogs_;
    common::Clock& clock_;
    CalOptionsHooks& hooks_;
    CalOpt1Texts calOpt1Texts_;
    ReLoadTexts reLoadTexts_;
};

} // namespace runval
