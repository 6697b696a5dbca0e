#include "procedure-editor/library/core/ProcedureBuild.h"

#include "common/files/FileLayer.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/schema/Creators.h"
#include "common/text/NumberReading.h"
#include "procedure-editor/library/core/LibraryFaults.h"
#include "procedure-editor/library/core/PendingFiles.h"
#include "procedure-editor/library/core/ProcedureFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace stenrow {

using common::repositories::ProcedureRepository;

namespace {

class Build {
public:
    Build(StenrowContext& ctx, const BuildOptions& options) : ctx_(ctx), options_(options) {}

    // Announces `step` and runs its fault hook; false when the hook fails it (the result
    // then holds the reason).
    bool start(BuildStep step) {
        current_ = step;
        if (options_.progress.step)
            options_.progress.step(step);
        if (options_.faultHook && !options_.faultHook(step)) {
            fail(QStringLiteral("A database error stopped the build."));
            return false;
        }
        return true;
    }
    BuildResult& fail(const QString& reason) {
        result.ok = false;
        result.failedStep = current_;
        result.reason = reason;
        return result;
    }
    BuildResult& failWith(const common::repositories::Error& error) {
        if (error.kind == common::repositories::Failure::Refused && !error.field.isEmpty())
            return fail(
                QStringLiteral("The value of %1 does not fit its field: %2").arg(error.field, error.message));
        return fail(error.message);
    }
    std::function<void(int)> written(int total) const {
        if (!options_.progress.testWritten)
            return {};
        return [this, total](int n) { options_.progress.testWritten(n, total); };
    }
    ProcedureRepository procedures() const {
        return ProcedureRepository(*ctx_.Databases, ctx_.ProcPath(), common::db::Database::Mode::ReadWrite);
    }

    BuildResult result;
    StenrowContext& ctx_;

private:
    const BuildOptions& options_;
    BuildStep current_ = BuildStep::Allocate;
};

// Removes the file of a new procedure whose build did not finish, still under its hidden name
// (with the journal a failed write may have left beside it); the reason says so when it stays.
void removeUnfinished(const QString& path, BuildResult& result) {
    const QString journal = path + QStringLiteral("-journal");
    QFile::remove(journal);
    if (QFile::exists(path) && !QFile::remove(path))
        result.reason +=
            QStringLiteral(" The unfinished file %1 could not be removed; Stenrow removes it %2.")
                .arg(QDir::toNativeSeparators(path), whenPendingFilesGo());
}

// A hidden name beside `named` that nothing holds: the new procedure's file until its row is
// written.
QString placingPath(const QString& named) {
    const QFileInfo info(named);
    QString path;
    do
        path = common::files::join(info.absolutePath(), pendingName(info.fileName(), PendingKind::Placing));
    while (QFileInfo::exists(path));
    return path;
}

} // namespace

BuildResult BuildNewProcedure(StenrowContext& ctx, const NewProcedure& procedure,
                              const BuildOptions& options) {
    using common::repositories::text;
    Build b(ctx, options);
    if (!b.start(BuildStep::Allocate))
        return b.result;
    // What killed writers left is taken back first; the pass's listing of the folder is the one
    // the allocation uses.
    PendingFinish pending = FinishPendingFiles(ctx.ProcPath());
    // The allocation's claim keeps the number, and the new file, to this build until it ends.
    const common::schema::Allocation allocation = common::schema::AllocateProcNumber(
        ctx.ProcPath(), modeWord(ctx.CurrentMode), pending.procedures ? &*pending.procedures : nullptr);
    if (!allocation.outcome.ok)
        return b.fail(allocation.outcome.unwritable
                          ? notDoneText(QStringLiteral("No new procedure was made"),
                                        *allocation.outcome.unwritable, QStringLiteral(" "))
                          : allocation.outcome.message);
    b.result.number = allocation.number;
    b.result.procName = QStringLiteral("proc%1").arg(allocation.number);
    b.result.statusTexts = allocation.statusTexts;
    b.result.setAsideTo = allocation.setAsideTo;

    // The new file is made, written and registered under a hidden name beside its own, and
    // takes its name once its registry row is written, as a copy's does (PendingFiles.h): a build
    // killed at any instant leaves no procedure file without its row, and what it left is
    // removed, or named, by the next start or writer.
    if (!b.start(BuildStep::Create))
        return b.result;
    const QString named = allocation.outcome.path;
    const QString placing = placingPath(named);
    const QString shown = QStringLiteral("procedure %1").arg(allocation.number);
    const QString folder = QFileInfo(named).absolutePath();
    const auto unfinished = [&]() -> BuildResult& {
        removeUnfinished(placing, b.result);
        return b.result;
    };
    // What a step that failed says names the procedure's file, not the hidden name it has until
    // registered; one that failed for want of room says so, and which disk.
    const auto failedStep = [&](QString reason) -> BuildResult& {
        b.fail(common::files::diskFull(folder)
                   ? common::files::diskFullMessage(folder, shown + QStringLiteral(" was not made"))
                   : reason.replace(QDir::toNativeSeparators(placing), QDir::toNativeSeparators(named))
                         .replace(placing, named));
        return unfinished();
    };
    if (const auto created = common::schema::CreateProcedureFileAt(placing, shown); !created.ok)
        return failedStep(created.message);

    if (!b.start(BuildStep::Write))
        return unfinished();
    const auto tests = static_cast<int>(procedure.tests.size());
    {
        // The new file's own connection, closed before the file takes its name.
        common::repositories::Connections own;
        if (const auto wrote = ProcedureRepository(own, ctx.ProcPath(), common::db::Database::Mode::ReadWrite)
                                   .writeNewProcedure(b.result.procName, procedure.header, procedure.tests,
                                                      b.written(tests), placing);
            !wrote) {
            const auto& error = wrote.error();
            if (error.kind == common::repositories::Failure::Refused && !error.field.isEmpty()) {
                b.failWith(error);
                return unfinished();
            }
            return failedStep(error.message);
        }
    }
    b.result.firstTestNumber =
        procedure.tests.empty()
            ? 0
            : common::text::StoredWholeNumber<int>(text(procedure.tests.front().TEST_NUMBER)).value_or(0);
    if (!procedure.tests.empty() && b.result.firstTestNumber == 0)
        b.result.firstTestNumber = 1;

    if (!b.start(BuildStep::Register))
        return unfinished();
    const auto& h = procedure.header;
    const auto registered = common::schema::RegisterProcedure(
        ctx.ProcPath(), allocation.number, text(h.MODEL_NUMBER), text(h.MANUFACTURER),
        procedure.registry.description, text(h.VERSION_NUMBER), procedure.registry.stockCode,
        procedure.registry.idNumber);
    if (!registered.ok)
        return failedStep(registered.message);
    b.result.ok = true;

    // The row is written: the file takes its name while the number's claim is still held, so
    // that no start meanwhile names it first. The new name needs no folder sync of its own: a
    // power cut that loses it leaves the hidden name beside the row, which the next start or
    // writer names.
    QString why;
    if (libraryStepFails(u"name procedure") ||
        !common::files::renameReplacing(placing, named, &why, common::files::FolderSync::LeftToCaller))
        b.result.notice =
            QStringLiteral("Procedure %1 was made, but its file could not be given its name:\n%2\n"
                           "Stenrow gives it its name %3.")
                .arg(allocation.number)
                .arg(why.isEmpty() ? QStringLiteral("the rename failed") : why, whenPendingFilesGo());
    return b.result;
}

BuildResult AppendToProcedure(StenrowContext& ctx, const QString& procName,
                              const std::vector<common::repositories::TestInformation>& tests,
                              const BuildOptions& options) {
    Build b(ctx, options);
    b.result.procName = procName.trimmed();
    b.result.number = common::text::StoredWholeNumber<int>(b.result.procName.mid(4)).value_or(0);
    if (!b.start(BuildStep::Claim))
        return b.result;
    FinishPendingFiles(ctx.ProcPath());
    const auto claim = ProcedureClaim::tryTake(ctx.ProcPath(), b.result.procName);
    if (!claim) {
        b.result.claimRefused = true;
        return b.fail(claimRefusalText(
            claim.refusal(),
            QStringLiteral("Procedure %1 is open in another window or on another workstation, so no "
                           "tests were appended. Try again when it has been closed there.")
                .arg(b.result.procName.toUpper()),
            QStringLiteral("No tests were appended to procedure %1").arg(b.result.procName.toUpper())));
    }
    if (!b.start(BuildStep::Write))
        return b.result;
    const auto first =
        b.procedures().appendTests(b.result.procName, tests, b.written(static_cast<int>(tests.size())));
    if (!first)
        return b.failWith(first.error());
    b.result.firstTestNumber = *first;
    b.result.ok = true;
    return b.result;
}

} // namespace stenrow
