#pragma once
// The calibration options of a run: which passes run (As Found, Adjustment, After
// Adjustment, Mains Safety) as the section code CalSection, the preparation of the
// options screen CalOpt1, its Next, Back and Cancel, and the Next of the existing-results
// screen ReLoadForm. The screens only show what this class decides.

#include <functional>
#include <QString>

namespace common {
class Clock;
class DialogService;
} // namespace common

namespace runval {

struct RunContext;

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
    QString asFoundCaption = QStringLiteral("As &Found Readings");
    bool customerCommentsShown = false;
    QString customerComments;
};

// What a reload of the last certificate's results reports.
struct RecallCounts {
    int asFound = 0;         // rows 1..AsFoundEnd with an As Found reading (status "3" rows not counted)
    int afterAdjustment = 0; // the same with an After Adjustment reading
    bool mismatch = false;   // more result rows than records, or the certificate could not be read
};

// The routines of other screens that these two screens call; an empty one does nothing.
struct CalOptionsCalls {
    std::function<void()> OpenProcedure;
    std::function<void()> LoadProcedureInstrumentInfo;
    std::function<void()> LoadInstrumentStatus;
    std::function<QString()> LastCustMemo;
    std::function<void()> PrepareProcedure;
    std::function<void()> PositionRunStart;
    std::function<void()> LoadCurrentTest;
    std::function<void(const QString&)> LoadRecoveryFile;
    std::function<RecallCounts()> RecallResults;
    std::function<void()> LoadInstrumentDetails;
    std::function<void(const QString&)> SetMenuState;
    std::function<void()> ShowReLoadForm;
    std::function<void()> ShowProcedureList; // SELPROC with all procedures
    std::function<void()> ShowMainWindow;
    std::function<void()> CloseProcedure;
    std::function<void()> Beep;
};

class CalOptionsLogic {
public:
    CalOptionsLogic(RunContext& run, common::DialogService& dialogs, common::Clock& clock,
                    CalOptionsCalls calls);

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

private:
    template <typename F, typename... A> auto call(const F& f, A&&... args) const;

    RunContext& run_;
    common::DialogService& dialogs_;
    common::Clock& clock_;
    CalOptionsCalls calls_;
};

} // namespace runval
