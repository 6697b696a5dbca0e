#pragma once
// Procedure packages: one compressed copy of a procedure database (".MD_", or ".WD_" for a
// web procedure) and, beside it, a folder of the package's name holding the procedure's
// prompt files. Exports, web exports and the archive before editing write them; the import
// makes each package a new procedure with the next free number.
//
// The compressed format is that of the COMPRESS and EXPAND programs (the "SZDD" header, the
// expanded length in it), made and read by `mscompress` and `msexpand`. Both run on a copy
// in a private temporary folder (they take only a file name and write beside it), and their
// output is checked, not their exit status alone: `msexpand` ends with 0 on a truncated or
// foreign file. A package is written into its folder in one step, so a failed export leaves
// no half package; an import puts the database in place before the registry row names it.

#include "common/services/ProcessService.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/ProcedureFiles.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace stenrow {

inline constexpr QLatin1String kCompressProgram{"mscompress"};
inline constexpr QLatin1String kExpandProgram{"msexpand"};

// ".MD_" for the modes SAVE and ARCHIVE (and LOAD), ".WD_" for GENWEB (and WEBLOAD).
QString packageExtension(Mode mode);

// The package name of a procedure: manufacturer + " " + description + " " + model + " [" +
// version + "]", before it is made safe.
QString packageNameOf(const QString& manufacturer, const QString& description, const QString& model,
                      const QString& version);
// A package name made safe for a file name: "\ / : * ? " < > |" become "_", blanks around it
// go. Nullopt when nothing usable remains (empty, only dots, characters no name may hold).
std::optional<QString> safePackageName(const QString& name);

// The expanded length an SZDD header gives; nullopt when `head` does not start with one.
std::optional<quint32> szddExpandedLength(const QByteArray& head);

// What a compression or expansion did: ok, or why not.
struct CodecResult {
    bool ok = false;
    QString message;
};
// Compresses the database `database` (a consistent copy of it, taken as other programs may be
// writing it) and returns the package bytes in `packed`.
CodecResult CompressDatabase(common::ProcessService& processes, const QString& database, QByteArray& packed);
// ExpandFile: expands the package `packagePath` into the file `target` (which must not exist),
// which is then a procedure database with both its tables; nothing is left at `target` on a
// failure (truncated, not compressed, not a procedure database of this suite).
CodecResult ExpandFile(common::ProcessService& processes, const QString& packagePath, const QString& target);

// What SaveProcedure did.
struct PackageOutcome {
    bool ok = false;
    QString packageName;  // the name written, with its suffix ("-1" ...) when the name was taken
    QString packagePath;  // the package file
    QString promptFolder; // the folder of prompt files beside it
    QString title;        // of the box that shows `message`
    QString message;      // why it failed
    QStringList statusTexts;
};

// SaveProcedure: writes the package of the procedure `procName` ("proc12") into `targetFolder`
// in `mode` (SAVE, GENWEB or ARCHIVE) under `packageName` made safe, or the first free
// "<name>-1", "<name>-2" ..., with the files of the prompt folder of `model`. Takes the
// procedure's claim unless the caller holds it (`heldClaim`: the header editor archiving the
// procedure it has open); a procedure claimed elsewhere is refused. No box: the caller shows
// `message` under `title` (ARCHIVE: "Procedure Archive").
PackageOutcome SaveProcedure(StenrowContext& context, CreateView& view, const QString& procName,
                             const QString& packageName, const QString& model, const QString& targetFolder,
                             Mode mode, const ProcedureClaim* heldClaim = nullptr);

// What MarkWebExport did.
struct WebMark {
    bool ok = false;
    bool changed = false; // the version held a capital "A", now "W"
    QString version;      // the version as it now reads
    QString message;      // why it failed
};
// MarkWebExport: the first capital "A" of the procedure's VERSION_NUMBER becomes "W", in the
// procedure and in its registry row; a version without one is left as it is.
WebMark MarkWebExport(StenrowContext& context, int procedureNumber);

// What LoadProcedures did.
struct ImportReport {
    std::vector<int> numbers; // the procedures made, in package order
    QStringList refused;      // packages not imported, each with why
    bool stopped = false;     // cancelled, or the registry full: the rest not tried
};
// LoadProcedures: imports the packages `packageFiles` (names in `sourceFolder`), each as a new
// procedure with the next free number, its registry row and its prompt folder. `disks` > 1
// asks for each disk in turn; `web` is the WEBLOAD mode (texts and ".WD_"). A package that
// cannot be imported is named in a box and the import goes on with the next; a full registry
// ends the import with the allocation's box. The closing box says how it ended.
ImportReport LoadProcedures(StenrowContext& context, CreateView& view, const QString& sourceFolder,
                            const QStringList& packageFiles, int disks, bool web);

} // namespace stenrow
