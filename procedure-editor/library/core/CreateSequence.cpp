/*
 * Leads from a yes/no question to a new procedure: a number is allocated, then the procedure's
 * database is created under it. Each step goes through runStep, which repeats it for as long as it
 * fails and the user chooses to retry. The main menu is disabled from the start and enabled again
 * on refusal or giving up, but not on success.
 */
#include "procedure-editor/library/core/CreateSequence.h"

#include "common/helpers/SharedHelpers.h"

namespace stenrow {

namespace {

// Meant for failed outcomes only; a missing file wins over an existing one, and any other failure
// counts as an access error.
int errorNumberOf(const common::schema::Outcome& outcome) {
    if (outcome.missing)
        return kCreateFileNotFound;
    if (outcome.alreadyExists)
        return kCreateFileExists;
    return kCreateFileAccessError;
}

// Runs a step until it succeeds or the user gives it up; true when it succeeded. Skipping a
// failed step gives the sequence up too: nothing after it can work without its result.
template <typename Step> bool runStep(StenrowContext& ctx, Step&& step) {
    for (;;) {
        const common::schema::Outcome outcome = step();
        if (outcome.ok)
            return true;
        const int choice =
            common::helpers::ShowEditorFileError(*ctx.dialogs, errorNumberOf(outcome), outcome.message);
        if (choice != common::helpers::FileErrorRetry)
            return false;
    }
}

} // namespace

std::optional<common::schema::Allocation> RunCreateSequence(StenrowContext& ctx, CreateView& view,
                                                            const CreateTexts& texts) {
    view.DisableMainMenu();
    if (!ctx.dialogs->askYesNo(texts.caption, texts.question)) {
        view.EnableMainMenu();
        return std::nullopt;
    }
    // Puts back the view only; CurrentMode stays at Create if the sequence had got that far.
    const auto giveUp = [&] {
        view.SetBusy(false);
        view.SetProgress(0);
        view.SetStatusText(QString());
        view.EnableMainMenu();
        return std::nullopt;
    };
    view.SetBusy(true);
    view.SetStatusText(QStringLiteral("Searching for next available procedure"));
    // Set before the allocation, which passes this mode's word along with the path.
    ctx.CurrentMode = Mode::Create;
    common::schema::Allocation allocation;
    // Each retry overwrites the allocation, so the code below sees the result of the successful
    // try.
    if (!runStep(ctx, [&] {
            allocation = common::schema::AllocateProcNumber(ctx.ProcPath(), modeWord(ctx.CurrentMode));
            return allocation.outcome;
        }))
        return giveUp();
    for (const QString& text : allocation.statusTexts)
        view.SetStatusText(text);

    view.SetStatusText(QStringLiteral("Creating New Procedure"));
    const auto progress = [&view](int value) { view.SetProgress(value); };
    // A retry here uses the number already allocated, and CurrentProc changes only once the
    // creation has succeeded.
    if (!runStep(ctx, [&] {
            const common::schema::ProcedureCreation created =
                common::schema::CreateProcedureDB(ctx.ProcPath(), allocation.number, progress);
            if (created.outcome.ok)
                ctx.CurrentProc = created.currentProc;
            return created.outcome;
        }))
        return giveUp();
    // Unlike giving up, success leaves the menu disabled and the progress where it stands.
    view.SetBusy(false);
    view.SetStatusText(QString());
    return allocation;
}

} // namespace stenrow
