/*
 * Converts one slot chosen from the legacy list into a new procedure. The mode gives the kind, the
 * header file is looked up, the slot is read and its notices are shown, and only then is the build
 * started. Reading and build failures end in the same box and a Cancelled outcome. During the
 * build the progress callback changes the mode and status text in the shared context and view, and
 * both are reset afterwards.
 */
#include "procedure-editor/legacy-import/core/LegacyImport.h"

#include "common/services/ErrorPolicy.h"

namespace stenrow::legacy {

// Of the registry values only the description and ID number are passed on; the notices stay
// behind, as ConvertLegacySlot shows them itself.
NewProcedure newProcedureOf(const LegacyProcedure& converted) {
    NewProcedure out;
    out.header = converted.header;
    out.registry.description = converted.registry.description;
    out.registry.idNumber = converted.registry.idNumber;
    out.tests = converted.tests;
    return out;
}

OperationOutcome ConvertLegacySlot(StenrowContext& ctx, CreateView& view, Mode mode, const LegacyDataSet& set,
                                   const ConversionOptions& options) {
    const std::optional<Kind> kind = kindOfMode(mode);
    if (!kind)
        return OperationOutcome::failed(QStringLiteral("%1 is no legacy conversion.").arg(modeWord(mode)));
    const KindInfo& about = info(*kind);
    const int k = set.position.file;
    const int i = set.position.set;
    // mid(7) drops the number column that starts a list line: a blank, four characters for the
    // number, the bar and a blank. The number is already given in front.
    const QString dataSet = QStringLiteral("Data set %1 (file %2, slot %3): %4")
                                .arg(set.line.number)
                                .arg(k)
                                .arg(i)
                                .arg(set.text.mid(7).simplified());
    const auto unrecoverable = [&](const QString& why) {
        const Notice box =
            unrecoverableError(dataSet + (why.isEmpty() ? QString() : QStringLiteral("\r") + why));
        ctx.dialogs->show(box.title, box.text, box.icon);
        return OperationOutcome::cancelled();
    };

    const Folder folder(ctx.LegacyFolder);
    const common::files::Lookup header = folder.lookup(*about.header, k);
    // Folder::read gives blanks for a missing file, so without this test a vanished header would
    // be taken for a blank one.
    if (header.presence != common::files::Presence::Found)
        return unrecoverable(QStringLiteral("'%1' cannot be found in '%2'.")
                                 .arg(Folder::fileName(*about.header, k), ctx.LegacyFolder));
    LegacyProcedure converted;
    QString readError;
    if (!common::guard(
            u"Legacy conversion: reading",
            [&] { converted = ReadLegacyProcedure(*kind, folder, k, i, set.position.firstRecord); },
            [&](const common::CaughtError& error) { readError = error.text(); }))
        return unrecoverable(readError);
    for (const Notice& notice : converted.notices)
        ctx.dialogs->show(notice.title, notice.text, notice.icon);

    BuildOptions build;
    build.faultHook = options.faultHook;
    build.progress.step = [&](BuildStep step) {
        switch (step) {
        case BuildStep::Allocate:
            // The mode stays None until a step other than Allocate or Create arrives.
            ctx.CurrentMode = Mode::None;
            view.SetStatusText(QStringLiteral("Searching for next available procedure number"));
            break;
        case BuildStep::Create:
            view.SetStatusText(QStringLiteral("Creating new procedure for procedure conversion"));
            break;
        default:
            ctx.CurrentMode = mode;
            break;
        }
    };
    const BuildResult built = BuildNewProcedure(ctx, newProcedureOf(converted), build);
    // Repeated here because a build that stops early may not reach the step that restores the
    // mode.
    ctx.CurrentMode = mode;
    view.SetStatusText(QString());
    if (!built)
        return unrecoverable(built.reason);
    if (!built.notice.isEmpty())
        ctx.dialogs->show(QString(), built.notice, common::MsgIcon::Exclamation);
    // Set only after a successful build, so a failed conversion leaves the previous procedure
    // current.
    ctx.CurrentProc = built.procName;
    if (ctx.sounds)
        ctx.sounds->beep();
    return OperationOutcome::done();
}

} // namespace stenrow::legacy
