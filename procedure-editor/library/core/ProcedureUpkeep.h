#pragma once
// Keeping the procedure files in order: older procedure databases and registries brought
// up to the current layout (common/schema's field groups), procedure databases compacted,
// one procedure (the search form's hidden Update button) or every registered one (Utilities,
// Advanced, Compact & Update All Procedures, with its log "Converted Procedures.txt").
//
// Compaction never leaves a moment without the procedure: the compacted copy, made (and
// brought up to date) in memory, is written whole as "<name>.NEW" and synced, the file as it was gets the
// second name "<name>.BAK", and the copy is renamed over "<name>.MDB" in one step. A reader (Runval) opens
// the old file or the new one; a process killed at any instant leaves the ".MDB" whole, or (after a run of an
// older release that renamed it away) a ".BAK" that the next compaction puts back.

#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/ProcedureFiles.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace stenrow {

// What one upkeep step did.
struct UpkeepResult {
    bool ok = true;
    QStringList added;     // the fields an upgrade added
    QStringList errors;    // why it failed, one text per failing step (shown once each)
    int errorNumber = 0;   // the first failure's file-error number
    bool restored = false; // a compaction put the procedure back from its ".BAK" first
    QString advice;        // what to check, said once after the failures of a run (a procedures
                           // folder that cannot be written)
    bool refused = false;  // the file may not be written by this user: nothing more is tried
    bool diskFull = false; // the disk had no room for the compacted copy: nothing more is tried

    void fail(int number, const QString& text);
    QString failure() const { return errors.join(QStringLiteral("; ")); }
};

// The name of a procedure's log line and files: "PROC" + the number, for a registry's
// PROCEDURE field that holds a number 1..32767 (blanks around it allowed); nullopt otherwise.
std::optional<QString> procNameOfRegistryNumber(const QString& procedureField);

// Compacts the procedure of `claim` in `procPath`: "<name>.MDB" compacted into "<name>.NEW"
// (a stale one removed first), the old file kept as "<name>.BAK", the copy renamed over the
// ".MDB". A missing ".MDB" with a ".BAK" beside it is put back from the ".BAK" first. The
// status text shows "Compacting <name>..." and then " OK". On a failure the ".MDB" is as it
// was and no ".NEW" is left.
UpkeepResult CompactProcedure(const ProcedureClaim& claim, const QString& procPath, CreateView& view);

// The missing field groups of INSTRUMENT_INFORMATION (UpdateInstTable) and TEST_INFORMATION
// (UpdateTestTable) of the procedure file `fileName` ("proc12.mdb", any case) in `procPath`;
// a table without rows is brought up to date too. A failing group is reported
// ("Error Updating <file> - Inst Table : <number>") and the next one is tried. The caller
// holds the procedure's claim. No box: the commands below show the outcome.
UpkeepResult UpdateInstTable(const QString& procPath, const QString& fileName);
UpkeepResult UpdateTestTable(const QString& procPath, const QString& fileName);
// Adds `Stock Code` to INSTINFO of the registry in `procPath` when it lacks it.
UpkeepResult UpgradeRegistry(const QString& procPath);

// UpdateRegistrySchema: UpgradeRegistry of the context's procedures folder, its failure shown
// in the "Problem Encountered" box ("Error Updating QRef : <number>"). The search for the
// procedures that use an uncertainty statement runs it when it ends.
UpkeepResult UpdateRegistrySchema(StenrowContext& context);

// The log of the all-procedures command, in the programs folder.
inline constexpr QLatin1String kConvertedProceduresLog{"Converted Procedures.txt"};

// What the all-procedures command did.
struct CompactAllReport {
    bool ran = false;     // false: the question was not answered Yes, or the registry unreadable
    int procedures = 0;   // registry rows visited
    QStringList failures; // "PROC12 : <why>", one per procedure not compacted or updated
    QStringList registryErrors;
    QStringList folderErrors; // the procedures folder could not be synced after the swaps
    QStringList advice;       // what to check about the failures, each said once
};

// MenuForm.CompMenu_Click: the question, then for every registry row the compaction and
// upgrade of its procedure under its claim (a claimed procedure, or one whose claim cannot be
// made in a folder that cannot be written, is left unchanged and listed; what to check is said
// once), then the registry's upgrade. The procedures folder is synced once after several
// swaps, before the log records them. The log "Converted Procedures.txt" is written anew
// (atomically, as the command goes on): "<name> - Converting..." and then "<name> - OK" or
// "<name> - FAILED : <why>" per procedure. The closing box lists the failures.
CompactAllReport CompactAllProcedures(StenrowContext& context, CreateView& view);

// SELPROC.UpdateBut_Click: the procedure of the selected result line (its number; nullopt
// when no line is selected) compacted and upgraded under its claim, the outcome in a box.
UpkeepResult UpdateOneProcedure(StenrowContext& context, CreateView& view,
                                std::optional<int> procedureNumber);

} // namespace stenrow
