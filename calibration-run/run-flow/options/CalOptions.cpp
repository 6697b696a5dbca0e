/*
 * Turns the passes ticked by the user into a section code and drives two screens with it: the
 * calibration options and the choice between appending to an existing certificate and starting a
 * new one. Load prepares the procedure and decides what the first screen offers; Next stores the
 * code and either starts the run or sends the user to the second screen, whose Next is ReloadNext.
 * The work on the procedure and its results is done by hooks, called through a guard so that one
 * failing hook yields a default value and the flow goes on. The run's state is shared through
 * run_.Setup, and the texts stay English unless a language table loads.
 */
#include "calibration-run/run-flow/options/CalOptions.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "common/lang/LanguageTable.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"

#include <initializer_list>
#include <QStringList>
#include <utility>

namespace runval {

namespace {
const QString kCR = QStringLiteral("\r");
}

// The three passes have eight combinations; seven have a branch here and the empty one keeps 0.
// Mains adds 10 to whichever code was found: As Found with Adjustment and Mains gives 6 + 10 = 16,
// and Mains alone gives 10.
int CalSectionCode(const CalOptionInputs& in) {
    int code = 0;
    if (in.asFound && !in.adjustment && !in.afterAdjustment)
        code = 1;
    else if (!in.asFound && !in.adjustment && in.afterAdjustment)
        code = 2;
    else if (!in.asFound && in.adjustment && in.afterAdjustment)
        code = 3;
    else if (in.asFound && in.adjustment && in.afterAdjustment)
        code = 4;
    else if (!in.asFound && in.adjustment && !in.afterAdjustment)
        code = 5;
    else if (in.asFound && in.adjustment && !in.afterAdjustment)
        code = 6;
    else if (in.asFound && !in.adjustment && in.afterAdjustment)
        code = 7;
    return in.mains ? code + 10 : code;
}

// Code 7 is As Found with After Adjustment but no Adjustment between them, and 17 is the same with
// Mains. Code 0 means nothing was ticked, whereas 10, Mains alone, is accepted.
bool CalSectionAccepted(int code) {
    return code != 0 && code != 7 && code != 17 && code >= 1 && code <= 16;
}

// All fields go back to English first, so a second call with another language keeps nothing of the
// earlier one, and a table that does not load leaves a complete English set.
void CalOpt1Texts::InitLang(const QString& languageDatabasePath, const QString& languageName) {
    *this = CalOpt1Texts();
    const auto lang =
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("RVScreen 14"));
    if (!lang.loaded())
        return;
    english = false;
    lang.apply({{&caption, "Calibration Options"},
                {&asFound, "As Found Readings"},
                {&afterAdjustment, "After Adjustment Readings"},
                {&customerComments, "Customer Comments"},
                {&instruction, "Instruction"},
                {&next, "Next"},
                {&back, "back"},
                {&cancel, "Cancel"},
                {&optionMsg, "OptionMsg"}});
}

void ReLoadTexts::InitLang(const QString& languageDatabasePath, const QString& languageName) {
    *this = ReLoadTexts();
    const auto lang =
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("RVScreen 12"));
    if (!lang.loaded())
        return;
    english = false;
    lang.apply({{&appendOption, "Append Option"},
                {&newCertificateOption, "New Certificate Option"},
                {&next, "Next"},
                {&back, "back"},
                {&cancel, "Cancel"},
                {&startNewCertificateTitle, "StartNewCertificateMsgTitle"},
                {&noCertificatesStoredMsg, "NoCertificatesStoredMsg"},
                {&noCertificatesStoredTitle, "NoCertificatesStoredMsgTitle"},
                {&resultsAlreadyExistTitle, "ResultsAlreadyExistMsgTitle"},
                {&unableToStartTitle, "UnableToStartMsgTitle"}});
    // These stay empty when the table lacks them, and the text methods below then compose the
    // English form. They are kept out of apply because there is no single default string to
    // replace.
    captionField = lang.value(QStringLiteral("Existing Results Found For Instrument"));
    startNewCertificateMsg = lang.value(QStringLiteral("StartNewCertificateMsg"));
    resultsAlreadyExistMsg = lang.value(QStringLiteral("ResultsAlreadyExistMsg"));
    resultsAlreadyExistMsg2 = lang.value(QStringLiteral("ResultsAlreadyExistMsg2"));
    unableToStartMsg = lang.value(QStringLiteral("UnableToStartMsg"));
}

QString ReLoadTexts::caption(const QString& instId) const {
    if (captionField)
        return *captionField + QLatin1Char(' ') + instId;
    return QStringLiteral("Existing Results Found For Instrument");
}

QString ReLoadTexts::startNewCertificateText() const {
    if (startNewCertificateMsg)
        return *startNewCertificateMsg;
    return QStringLiteral("This will start a new certificate.") + kCR + kCR +
           QStringLiteral("The 'As Found' results will not be recalled into this certificate") + kCR +
           QStringLiteral("(which creates an 'As Found' & 'After Adjustment' certificate).") + kCR + kCR +
           QStringLiteral("Do you want to proceed ?");
}

QString ReLoadTexts::resultsAlreadyExistText(const QString& certNo) const {
    // The certificate number stands between the two halves, so both must be present; with only one
    // of them the whole text falls back to English. For certificate C100 the translated form is
    // the first half, then "(C100).", then the second half.
    if (resultsAlreadyExistMsg && resultsAlreadyExistMsg2)
        return *resultsAlreadyExistMsg + QStringLiteral("(") + certNo + QStringLiteral(").") +
               *resultsAlreadyExistMsg2;
    return QStringLiteral("Existing 'After Adjustment' results already exist for the last calibration.") +
           kCR + kCR +
           QStringLiteral(
               "To view / modify these existing results use the 'Recall a Certificate' function (last "
               "certificate number is ") +
           certNo + QStringLiteral(").") + kCR + kCR +
           QStringLiteral("Alternatively, a new 'After Adjustment' certificate can be created by choosing") +
           kCR + QStringLiteral("'Save the 'After Adjustment' results on a NEW certificate'.");
}

QString ReLoadTexts::unableToStartText() const {
    if (unableToStartMsg)
        return *unableToStartMsg;
    // The empty entries become blank lines when the list is joined with carriage returns.
    const QStringList lines = {
        QStringLiteral("Unable To Start Calibration Run"),
        QStringLiteral("========================="),
        QString(),
        QStringLiteral("Reason : The number of tests in the procedure is different to the"),
        QStringLiteral("                number of calibration results."),
        QString(),
        QStringLiteral("Cause   :  A different procedure has been selected or tests have"),
        QStringLiteral("                been added/removed since the last calibration."),
        QString(),
        QStringLiteral("Solution : Start a new certificate to use the modified/different"),
        QStringLiteral("                procedure - it is not possible to add 'after adjustment'"),
        QStringLiteral("                results to the last calibration of this instrument."),
        QString(),
        QString(),
        QStringLiteral("                         Click OK to continue."),
    };
    return lines.join(kCR);
}

void CalOptionsLogic::InitLang() {
    InitLang(run_.Program.Paths.LanguageDatabasePath, run_.Program.Paths.LanguageName);
}

void CalOptionsLogic::InitLang(const QString& languageDatabasePath, const QString& languageName) {
    calOpt1Texts_.InitLang(languageDatabasePath, languageName);
    reLoadTexts_.InitLang(languageDatabasePath, languageName);
}

CalOptionsLogic::CalOptionsLogic(SetUpRun run, common::DialogService& dialogs, common::Clock& clock,
                                 CalOptionsHooks& hooks)
    : run_(run), dialogs_(dialogs), clock_(clock), hooks_(hooks) {}

// Calls a routine of another screen; its failure does not stop the screen.
template <typename R, typename... P, typename... A>
R CalOptionsLogic::call(R (CalOptionsHooks::*routine)(P...), A&&... args) const {
    // A void routine has no result to keep, so it needs a branch of its own; declaring an R
    // variable for it would not compile.
    if constexpr (std::is_void_v<R>) {
        common::guard(u"Calibration options: call", [&] { (hooks_.*routine)(std::forward<A>(args)...); });
    } else {
        // This value is what the caller gets when the routine fails: an empty memo, sections of
        // -1, counts of zero or LookupOutcome::Found. Callers must therefore treat a default
        // result as a normal answer.
        R result{};
        common::guard(u"Calibration options: call",
                      [&] { result = (hooks_.*routine)(std::forward<A>(args)...); });
        return result;
    }
}

// The order of the hooks matters: the procedure is opened before its information is loaded, and
// prepared before its sections are read. The view starts with every choice enabled, and the steps
// below take choices away or preselect one.
CalOptionsView CalOptionsLogic::Load() {
    CalOptionsView view;
    view.asFoundCaption = calOpt1Texts_.asFound;
    call(&CalOptionsHooks::OpenProcedure);
    call(&CalOptionsHooks::LoadProcedureInstrumentInfo);
    call(&CalOptionsHooks::LoadInstrumentStatus);
    const QString memo = call(&CalOptionsHooks::LastCustMemo);
    // A memo of blanks counts as no memo, so the comments stay hidden; otherwise the memo is shown
    // untrimmed.
    if (!memo.trimmed().isEmpty()) {
        view.customerCommentsShown = true;
        view.customerComments = memo;
    }
    call(&CalOptionsHooks::PrepareProcedure);
    // Must follow PrepareProcedure, which finds the sections. If this hook fails, the default of
    // -1 everywhere switches off all four choices.
    const PreparedSections sections = call(&CalOptionsHooks::preparedSections);
    view.adjustmentEnabled = sections.adjustmentStart != -1;
    view.mainsEnabled = sections.mainsStart != -1;
    // As Found and After Adjustment both depend on this one section, so they are disabled
    // together.
    if (sections.asFoundEnd == -1)
        view.asFoundEnabled = view.afterAdjustmentEnabled = false;
    // Status "I" means that As Found is already done: it is disabled and After Adjustment becomes
    // the choice, without regard to OptAutoCalOption. For other statuses, option 1 or 2 preselects
    // its pass only if that pass is enabled.
    if (run_.Setup.Unit.InstStatusCode != QLatin1String("I")) {
        if (run_.Program.Options.OptAutoCalOption == 1 && view.asFoundEnabled)
            view.asFoundSelected = true;
        else if (run_.Program.Options.OptAutoCalOption == 2 && view.afterAdjustmentEnabled)
            view.afterAdjustmentSelected = true;
    } else {
        view.asFoundEnabled = false;
        view.asFoundCaption = QStringLiteral("As Found [Already Completed : Status = I]");
        view.afterAdjustmentSelected = true;
    }
    // The identity is passed by reference, so it can be cleared only after the call. Clearing it
    // makes the recovery a single attempt, also when the hook fails, since the guard returns
    // normally.
    if (!run_.Setup.Unit.RecoverInstId.isEmpty()) {
        call(&CalOptionsHooks::LoadRecoveryFile, run_.Setup.Unit.RecoverInstId);
        run_.Setup.Unit.RecoverInstId.clear();
    }
    return view;
}

// A refused code shows the message and leaves the screen open with no hook run but the beep. An
// accepted one positions the run and then either loads the current test or opens the
// existing-results screen.
CalOptionsLogic::Outcome CalOptionsLogic::Next(const CalOptionInputs& inputs) {
    run_.Setup.CalSection = CalSectionCode(inputs);
    const int code = run_.Setup.CalSection;
    if (!CalSectionAccepted(code)) {
        call(&CalOptionsHooks::Beep);
        dialogs_.show(calOpt1Texts_.caption, calOpt1Texts_.optionMsg, common::MsgIcon::Information);
        return Outcome::Stays;
    }
    Outcome outcome = Outcome::Closed;
    // Together with the exclusion below, this leaves 1, 4, 6, 10, 11, 14 and 16, which start at
    // once. The other accepted codes, 2, 3, 5, 12, 13 and 15, include After Adjustment or
    // Adjustment without As Found, so earlier results may matter to them. For example, After
    // Adjustment with Mains is 12: it passes the test for 10 and above, and is taken out again
    // below.
    const bool startsWithAsFoundOrMains = code == 1 || code == 4 || code == 6 || code >= 10;
    if (startsWithAsFoundOrMains && !(code == 12 || code == 13 || code == 15)) {
        call(&CalOptionsHooks::PositionRunStart);
        call(&CalOptionsHooks::LoadCurrentTest);
    } else {
        call(&CalOptionsHooks::PositionRunStart);
        // Stored results are looked for only when RunKind is 1. As Found counts are tested first:
        // 5 and 0 open the existing-results screen, 0 and 3 prepare and position the procedure
        // afresh, and 0 and 0 go straight to the current test. A recall that fails reads as 0 and
        // 0.
        if (run_.Setup.RunKind == 1) {
            const RecallCounts counts = call(&CalOptionsHooks::RecallResults);
            if (counts.asFound > 0) {
                // The current test is not loaded on this path; ReloadNext does that once the user
                // has chosen.
                call(&CalOptionsHooks::ShowReLoadForm);
                outcome = Outcome::ReLoadOpened;
            } else if (counts.afterAdjustment > 0) {
                call(&CalOptionsHooks::PrepareProcedure);
                call(&CalOptionsHooks::PositionRunStart);
                call(&CalOptionsHooks::LoadCurrentTest);
            } else {
                call(&CalOptionsHooks::LoadCurrentTest);
            }
        } else {
            call(&CalOptionsHooks::LoadCurrentTest);
        }
    }
    // This also happens when the existing-results screen opens, which is why ReloadCancel has to
    // set "EXITCAL" again.
    call(&CalOptionsHooks::SetMenuState, QStringLiteral("ENTERCAL"));
    RecordStartTime();
    return outcome;
}

void CalOptionsLogic::Back() {
    call(&CalOptionsHooks::SetMenuState, QStringLiteral("EXITCAL"));
    call(&CalOptionsHooks::ShowProcedureList);
    RecordStartTime();
}

void CalOptionsLogic::Cancel() {
    call(&CalOptionsHooks::ShowMainWindow);
    RecordStartTime();
}

void CalOptionsLogic::RecordStartTime() {
    // Seconds since midnight with the milliseconds as a fraction: 08:30:00.500 is stored as
    // 30600.5. The value carries no date and begins again at 0 at midnight.
    run_.Setup.RunStartTime = clock_.now().time().msecsSinceStartOfDay() / 1000.0;
}

// The three flags are the screen's state, read and changed in place. The new certificate is tested
// first, so it wins if both choices are set, and with neither set the screen stays open.
CalOptionsLogic::Outcome CalOptionsLogic::ReloadNext(bool& newCertificate, bool& append,
                                                     bool& appendEnabled) {
    if (newCertificate) {
        // The confirmation is asked only while appending is still possible. After a refused append
        // there is no other choice left to weigh, so the new certificate starts without a
        // question.
        if (appendEnabled) {
            if (!dialogs_.askYesNo(reLoadTexts_.startNewCertificateTitle,
                                   reLoadTexts_.startNewCertificateText(), common::MsgIcon::Information))
                return Outcome::Stays;
        }
        call(&CalOptionsHooks::PrepareProcedure);
        call(&CalOptionsHooks::PositionRunStart);
        call(&CalOptionsHooks::LoadCurrentTest);
        return Outcome::Closed;
    }
    if (!append)
        return Outcome::Stays;

    // A lookup that fails (reported by the guard) reads as found: the unit stays as it was.
    static_assert(LookupOutcome{} == LookupOutcome::Found);
    // When no certificate is stored, the flags are left alone, so the user can still change to a
    // new certificate.
    if (call(&CalOptionsHooks::LoadInstrumentDetails) == LookupOutcome::NotFound) {
        dialogs_.show(reLoadTexts_.noCertificatesStoredTitle, reLoadTexts_.noCertificatesStoredMsg,
                      common::MsgIcon::Information);
        return Outcome::Stays;
    }
    const RecallCounts counts = call(&CalOptionsHooks::RecallResults);
    // Appending needs results that fit the procedure and no After Adjustment reading yet. With no
    // mismatch, a count of 0 appends, while a count of 4 leads to the message that such results
    // exist.
    if (!counts.mismatch && counts.afterAdjustment == 0) {
        call(&CalOptionsHooks::LoadCurrentTest);
        // Set only once the append is accepted. Next looks for stored results at RunKind 1 alone,
        // so from here on it would load the current test directly.
        run_.Setup.RunKind = 2;
        return Outcome::Closed;
    }
    if (!counts.mismatch) {
        dialogs_.show(reLoadTexts_.resultsAlreadyExistTitle,
                      reLoadTexts_.resultsAlreadyExistText(run_.Setup.Unit.CurCertNo),
                      common::MsgIcon::Information);
    } else {
        // The recall did not fit the procedure, so the procedure is prepared again before the user
        // is told.
        call(&CalOptionsHooks::PrepareProcedure);
        dialogs_.show(reLoadTexts_.unableToStartTitle, reLoadTexts_.unableToStartText(),
                      common::MsgIcon::Information);
    }
    // Both refusals end here. The caller must carry these values back to its options, so that the
    // next press takes the new-certificate branch above.
    appendEnabled = false;
    append = false;
    newCertificate = true;
    return Outcome::Stays;
}

void CalOptionsLogic::ReloadCancel() {
    call(&CalOptionsHooks::CloseProcedure);
    call(&CalOptionsHooks::ShowMainWindow);
    call(&CalOptionsHooks::SetMenuState, QStringLiteral("EXITCAL"));
}

} // namespace runval
