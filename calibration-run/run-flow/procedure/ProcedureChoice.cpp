/*
 * Carries a choice in the procedure list through to the next step of the run, and holds the list's
 * texts and search prompts. ProcedureChoice::choose takes the procedure number from the selected
 * line, asks about a mismatch of calibration kind, opens the procedure through ProcedureLoader,
 * checks its model and then hands over to one of the owner's hooks. The run's shared setup carries
 * the result: choose writes ProcName, and the loader fills ProcDb from it. SelProcTexts supplies
 * the wording, in English unless a language table was loaded.
 */
#include "calibration-run/run-flow/procedure/ProcedureChoice.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"

#include <vector>

#include "calibration-run/context/ProcedureModel.h"
#include "calibration-run/context/ProgramInfo.h"
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"
#include "calibration-run/run-flow/procedure/ProcedureSearch.h"
#include "calibration-run/run-flow/start/CertificateTypes.h"
#include "common/lang/LanguageTable.h"

namespace runval {

SelProcTexts::SelProcTexts() : typeNames(certificateTypeNames()) {}

// Starts again from the English defaults, so a second call with another language keeps nothing of
// the first. If the table does not load, the texts stay English and `english` stays true.
void SelProcTexts::InitLang(const QString& languageDatabasePath, const QString& languageName) {
    *this = SelProcTexts();
    const auto lang =
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("RVScreen 9"));
    if (!lang.loaded())
        return;
    english = false;
    lang.apply({{&cancel, "Cancel"},
                {&search, "SEARCH"},
                {&viewTech, "View Technical File"},
                {&back, "back"},
                {&next, "Next"},
                {&procedureCaption, "Procedure List"},
                {&instrumentCaption, "Instrument List"},
                {&close, "Close"},
                {&instrumentRepairCaption, "Instrument Repair List"},
                {&jobHeading, "Job Number"},
                {&selectInstrumentMsg, "SelectInstrumentMsg"},
                {&selectInstrumentTitle, "SelectInstrumentMsgTitle"},
                {&selectProcedureMsg, "SelectProcedureMsg"},
                {&selectProcedureTitle, "SelectProcedureMsgTitle"},
                {&noCertNumMsg1, "NoCertNumMsg1"},
                {&noCertNumMsg2, "NoCertNumMsg2"},
                {&noCertNumTitle, "NoCertNumMsgTitle"},
                {&unableToDetermineMsg, "UnableToDetermineMsg"},
                {&unableToDetermineTitle, "UnableToDetermineMsgTitle"},
                {&standardCalMsg, "StandardCalMsg"},
                {&accreditedCalMsg, "AccreditedCalMsg"},
                {&procedureWarningTitle, "ProcedureWarningTitle"},
                {&calWarning, "CalWarning"},
                {&proceed, "Proceed"},
                {&certificateNumber, "Certificate Number"}});
    // The translated headings stand one blank in, as the English ones do.
    const auto heading = [&lang](QString& text, const char* key) {
        if (const auto v = lang.value(QString::fromLatin1(key)))
            text = QLatin1Char(' ') + *v;
    };
    // Both key arrays must keep the column order of the heading arrays, since one index serves all
    // four.
    const char* const procKeys[] = {"Number", "MANUFACTURER", "Model", "Description", "VERSION"};
    const char* const instKeys[] = {"System ID", "MANUFACTURER", "Model", "Serial Number", "Current Job"};
    for (size_t i = 0; i < procedureHeadings.size(); ++i) {
        heading(procedureHeadings[i], procKeys[i]);
        heading(instrumentHeadings[i], instKeys[i]);
    }
    // The English name is itself the key of its translation, so rewording a type name in
    // certificateTypeNames also changes what is looked up here.
    for (QString& name : typeNames)
        name = lang.text(name, name);
    // These four stay empty when the table has no text for them, which tells the code using them
    // to build the English sentence instead.
    noProcNumMsg1 = lang.value(QStringLiteral("NoProcNumMsg1"));
    noProcNumMsg2 = lang.value(QStringLiteral("NoProcNumMsg2"));
    instrumentNotFound = lang.value(QStringLiteral("InstrumentNotFound"));
    instrumentNotFoundTitle = lang.value(QStringLiteral("InstrumentNotFoundTitle"));
}

bool SelProcTexts::listsInstruments(const QString& entryMode, bool addAfterAdjMode) {
    // After Adjustment mode outranks the entry mode: even "ResumeCal" then lists procedures.
    if (addAfterAdjMode)
        return false;
    for (const char* mode : {"InstSearch", "SerialSearch", "RepairSearch", "ResumeCal"})
        if (entryMode == QLatin1String(mode))
            return true;
    return false;
}

QString SelProcTexts::kindWarning(const QString& certificateType, const QString& version) const {
    // procedureKindWarning decides whether there is a mismatch; its own text is not used, only
    // whether it is empty. The sentence shown comes from the translatable fields.
    if (procedureKindWarning(certificateType, version).isEmpty())
        return {};
    return certificateType == QLatin1String("A") ? standardCalMsg : accreditedCalMsg;
}

QString SelProcTexts::kindQuestion(const QString& sentence) const {
    const QChar cr = QLatin1Char('\r');
    return calWarning + cr + QString(50, QLatin1Char('-')) + cr + cr + sentence + cr + cr + proceed;
}

QString SelProcTexts::noProcNumCaption(const QString& instId) const {
    // Both halves are needed. With only one translated, the whole caption falls back to English
    // rather than mixing two languages.
    if (noProcNumMsg1 && noProcNumMsg2)
        return *noProcNumMsg1 + QLatin1Char(' ') + instId + QLatin1Char(' ') + *noProcNumMsg2;
    return QStringLiteral("Instrument '") + instId +
           QStringLiteral("' found - no procedure number stored, please select a procedure");
}

// Without hooks, `hooks_` refers to the object's own `noHooks_`, so calls need no null test. The
// default checkStandards returns true, so a calibration chosen without hooks ends as RunStopped.
ProcedureChoice::ProcedureChoice(SetUpRun ctx, common::DialogService& dialogs, ProcedureLoader& loader,
                                 ProcedureChoiceHooks* hooks)
    : ctx_(ctx), dialogs_(dialogs), loader_(loader), hooks_(hooks ? *hooks : noHooks_) {}

// The order matters: both questions about the line come before the setup is touched, the procedure
// must be open before its model can be checked, and the model must be settled before any hook goes
// on with the run.
ChoiceOutcome ProcedureChoice::choose(const QString& selectedLine) {
    const QString number = ProcedureSearch::lineProcedureNumber(selectedLine);
    if (number.isEmpty()) {
        dialogs_.show(texts_.selectProcedureTitle, texts_.selectProcedureMsg, common::MsgIcon::Exclamation);
        return ChoiceOutcome::NotSelected;
    }
    const QString sentence =
        texts_.kindWarning(ctx_.Setup.CertificateType, ProcedureSearch::lineVersion(selectedLine));
    // With warnings switched off, a mismatch of kind goes through without a question.
    if (!sentence.isEmpty() && ctx_.Program.Options.OptShowWarnings == 1) {
        if (!dialogs_.askYesNo(texts_.procedureWarningTitle, texts_.kindQuestion(sentence),
                               common::MsgIcon::Information))
            return ChoiceOutcome::Declined;
    }
    // Kept before ProcName is overwritten, because the model check below also needs the procedure
    // the unit had until now.
    const QString unitsProcedure = ctx_.Setup.ProcName;
    ctx_.Setup.ProcName = QStringLiteral("PROC") + number;
    const auto stop = [this] {
        hooks_.exitCalibration();
        return ChoiceOutcome::RunStopped;
    };
    // OpenProcedure shows its own box on failure, so nothing more is reported here.
    if (!loader_.OpenProcedure())
        return stop();
    // A procedure made for another model than the unit's (the unit's stored number may name
    // a procedure made after its own was deleted) is used only once the engineer says so.
    const bool recalling = hooks_.recallingCertificate();
    // Recall is tested before After Adjustment, here and in the branches below; the two orders
    // must agree, or the model check would be told a different use from the one that follows.
    const ProcedureUse use = recalling                    ? ProcedureUse::Recall
                             : ctx_.Setup.AddAfterAdjMode ? ProcedureUse::AddResults
                                                          : ProcedureUse::Calibrate;
    const ModelCheck check = checkProcedureModel(ctx_.Setup, dialogs_, use, unitsProcedure);
    if (check.choice == AnotherModelChoice::Stop)
        return ChoiceOutcome::Declined;
    if (check.choice == AnotherModelChoice::SearchByModel) {
        hooks_.searchByModel(check.unitModel);
        return ChoiceOutcome::SearchedByModel;
    }
    // Recall and After Adjustment return before checkStandards, so this method runs the standards
    // check for a new calibration only.
    if (recalling) {
        hooks_.recallCertificate();
        return ChoiceOutcome::Recalled;
    }
    if (ctx_.Setup.AddAfterAdjMode) {
        hooks_.continueAfterAdjustment();
        return ChoiceOutcome::AfterAdjustment;
    }
    if (hooks_.checkStandards())
        return stop();
    // In the other entry modes the options screen comes next; only "ProcSearch", where the
    // procedure is chosen before the unit, goes on to the entry screen.
    if (ctx_.Setup.EntryMode != QLatin1String("ProcSearch")) {
        hooks_.showCalOptions();
        return ChoiceOutcome::CalOptions;
    }
    hooks_.assignAutoSystemId();
    // Opened again after the hook: OpenProcedure loads whatever ProcName holds by then, and
    // LoadProcedureInstrumentInfo below reads the resulting ProcDb.
    if (!loader_.OpenProcedure())
        return stop();
    loader_.LoadProcedureInstrumentInfo();
    ctx_.Setup.EntryFormState = 0;
    return ChoiceOutcome::EntryScreen;
}

void ProcedureChoice::InitLang(const QString& languageDatabasePath, const QString& languageName) {
    texts_.InitLang(languageDatabasePath, languageName);
}

const ProcedurePrompt& procedurePrompt(int fieldCode) {
    // Static, so the reference returned stays valid after the call. An unknown field code gets the
    // first entry, the manufacturer prompt.
    static const std::vector<ProcedurePrompt> prompts = {
        {ProcSearchManufacturer, QStringLiteral("Please enter a manufacturer name :"),
         QStringLiteral("Open Procedure By Manufacturer"),
         QStringLiteral(" procedures found for manufacturer '")},
        {ProcSearchDescription, QStringLiteral("Please enter an instrument description :"),
         QStringLiteral("Open Procedure By Instrument Description"),
         QStringLiteral(" procedures found for instrument description '")},
        {ProcSearchModel, QStringLiteral("Please enter a model number :"),
         QStringLiteral("Open procedure by model number"), QStringLiteral(" procedures found for model '")},
    };
    for (const auto& p : prompts)
        if (p.fieldCode == fieldCode)
            return p;
    return prompts.front();
}

bool PromptProcSearch(int fieldCode, common::DialogService& dialogs, const QString& typeText,
                      const std::function<int(int, const QString&)>& search) {
    const ProcedurePrompt& p = procedurePrompt(fieldCode);
    const auto answer = dialogs.input(common::InputRequest{p.title, p.prompt, QString(), false});
    if (!answer || answer->isEmpty())
        return false;
    // The code of the prompt found is passed on, not the caller's, so the search always matches
    // the question that was asked. An empty `search` counts as nothing found.
    const int found = search ? search(p.fieldCode, *answer) : 0;
    // With `typeText` "STANDARD" and the answer "M100" to the model prompt, the box reads: No
    // STANDARD procedures found for model 'M100'.
    if (found == 0)
        dialogs.show(programinfo::RunvalName(),
                     QStringLiteral("No ") + typeText + p.notFound + *answer + QStringLiteral("'."),
                     common::MsgIcon::Information);
    // True means that a search was asked for, even when it found nothing.
    return true;
}

} // namespace runval
