#include "procedure-editor/library/core/Packages.h"

#include "common/db/Backup.h"
#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/files/WorkFolders.h"
#include "common/helpers/SharedHelpers.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/repositories/RegistryRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "common/text/FieldText.h"
#include "procedure-editor/library/core/LibraryFaults.h"
#include "procedure-editor/library/core/PendingFiles.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace stenrow {

namespace files = common::files;
namespace repos = common::repositories;
using common::MsgIcon;

namespace {

const QByteArray kSzddMagic("SZDD\x88\xF0\x27\x33", 8);
constexpr int kSzddHeaderLength = 14;
constexpr int kMostSuffixes = 9999;

const QString kArchiveTitle = QStringLiteral("Procedure Archive");
const QString kExportTitle = QStringLiteral("Export Procedure(s)");

// The working names inside a private temporary folder: the programs write "<name>_" beside
// "<name>" and back.
const QString kWorkName = QStringLiteral("procedure.MDB");

CodecResult failed(const QString& message) {
    return CodecResult{false, message};
}

// A work folder of this process's own in the system's temporary folder.
std::optional<files::WorkFolder> privateFolder(QString& why) {
    return files::WorkFolder::make(QDir::tempPath(), kPackageWorkPrefix, &why);
}

std::optional<QByteArray> readHead(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.read(kSzddHeaderLength);
}

// Every plain file of the prompt folder `from` copied into `to`, the status showing
// "Saving : <name>"; `to` is made only when there is a file to copy. Only regular files are
// copied, never through a link: a link (to a file or a folder, inside the folder or out of
// it), a pipe or a device is left out and named in `notCopied`, and so is the whole folder
// when `from` is itself a link; sub-folders are passed over. A file whose name no name of the
// procedure's may hold (a line break, a tab, a character that cannot be seen) or that a
// stored prompt name would read as a path (a "\") is left out and named in `notCopied` too,
// in words that fit where the folder is (`source`: the laboratory's, a package's). The names
// copied go to `copied`. False with `why` at the first file that cannot be copied.
bool copyPromptFiles(const QString& from, const QString& to, common::text::NameSource source,
                     CreateView& view, QStringList& notCopied, QString& why, QStringList* copied = nullptr) {
    const auto makeTo = [&] {
        if (common::files::makeFolders(to))
            return true;
        why = QStringLiteral("The folder \"%1\" could not be made.").arg(to);
        return false;
    };
    const QFileInfo folder(from);
    if (from.isEmpty() || (!folder.isDir() && !folder.isSymLink()))
        return true;
    if (folder.isSymLink()) {
        notCopied << QStringLiteral("\"%1\" is a link, not a folder: none of its files was copied.")
                         .arg(QDir::toNativeSeparators(from));
        return true;
    }
    bool made = false;
    const QFileInfoList entries = QDir(from).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& file : entries) {
        if (file.isDir() && !file.isSymLink())
            continue;
        if (file.isSymLink() || !file.isFile()) {
            notCopied << QStringLiteral("\"%1\" is %2: it was not copied.")
                             .arg(common::text::shownName(file.fileName()),
                                  file.isSymLink() ? QStringLiteral("a link")
                                                   : QStringLiteral("not a plain file"));
            continue;
        }
        if (const QString refusal =
                common::text::nameRefusal(QStringLiteral("prompt file's name"), file.fileName(), source);
            !refusal.isEmpty() || file.fileName().contains(QLatin1Char('\\'))) {
            notCopied << QStringLiteral("\"%1\" was not copied: %2")
                             .arg(common::text::shownName(file.fileName()),
                                  refusal.isEmpty()
                                      ? QStringLiteral("a prompt name reads its \"\\\" as a folder "
                                                       "separator, so no test could name the file.")
                                      : refusal);
            continue;
        }
        view.SetStatusText(QStringLiteral("Saving : ") + file.fileName());
        // Read without following a link put there since the folder was listed.
        const auto bytes = files::readRegularFile(file.absoluteFilePath());
        if (!bytes) {
            why = QStringLiteral("The prompt file \"%1\" could not be read as a plain file.")
                      .arg(file.absoluteFilePath());
            return false;
        }
        if (!made && !(made = makeTo()))
            return false;
        QString error;
        if (!files::writeAtomically(files::join(to, file.fileName()), *bytes, &error)) {
            why = error;
            return false;
        }
        if (copied)
            *copied << file.fileName();
    }
    return true;
}

// The note an export keeps in its work folder before it moves the prompt folder out: the
// name it moves it to and the folder's device and inode, so that the sweep of a killed export
// removes that folder and no other.
const QString kMovingNote = QStringLiteral("moving");
const QString kStagedPackage = QStringLiteral("package");
const QString kStagedPrompts = QStringLiteral("prompts");

QByteArray movingNote(const QString& name, const QString& promptFolder) {
    struct stat st {};
    ::stat(QFile::encodeName(promptFolder).constData(), &st);
    return name.toUtf8() + '\n' + QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ' ' +
           QByteArray::number(static_cast<qulonglong>(st.st_ino)) + '\n';
}

// What a killed export in the export folder `folder` left in its work folder `work`: once it
// had moved its prompt folder out and its package not after it, the prompt folder goes too.
void undoKilledExport(const QString& folder, const QString& work) {
    const auto note = files::readRegularFile(files::join(work, kMovingNote));
    if (!note)
        return;
    const QList<QByteArray> lines = note->split('\n');
    if (lines.size() < 2)
        return;
    const QString name = QString::fromUtf8(lines.at(0));
    const QList<QByteArray> id = lines.at(1).split(' ');
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || id.size() != 2)
        return;
    // The package is there when the export was whole; the staged package is gone once moved.
    const bool packageMoved = !QFileInfo::exists(files::join(work, kStagedPackage));
    if (packageMoved)
        return;
    const QString prompts = files::join(folder, name);
    struct stat st {};
    if (::lstat(QFile::encodeName(prompts).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        QByteArray::number(static_cast<qulonglong>(st.st_dev)) != id.at(0) ||
        QByteArray::number(static_cast<qulonglong>(st.st_ino)) != id.at(1))
        return;
    files::removeFolderTree(prompts);
    files::syncFolder(folder);
}

} // namespace

QString packageExtension(Mode mode) {
    return mode == Mode::GenWeb || mode == Mode::WebLoad ? QStringLiteral(".WD_") : QStringLiteral(".MD_");
}

QString packageNameOf(const QString& manufacturer, const QString& description, const QString& model,
                      const QString& version) {
    return manufacturer + QLatin1Char(' ') + description + QLatin1Char(' ') + model + QStringLiteral(" [") +
           version + QLatin1Char(']');
}

std::optional<QString> safePackageName(const QString& name) {
    QString safe = name;
    common::helpers::SafeFileName(safe);
    safe = safe.trimmed();
    const bool onlyDots =
        std::all_of(safe.begin(), safe.end(), [](QChar c) { return c == QLatin1Char('.'); });
    if (safe.isEmpty() || onlyDots || !files::usableAsFileName(safe))
        return std::nullopt;
    return safe;
}

std::optional<quint32> szddExpandedLength(const QByteArray& head) {
    if (head.size() < kSzddHeaderLength || !head.startsWith(kSzddMagic))
        return std::nullopt;
    const auto byte = [&](int i) { return static_cast<quint32>(static_cast<quint8>(head.at(i))); };
    return byte(10) | (byte(11) << 8) | (byte(12) << 16) | (byte(13) << 24);
}

CodecResult CompressDatabase(common::ProcessService& processes, const QString& database, QByteArray& packed) {
    QString why;
    auto work = privateFolder(why);
    if (!work)
        return failed(why);
    const QString copy = work->filePath(kWorkName);
    // The work folder's disk without room for the copy or the package: told as that, by what
    // the engine or the system said, or by the room left after the failure.
    const auto noRoomFor = [&](const QString& what) {
        CodecResult full =
            failed(files::diskFullMessage(QDir::tempPath(), what + QStringLiteral(" was not made")));
        full.fullDisk = QDir::tempPath();
        return full;
    };
    bool full = false;
    if (!common::db::backupDatabase(database, copy, &why, &full))
        return full || files::diskFull(work->path())
                   ? noRoomFor(QStringLiteral("a copy of \"%1\"").arg(QFileInfo(database).fileName()))
                   : failed(why);
    if (!processes.runAndWait(kCompressProgram, {copy}, common::helpers::kWaitWithoutLimit, work->path()))
        return failed(common::launchFailureText(common::Launch::Program, kCompressProgram));
    const QString out = copy + QLatin1Char('_');
    const auto head = readHead(out);
    const auto length = head ? szddExpandedLength(*head) : std::nullopt;
    if (!length || *length != static_cast<quint64>(QFileInfo(copy).size()))
        return files::diskFull(work->path())
                   ? noRoomFor(QStringLiteral("the package of \"%1\"").arg(QFileInfo(database).fileName()))
                   : failed(QStringLiteral("The program %1 did not write a whole package of \"%2\".")
                                .arg(kCompressProgram, QFileInfo(database).fileName()));
    const auto bytes = files::readAll(out);
    if (!bytes)
        return failed(QStringLiteral("The package of \"%1\" could not be read.").arg(database));
    packed = *bytes;
    return CodecResult{true, {}};
}

namespace {

// Copies the file `from` to `to` (made anew, shared as its folder is); 0, or the system's errno
// of the step that failed, with a part made removed.
int copyFileBytes(const QString& from, const QString& to) {
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return code;
    }
    common::files::shareLikeFolder(out, QFileInfo(to).absolutePath());
    int code = 0;
    std::vector<char> block(1 << 16);
    for (;;) {
        const ssize_t got = ::read(in, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            code = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < got && code == 0;) {
            const ssize_t put = ::write(out, block.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR)
                code = errno;
            else if (put > 0)
                done += put;
        }
        if (code != 0)
            break;
    }
    ::close(in);
    if (::close(out) != 0 && code == 0)
        code = errno;
    if (code != 0)
        ::unlink(QFile::encodeName(to).constData());
    return code;
}

bool noRoom(int code) {
    return code == ENOSPC || code == EDQUOT;
}

// Whether the disk holding `folder` has less than `needed` bytes left for this user: the
// expanding program, which says only that it failed, wrote less than the package holds.
bool lacksRoom(const QString& folder, qint64 needed) {
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return false;
    const auto blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    return static_cast<qint64>(blocks) * static_cast<qint64>(disk.f_frsize) < needed;
}

} // namespace

CodecResult ExpandFile(common::ProcessService& processes, const QString& packagePath, const QString& target) {
    const QString shown = QFileInfo(packagePath).fileName();
    const auto head = readHead(packagePath);
    if (!head)
        return failed(QStringLiteral("The package \"%1\" could not be read.").arg(shown));
    const auto length = szddExpandedLength(*head);
    if (!length)
        return failed(QStringLiteral("\"%1\" is not a compressed procedure package.").arg(shown));
    if (QFileInfo::exists(target))
        return failed(QStringLiteral("The file \"%1\" exists already.").arg(target));
    QString why;
    auto work = privateFolder(why);
    if (!work)
        return failed(why);
    const QString packed = work->filePath(kWorkName + QLatin1Char('_'));
    const QString expanded = work->filePath(kWorkName);
    if (const int code = copyFileBytes(packagePath, packed); code != 0)
        return failed(
            noRoom(code) || files::diskFull(work->path())
                ? QStringLiteral("The package \"%1\" could not be copied to a working folder: %2. %3")
                      .arg(shown, files::diskFullText(QDir::tempPath()), files::diskFullCheck())
                : QStringLiteral("The package \"%1\" could not be copied to a working folder.").arg(shown));
    if (!processes.runAndWait(kExpandProgram, {packed}, common::helpers::kWaitWithoutLimit, work->path()))
        return failed(common::launchFailureText(common::Launch::Program, kExpandProgram));
    const qint64 written = QFileInfo(expanded).isFile() ? QFileInfo(expanded).size() : 0;
    if (static_cast<quint64>(written) < *length &&
        lacksRoom(work->path(), static_cast<qint64>(*length) - written))
        return failed(QStringLiteral("The package \"%1\" could not be expanded in a working folder: %2. %3")
                          .arg(shown, files::diskFullText(QDir::tempPath()), files::diskFullCheck()));
    if (!QFileInfo(expanded).isFile() || static_cast<quint64>(QFileInfo(expanded).size()) != *length)
        return failed(QStringLiteral("The package \"%1\" is truncated or damaged.").arg(shown));
    const QString foreign =
        QStringLiteral(
            "The package \"%1\" does not hold a procedure database this program can read (a package "
            "of an earlier installation holds a database of another kind).")
            .arg(shown);
    if (!common::db::Database::isDatabaseFile(expanded))
        return failed(foreign);
    try {
        auto db = common::db::Database::open(expanded, common::db::Database::Mode::ReadOnly);
        if (!db.hasTable(common::schema::kInstrumentInformationTable) ||
            !db.hasTable(common::schema::kTestInformationTable))
            return failed(foreign);
    } catch (const common::db::DbError&) {
        // A file with the database header that the engine cannot read is refused alike.
        return failed(foreign);
    }
    bool full = false;
    if (!common::db::backupDatabase(expanded, target, &why, &full))
        return failed(
            full ? files::diskFullMessage(QFileInfo(target).absolutePath(),
                                          QStringLiteral("the package \"%1\" was not imported").arg(shown))
                 : why);
    return CodecResult{true, {}};
}

void SweepPackageWork(const QString& procPath) {
    files::sweepWorkFolders(QDir::tempPath(), kPackageWorkPrefix);
    files::sweepWorkFolders(files::resolvePath(procPath).value_or(procPath), kImportWorkPrefix);
}

void SweepExportFolder(const QString& folder) {
    files::sweepWorkFolders(folder, kExportWorkPrefix,
                            [&folder](const QString& work) { undoKilledExport(folder, work); });
    // Earlier versions wrote the package atomically into the export folder itself.
    static const QRegularExpression olderTemporary(QStringLiteral("^\\..+\\.(MD_|WD_)\\.tmp-[0-9A-Za-z]+$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QStringList older;
    files::forEachEntryName(folder, [&](const char* raw) {
        const QString name = QFile::decodeName(raw);
        if (olderTemporary.match(name).hasMatch())
            older << name;
    });
    for (const QString& name : std::as_const(older))
        files::removeStaleTemporaries(folder, name);
}

PackageOutcome SaveProcedure(StenrowContext& context, CreateView& view, const QString& procName,
                             const QString& packageName, const QString& model, const QString& targetFolder,
                             Mode mode, const ProcedureClaim* heldClaim) {
    PackageOutcome out;
    out.title = mode == Mode::Archive ? kArchiveTitle : kExportTitle;
    const auto status = [&](const QString& text) {
        out.statusTexts << text;
        view.SetStatusText(text);
    };
    const QString ext = packageExtension(mode);
    status(QStringLiteral("Checking disk space..."));

    const QString folder = files::resolvePath(targetFolder).value_or(targetFolder);
    if (targetFolder.trimmed().isEmpty()) {
        out.message = QStringLiteral("No folder has been chosen for the package.");
        return out;
    }
    if (!QFileInfo(folder).isDir()) {
        out.message = QStringLiteral("The folder \"%1\" does not exist.").arg(targetFolder);
        return out;
    }
    // The names the package is made of, by the rule every writer of names follows.
    if (QString refusal = common::text::firstNameRefusal(
            {{QStringLiteral("model number"), model},
             {QStringLiteral("manufacturer, description, model number or version"), packageName}},
            common::text::NameSource::Stored);
        !refusal.isEmpty()) {
        out.message = std::move(refusal);
        return out;
    }
    const auto safeName = safePackageName(packageName);
    if (!safeName) {
        out.message = QStringLiteral("\"%1\" cannot be the name of a package.").arg(packageName);
        return out;
    }
    // What killed writers left is taken back first.
    FinishPendingFiles(context.ProcPath());
    std::optional<ProcedureClaim> ownClaim;
    if (!heldClaim) {
        auto claim = ProcedureClaim::tryTake(context.ProcPath(), procName);
        if (!claim) {
            out.message =
                mode == Mode::Archive
                    ? claimRefusalText(
                          claim.refusal(),
                          QStringLiteral(
                              "Could not archive procedure - file in use by another program or user."),
                          QStringLiteral("Could not archive procedure %1").arg(procName))
                    : claimRefusalText(
                          claim.refusal(),
                          QStringLiteral("%1 is in use by another window or workstation - it was "
                                         "not exported.")
                              .arg(procName),
                          QStringLiteral("%1 was not exported").arg(procName));
            return out;
        }
        ownClaim.emplace(std::move(*claim));
    }
    const auto database = files::resolve(context.ProcPath(), procName.trimmed() + QStringLiteral(".MDB"));
    if (!database) {
        out.message = QStringLiteral("The procedure file %1.MDB does not exist.").arg(procName.trimmed());
        return out;
    }
    status((mode == Mode::Archive ? QStringLiteral("Archiving : ") : QStringLiteral("Saving : ")) +
           procName.trimmed() + QStringLiteral(".MDB"));
    SweepPackageWork(context.ProcPath());
    SweepExportFolder(folder);
    // A disk without room for the package's work: nothing is left in the export folder.
    const auto noRoom = [&](const QString& fullFolder) {
        out.message = files::diskFullMessage(
            fullFolder,
            QStringLiteral("%1 was not %2 and the folder \"%3\" was left unchanged")
                .arg(procName.trimmed(),
                     mode == Mode::Archive ? QStringLiteral("archived") : QStringLiteral("exported"),
                     QDir::toNativeSeparators(folder)));
        return out;
    };
    QByteArray packed;
    const CodecResult compressed = CompressDatabase(*context.processes, *database, packed);
    if (!compressed.ok) {
        if (!compressed.fullDisk.isEmpty())
            return noRoom(compressed.fullDisk);
        out.message = compressed.message;
        return out;
    }

    // The package and its prompt folder are made whole in a work folder of the export folder.
    QString why;
    const auto failed = [&](const QString& name) {
        if (files::diskFull(folder))
            return noRoom(folder);
        out.message = QStringLiteral("The package \"%1\" could not be written: %2").arg(name + ext, why);
        return out;
    };
    auto work = files::WorkFolder::make(folder, kExportWorkPrefix, &why);
    if (!work)
        return failed(*safeName);
    const QString stagedPackage = work->filePath(kStagedPackage);
    const QString stagedPrompts = work->filePath(kStagedPrompts);
    if (libraryStepFails(u"stage package") || !files::writeAtomically(stagedPackage, packed, &why))
        return failed(*safeName);
    // The prompt folder is made only when the procedure has prompt files to put in it.
    QStringList promptFiles;
    if (libraryStepFails(u"stage prompt files") ||
        !copyPromptFiles(promptFolderFor(context.ProcPath(), model, procName), stagedPrompts,
                         common::text::NameSource::Stored, view, out.notCopied, why, &promptFiles) ||
        (!promptFiles.isEmpty() && !files::syncFolder(stagedPrompts)) || !files::syncFolder(work->path())) {
        if (why.isEmpty())
            why = QStringLiteral("its prompt files could not be written");
        return failed(*safeName);
    }

    // The first name whose package and prompt folder are both free; the prompt folder moves
    // there first, the package last: the package is the export's last step, and a killed
    // export's note lets the next export take back a prompt folder the package never followed.
    QString name = *safeName;
    for (int i = 1;; ++i) {
        if (!files::exists(folder, name + ext) && !files::exists(folder, name)) {
            const QString prompts = files::join(folder, name);
            const QString package = files::join(folder, name + ext);
            bool taken = false;
            const bool withPrompts = !promptFiles.isEmpty();
            if (withPrompts &&
                (libraryStepFails(u"note move") ||
                 !files::writeAtomically(work->filePath(kMovingNote), movingNote(name, stagedPrompts), &why)))
                return failed(name);
            if (withPrompts && (libraryStepFails(u"move prompt folder") ||
                                !files::renameWithoutReplacing(stagedPrompts, prompts, &taken, &why))) {
                if (!taken)
                    return failed(name);
            } else if (libraryStepFails(u"move package") ||
                       !files::renameWithoutReplacing(stagedPackage, package, &taken, &why)) {
                // The prompt folder goes back into the work folder, to move with the next name.
                QString back;
                if (withPrompts && !files::renameWithoutReplacing(prompts, stagedPrompts, nullptr, &back))
                    files::removeFolderTree(prompts);
                if (!taken)
                    return failed(name);
            } else {
                // Made in the private work folder, the package and the prompt folder take the
                // export folder's sharing, as what is made in it does.
                files::shareLikeFolder(package);
                if (withPrompts) {
                    files::shareLikeFolder(prompts);
                    for (const QString& file : promptFiles)
                        files::shareLikeFolder(files::join(prompts, file));
                }
                files::syncFolder(folder);
                out.ok = true;
                out.packageName = name;
                out.packagePath = package;
                out.promptFolder = withPrompts ? prompts : QString();
                return out;
            }
        }
        if (i > kMostSuffixes) {
            out.message =
                QStringLiteral("No free name for the package \"%1\" in \"%2\".").arg(*safeName, folder);
            return out;
        }
        name = *safeName + QLatin1Char('-') + QString::number(i);
    }
}

WebMark MarkWebExport(StenrowContext& context, int procedureNumber) {
    WebMark mark;
    const QString procName = common::schema::procedureName(procedureNumber);
    // What killed writers left (a web mark's journals among them) is taken back first.
    FinishPendingFiles(context.ProcPath());
    const auto claim = ProcedureClaim::tryTake(context.ProcPath(), procName);
    if (!claim) {
        mark.message = claimRefusalText(
            claim.refusal(), QStringLiteral("%1 is in use by another window or workstation.").arg(procName),
            QStringLiteral("%1 was not marked as a web procedure").arg(procName));
        return mark;
    }
    repos::ProcedureRepository procedures(*context.Databases, context.ProcPath(),
                                          common::db::Database::Mode::ReadWrite);
    const auto model = procedures.load(procName);
    if (!model) {
        mark.message = model.error().message;
        return mark;
    }
    const QString version = model->INSTRUMENT_INFORMATION
                                ? repos::text(model->INSTRUMENT_INFORMATION->VERSION_NUMBER)
                                : QString();
    mark.version = version;
    const qsizetype at = version.indexOf(QLatin1Char('A'));
    if (at >= 0) {
        mark.version[at] = QLatin1Char('W');
        // The registry's row follows in the same commit (see ConvertAccreditation).
        repos::RegistryFollow registryRow;
        registryRow.procedure = QString::number(procedureNumber);
        if (const auto written = procedures.writeVersion(procName, mark.version, &registryRow); !written) {
            mark.message = written.error().message;
            return mark;
        }
        mark.changed = true;
    }
    mark.ok = true;
    return mark;
}

namespace {

// An import's prompt files: copied whole into a work folder of the procedures folder first,
// then moved into place in one step: the procedure's own folder (`to`'s parent) with them,
// or the prompt folder into an own folder that exists, so that a killed import leaves all
// of them or none. Only into a prompt folder that exists already (a folder an earlier
// procedure of the number left) are they moved one by one. Nothing is made when there is
// no file to copy. False with `why` at the first step that fails.
bool importPromptFiles(const QString& from, const QString& to, const QString& procPath, CreateView& view,
                       QStringList& notCopied, QString& why) {
    auto work =
        files::WorkFolder::make(files::resolvePath(procPath).value_or(procPath), kImportWorkPrefix, &why);
    if (!work)
        return false;
    const QFileInfo target(to);
    const QString ownFolder = target.absolutePath();
    const QString staged = files::join(work->filePath(QFileInfo(ownFolder).fileName()), target.fileName());
    QStringList copied;
    if (libraryStepFails(u"stage prompt files") ||
        !copyPromptFiles(from, staged, common::text::NameSource::Package, view, notCopied, why, &copied)) {
        if (why.isEmpty())
            why = QStringLiteral("The prompt files could not be written.");
        return false;
    }
    if (copied.isEmpty())
        return true;
    const auto movedWhole = [&](const QString& what, const QString& into) {
        bool taken = false;
        if (libraryStepFails(u"move prompt files") || !files::syncFolder(staged) ||
            !files::renameWithoutReplacing(what, into, &taken, &why)) {
            if (!taken && why.isEmpty())
                why = QStringLiteral("The prompt files could not be moved into place.");
            return taken ? std::optional<bool>(false) : std::nullopt;
        }
        files::syncFolder(QFileInfo(into).absolutePath());
        return std::optional<bool>(true);
    };
    if (!QFileInfo::exists(ownFolder)) {
        const auto moved = movedWhole(QFileInfo(staged).absolutePath(), ownFolder);
        if (!moved)
            return false;
        if (*moved)
            return true;
    }
    if (!QFileInfo::exists(to)) {
        const auto moved = movedWhole(staged, to);
        if (!moved)
            return false;
        if (*moved)
            return true;
    }
    for (const QString& name : std::as_const(copied)) {
        if (libraryStepFails(u"move prompt file") ||
            !files::renameReplacing(files::join(staged, name), files::join(to, name), &why,
                                    files::FolderSync::LeftToCaller))
            return false;
    }
    files::syncFolder(to);
    return true;
}

struct PackageHeader {
    QString version, description, manufacturer, model, identity;
};

// "Proc. Loaded : 2 of 5   [FLUKE 8846A]": manufacturer and model cut to 12 characters and
// "..." when together longer than 14.
QString loadedText(bool web, int i, int n, const PackageHeader& h) {
    QString who = h.manufacturer.trimmed() + QLatin1Char(' ') + h.model.trimmed();
    if (who.size() > 14)
        who = who.left(12) + QStringLiteral("...");
    return QStringLiteral("%1 : %2 of %3   [%4]")
        .arg(web ? QStringLiteral("WebProc Loaded") : QStringLiteral("Proc. Loaded"))
        .arg(i)
        .arg(n)
        .arg(who);
}

} // namespace

ImportReport LoadProcedures(StenrowContext& context, CreateView& view, const QString& sourceFolder,
                            const QStringList& packageFiles, int disks, bool web) {
    ImportReport report;
    common::DialogService& dialogs = *context.dialogs;
    const QString title =
        web ? QStringLiteral("Import WEB Procedure(s)") : QStringLiteral("Import Procedure(s)");
    const QString procPath = context.ProcPath();
    const QString source = files::resolvePath(sourceFolder).value_or(sourceFolder);
    view.SetBusy(true);
    view.SetStatusText(QStringLiteral("Initialising..."));
    SweepPackageWork(procPath);
    FinishPendingFiles(procPath);
    const auto end = [&] {
        view.SetProgress(0);
        view.SetStatusText(QString());
        view.SetBusy(false);
    };
    const auto refuse = [&](const QString& package, const QString& why) {
        report.refused << package + QStringLiteral(" : ") + why;
        dialogs.show(title, QStringLiteral("The package \"%1\" was not imported:\r%2").arg(package, why),
                     MsgIcon::Exclamation);
    };

    for (int disk = 1; disk <= std::max(1, disks) && !report.stopped; ++disk) {
        if (disks > 1) {
            if (context.sounds)
                context.sounds->beep();
            if (dialogs.show(title, QStringLiteral("Please insert disk %1 of %2").arg(disk).arg(disks),
                             MsgIcon::Information, common::MsgButtons::OkCancel) != common::MsgAnswer::Ok) {
                report.stopped = true;
                break;
            }
        }
        view.SetStatusText(web ? QStringLiteral("Looking for web procedures...")
                               : QStringLiteral("Looking for procedures..."));
        view.SetProgress(0);
        const int n = static_cast<int>(packageFiles.size());
        const int step = std::max(1, static_cast<int>(std::lround(100.0 / std::max(1, n))));
        int progress = 0;
        for (int i = 0; i < n; ++i) {
            const QString fileName = packageFiles.at(i);
            const auto packagePath = files::resolve(source, fileName);
            if (!packagePath || fileName.contains(QLatin1Char('/'))) {
                refuse(fileName, QStringLiteral("The file is not in \"%1\".").arg(source));
                continue;
            }
            QString why;
            auto work = privateFolder(why);
            if (!work) {
                refuse(fileName, why);
                continue;
            }
            const QString expanded = work->filePath(QStringLiteral("import.MDB"));
            if (libraryStepFails(u"expand")) {
                refuse(fileName, QStringLiteral("The package could not be expanded."));
                continue;
            }
            const CodecResult unpacked = ExpandFile(*context.processes, *packagePath, expanded);
            if (!unpacked.ok) {
                refuse(fileName, unpacked.message);
                continue;
            }
            PackageHeader h;
            {
                repos::Connections own;
                repos::ProcedureRepository reader(own, work->path());
                const auto model = reader.load(QStringLiteral("import"));
                if (!model) {
                    refuse(fileName, model.error().message);
                    continue;
                }
                if (const auto& row = model->INSTRUMENT_INFORMATION) {
                    h.version = repos::text(row->VERSION_NUMBER);
                    h.description = repos::text(row->INSTRUMENT_DESCRIPTION);
                    h.manufacturer = repos::text(row->MANUFACTURER);
                    h.model = repos::text(row->MODEL_NUMBER);
                    h.identity = repos::text(row->IDENT_STORES_NUMBER);
                }
                if (h.version.isEmpty())
                    h.version = QStringLiteral("!");
            }
            // The names the procedure is filed by, by the rule every writer of names follows.
            const QString misnamed =
                common::text::firstNameRefusal({{QStringLiteral("manufacturer"), h.manufacturer},
                                                {QStringLiteral("description"), h.description},
                                                {QStringLiteral("model number"), h.model},
                                                {QStringLiteral("version"), h.version},
                                                {QStringLiteral("ID/stores number"), h.identity}},
                                               common::text::NameSource::Package);
            if (!misnamed.isEmpty()) {
                refuse(fileName, misnamed);
                continue;
            }

            // The number is claimed until its registry row is written. The database waits under
            // a hidden name until the row names it (PendingFiles.h): a killed import leaves
            // no file without its row, and no row without its file after the next start.
            if (libraryStepFails(u"allocate")) {
                refuse(fileName, QStringLiteral("No procedure number could be allocated."));
                continue;
            }
            const auto allocation = common::schema::AllocateProcNumber(procPath, modeWord(Mode::Load));
            if (!allocation.outcome.ok) {
                const auto& unwritable = allocation.outcome.unwritable;
                dialogs.show(
                    allocation.outcome.title.isEmpty() ? title : allocation.outcome.title,
                    unwritable
                        ? notDoneText(QStringLiteral("The package \"%1\" was not imported").arg(fileName),
                                      *unwritable)
                        : allocation.outcome.message,
                    MsgIcon::Exclamation);
                report.stopped = true;
                break;
            }
            const int number = allocation.number;
            const QString procName = QStringLiteral("PROC%1").arg(number);
            const QString procFile = common::schema::procedureFileName(number);
            const QString target = files::join(procPath, procFile);
            const QString placing = files::join(procPath, pendingName(procFile, PendingKind::Placing));
            if (libraryStepFails(u"place database") || !common::db::backupDatabase(expanded, placing, &why)) {
                files::removeFile(placing);
                refuse(fileName, why.isEmpty() ? QStringLiteral("The database could not be written.") : why);
                continue;
            }
            const auto registered =
                libraryStepFails(u"register")
                    ? common::schema::Outcome{false,
                                              {},
                                              {},
                                              QStringLiteral("The registry could not be written.")}
                    : common::schema::RegisterProcedure(procPath, number, h.model, h.manufacturer,
                                                        h.description, h.version, std::nullopt, h.identity);
            if (!registered.ok) {
                files::removeFile(placing);
                refuse(fileName, registered.message);
                continue;
            }
            report.numbers.push_back(number);
            report.packages << fileName;
            if (libraryStepFails(u"name database") || !files::renameReplacing(placing, target, &why)) {
                // The row is written: the next start or delete gives the file its name.
                dialogs.show(
                    title,
                    QStringLiteral("The package \"%1\" was imported as procedure %2, but its file could "
                                   "not be given its name:\r%3\rStenrow gives it its name when it "
                                   "next starts.")
                        .arg(fileName)
                        .arg(number)
                        .arg(why),
                    MsgIcon::Exclamation);
                continue;
            }

            // The prompt folder beside the package has the package's own name (with any
            // suffix it got); one named after the procedure's texts is taken when it is absent.
            const QString ownName = QFileInfo(*packagePath).completeBaseName();
            auto prompts = files::resolve(source, ownName);
            if (!prompts)
                if (const auto rebuilt = safePackageName(
                        packageNameOf(h.manufacturer, h.description, h.model,
                                      h.version == QStringLiteral("!") ? QString() : h.version)))
                    prompts = files::resolve(source, *rebuilt);
            QStringList notCopied;
            if (!importPromptFiles(prompts.value_or(QString()), promptFolderFor(procPath, h.model, procName),
                                   procPath, view, notCopied, why))
                dialogs.show(
                    title,
                    QStringLiteral("The package \"%1\" was imported as %2, but its prompt files were not "
                                   "all copied:\r%3")
                        .arg(fileName, procName, why),
                    MsgIcon::Exclamation);
            if (!notCopied.isEmpty())
                dialogs.show(
                    title,
                    QStringLiteral("The package \"%1\" was imported as %2. These entries of its prompt "
                                   "folder were not copied:\r%3")
                        .arg(fileName, procName, notCopied.join(QLatin1Char('\r'))),
                    MsgIcon::Exclamation);
            progress = std::min(100, progress + step);
            view.SetProgress(progress);
            view.SetStatusText(loadedText(web, i + 1, n, h));
        }
        if (!report.stopped)
            view.SetProgress(100);
    }
    end();
    if (report.stopped && report.numbers.empty() && report.refused.isEmpty())
        return report;
    QString text = web ? QStringLiteral("Web Procedure Loading Finished.")
                       : QStringLiteral("Procedure Loading Finished.");
    if (!report.numbers.empty()) {
        text += QStringLiteral("\r\rImported :");
        for (size_t i = 0; i < report.numbers.size(); ++i)
            text += QStringLiteral("\r%1 as procedure %2")
                        .arg(report.packages.value(static_cast<qsizetype>(i)))
                        .arg(report.numbers[i]);
    }
    if (!report.refused.isEmpty())
        text += QStringLiteral("\r\rNot imported:\r") + report.refused.join(QLatin1Char('\r'));
    dialogs.show(title, text, report.refused.isEmpty() ? MsgIcon::Information : MsgIcon::Exclamation);
    return report;
}

} // namespace stenrow
