#include "procedure-editor/library/core/ProcedureBuild.h"

#include "common/repositories/ProcedureRepository.h"
#include "common/schema/Creators.h"
#include "procedure-editor/library/core/PendingFiles.h"
#include "procedure-editor/library/core/ProcedureFiles.h"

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

// Removes the file of a new procedure whose build did not finish; the reason says so when the
// file stays.
void removeUnfinished(StenrowContext& ctx, const QString& path, BuildResult& result) {
    const QFileInfo file(path);
    ctx.Databases->close(file.absolutePath(), file.fileName());
    if (QFile::exists(path) && !QFile::remove(path))
        result.reason +=
            QStringLiteral(" The unfinished file %1 could not be removed; the next new procedure "
                           "sets it aside.")
                .arg(path);
}

} // namespace

BuildResult BuildNewProcedure(StenrowContext& ctx, const NewProcedure& procedure,
                              const BuildOptions& options) {
    using common::repositories::text;
    Build b(ctx, options);
    if (!b.start(BuildStep::Allocate))
        return b.result;
    // What killed writers left is taken back first.
    FinishPendingFiles(ctx.ProcPath());
    // The allocation's claim keeps the number, and the new file, to this build until it ends.
    const common::schema::Allocation allocation =
        common::schema::AllocateProcNumber(ctx.ProcPath(), modeWord(ctx.CurrentMode));
    if (!allocation.outcome.ok)
        return b.fail(allocation.outcome.unwritable
                          ? notDoneText(QStringLiteral("No new procedure was made"),
                                        *allocation.outcome.unwritable, QStringLiteral(" "))
                          : allocation.outcome.message);
    b.result.number = allocation.number;
    b.result.procName = QStringLiteral("proc%1").arg(allocation.number);
    b.result.statusTexts = allocation.statusTexts;
    b.result.setAsideTo = allocation.setAsideTo;

    if (!b.start(BuildStep::Create))
        return b.result;
    const auto created = common::schema::CreateProcedureDB(ctx.ProcPath(), allocation.number);
    if (!created.outcome.ok)
        return b.fail(created.outcome.message); // an existing file is not ours to remove
    const QString path = created.outcome.path.isEmpty() ? procedureFilePath(ctx.ProcPath(), b.result.procName)
                                                        : created.outcome.path;

    const auto unfinished = [&]() -> BuildResult& {
        removeUnfinished(ctx, path, b.result);
        return b.result;
    };
    if (!b.start(BuildStep::Write))
        return unfinished();
    const auto tests = static_cast<int>(procedure.tests.size());
    if (const auto wrote = b.procedures().writeNewProcedure(b.result.procName, procedure.header,
                                                            procedure.tests, b.written(tests));
        !wrote) {
        b.failWith(wrote.error());
        return unfinished();
    }
    b.result.firstTestNumber =
        procedure.tests.empty() ? 0 : text(procedure.tests.front().TEST_NUMBER).toInt();
    if (!procedure.tests.empty() && b.result.firstTestNumber == 0)
        b.result.firstTestNumber = 1;

    if (!b.start(BuildStep::Register))
        return unfinished();
    const auto& h = procedure.header;
    const auto registered = common::schema::RegisterProcedure(
        ctx.ProcPath(), allocation.number, text(h.MODEL_NUMBER), text(h.MANUFACTURER),
        procedure.registry.description, text(h.VERSION_NUMBER), procedure.registry.stockCode,
        procedure.registry.idNumber);
    if (!registered.ok) {
        b.fail(registered.message);
        return unfinished();
    }
    b.result.ok = true;
    return b.result;
}

BuildResult AppendToProcedure(StenrowContext& ctx, const QString& procName,
                              const std::vector<common::repositories::TestInformation>& tests,
                              const BuildOptions& options) {
    Build b(ctx, options);
    b.result.procName = procName.trimmed();
    b.result.number = b.result.procName.mid(4).toInt();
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
