#pragma once
// Procedure packages: one compressed copy of a procedure database (".MD_", or ".WD_" for a
// web procedure) and, beside it, a folder of the package's name holding the procedure's
// prompt files (made only when it has some: an import takes a package without one as a
// procedure without prompt files). Exports, web exports and the archive before editing write them; the import
// makes each package a new procedure with the next free number.
//
// The compressed format is that of the COMPRESS and EXPAND programs (the "SZDD" header, the
// expanded length in it), made and read by `mscompress` and `msexpand`. Both run on a copy
// in a private work folder in the system's temporary folder (they take only a file name and
// write beside it), and their output is checked, not their exit status alone: `msexpand` ends
// with 0 on a truncated or foreign file.
//
// Nothing half done is left behind, even by a process killed part way. Every work folder is
// locked while its operation runs, and the next package operation removes those whose lock
// is free (with what their operation left elsewhere). An export is made whole in a hidden
// folder of its own in the export folder and moved into place in two renames, the prompt
// folder first and the package last, after a note of the prompt folder's name: a killed
// export leaves nothing, or the whole package with its prompt folder. An import places the
// database under a hidden name (PendingFiles.h) and gives it its name once the registry row is
// written; its prompt files are moved into the prompt folder whole.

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
    QString fullDisk; // a folder on the disk that had no room for the work: the cause of the failure
};
// Compresses the database `database` (a consistent copy of it, taken as other programs may be
// writing it) and returns the package bytes in `packed`.
CodecResult CompressDatabase(common::ProcessService& processes, const QString& database, QByteArray& packed);
// The work folders of package operations: in the system's temporary folder, in the procedures
// folder (an import's prompt files) and in an export folder.
inline constexpr QLatin1String kPackageWorkPrefix{"stenrow-package-"};
inline constexpr QLatin1String kImportWorkPrefix{".stenrow-import-"};
inline constexpr QLatin1String kExportWorkPrefix{".stenrow-export-"};
// Removes the work folders of killed package operations in the system's temporary folder and
// in the procedures folder `procPath`.
void SweepPackageWork(const QString& procPath);
// Removes what killed exports left in the export folder `folder`: their work folders (a prompt
// folder already moved out of one, whose package never followed, goes too) and the hidden
// temporary packages of earlier versions (".<name>.MD_.tmp-XXXXXX") that no writer holds.
void SweepExportFolder(const QString& folder);

// ExpandFile: expands the package `packagePath` into the file `target` (which must not exist),
// which is then a procedure database with both its tables; nothing is left at `target` on a
// failure (truncated, not compressed, not a procedure database of this suite).
CodecResult ExpandFile(common::ProcessService& processes, const QString& packagePath, const QString& target);

// What SaveProcedure did.
struct PackageOutcome {
    bool ok = false;
    QString packageName;   // the name written, with its suffix ("-1" ...) when the name was taken
    QString packagePath;   // the package file
    QString promptFolder;  // the folder of prompt files beside it; empty when none was made
    QStringList notCopied; // entries of the prompt folder left out (links, not plain files), each with why
    QString title;         // of the box that shows `message`
    QString message;       // why it failed
    QStringList statusTexts;
};

// SaveProcedure: writes the package of the procedure `procName` ("proc12") into `targetFolder`
// in `mode` (SAVE, GENWEB or ARCHIVE) under `packageName` made safe, or the first free
// "<name>-1", "<name>-2" ... whose package and folder are both free, with the plain files of
// the prompt folder of `model` (links, anything else and files whose names break the rule of
// names are left out and named in `notCopied`); the prompt folder is made only when there is
// a file to put in it. A package name or model that breaks the rule of names is refused. Takes the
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
    QStringList packages;     // the package of each
    QStringList refused;      // packages not imported, each with why
    bool stopped = false;     // cancelled, or the registry full: the rest not tried
};
// LoadProcedures: imports the packages `packageFiles` (names in `sourceFolder`), each as a new
// procedure with the next free number, its registry row and the plain files of its prompt
// folder (the procedure's prompt folder is made only when there is one to copy; a link or
// anything else that is not a plain file is named in a box and left out). `disks` > 1 asks
// for each disk in turn; `web` is the WEBLOAD mode (texts and ".WD_"). A package that cannot
// be imported is named in a box and the import goes on with the next; a full registry ends
// the import with the allocation's box. The closing box says how it ended and the number of
// each new procedure.
ImportReport LoadProcedures(StenrowContext& context, CreateView& view, const QString& sourceFolder,
                            const QStringList& packageFiles, int disks, bool web);

} // namespace stenrow
