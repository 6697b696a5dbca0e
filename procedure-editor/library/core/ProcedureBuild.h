#pragma once
// A whole procedure written in one go, as the builder wizards and the import of older
// procedures write theirs: either a new procedure (number, database, header row and tests,
// registry row) or tests appended to an existing one. Each build is all or nothing: the rows
// go into the procedure in one transaction, a new procedure is registered last, still under
// its allocation's claim, and a build that fails before its registration removes the new
// file, so that neither a half procedure nor a registry row without its procedure is left.
// A new procedure's file waits under a hidden name until its registry row is written
// (PendingFiles.h), so that a build killed at any instant leaves nothing that the next start
// or writer does not remove or name.
// Nothing here shows a box: the caller shows the reason returned.

#include "common/repositories/Records.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace stenrow {

// The steps of a build, in order. New: Allocate, Create, Write, Register. Append: Claim,
// Write.
enum class BuildStep { Allocate, Create, Write, Register, Claim };

// What the caller shows while the build runs: the step about to start (its status text) and
// each test row once it is written (written of total, from 1).
struct BuildProgress {
    std::function<void(BuildStep)> step;
    std::function<void(int written, int total)> testWritten;
};

struct BuildOptions {
    BuildProgress progress;
    // Tests only: false makes that step fail as a database error would.
    std::function<bool(BuildStep)> faultHook;
};

// The registry row of a new procedure beside its header: the description (which may differ
// from the header's, as a translated header keeps an English registry entry), the stock code
// (Null when not given) and IDNUMBER (empty unless an imported procedure brings its own).
// The model, manufacturer and version are the header's.
struct RegistryEntry {
    QString description;
    std::optional<QString> stockCode;
    QString idNumber;
};

struct NewProcedure {
    common::repositories::InstrumentInformation header;
    RegistryEntry registry;
    // TEST_NUMBER as given; a test without one is numbered by its position (from 1).
    std::vector<common::repositories::TestInformation> tests;
};

struct BuildResult {
    bool ok = false;
    QString procName;          // "proc12": the new procedure, or the append target
    int number = 0;            // its number
    int firstTestNumber = 0;   // TEST_NUMBER of the first test written
    BuildStep failedStep{};    // when !ok
    QString reason;            // when !ok: the text for the box
    bool claimRefused = false; // an append refused: another window holds the target, or its folder
                               // cannot be written
    QStringList statusTexts;   // the allocation's status-line texts
    QString setAsideTo;        // an unregistered file on the new number renamed aside
    QString notice;            // when ok: a box the caller shows (the new file still waits under
                               // its hidden name, which the next start or writer gives it)
    explicit operator bool() const { return ok; }
};

// Builds a new procedure in ctx.ProcPath(). The allocation runs with ctx.CurrentMode's word.
BuildResult BuildNewProcedure(StenrowContext& ctx, const NewProcedure& procedure,
                              const BuildOptions& options = {});

// Appends `tests` to the procedure `procName` ("proc12"), numbered on from its last test (0
// when it has none), under the procedure's claim: refused, naming the procedure, while a
// window here or elsewhere has it open. The given TEST_NUMBERs are not used.
BuildResult AppendToProcedure(StenrowContext& ctx, const QString& procName,
                              const std::vector<common::repositories::TestInformation>& tests,
                              const BuildOptions& options = {});

} // namespace stenrow
