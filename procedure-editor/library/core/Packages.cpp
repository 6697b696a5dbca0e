#include "procedure-editor/library/core/Packages.h"

#include "common/db/Backup.h"
#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/repositories/RegistryRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include <algorithm>
#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

std::optional<QTemporaryDir> privateFolder(QString& why) {
    std::optional<QTemporaryDir> dir;
    dir.emplace(QDir::tempPath() + QStringLiteral("/stenrow-package-XXXXXX"));
    if (!dir->isValid()) {
        why = QStringLiteral("No temporary folder could be made: ") + dir->errorString();
        dir.reset();
    }
    return dir;
}

std::optional<QByteArray> readHead(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.read(kSzddHeaderLength);
}

// Every plain file of `from` copied into `to` (made when missing), each written atomically,
// the status showing "Saving : <name>". False with `why` at the first that fails.
bool copyPromptFiles(const QString& from, const QString& to, CreateView& view, QString& why) {
    if (!QDir().mkpath(to)) {
        why = QStringLiteral("The folder \"%1\" could not be made.").arg(to);
        return false;
    }
    if (from.isEmpty() || !QFileInfo(from).isDir())
        return true;
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : entries) {
        view.SetStatusText(QStringLiteral("Saving : ") + file.fileName());
        const auto bytes = files::readAll(file.absoluteFilePath());
        if (!bytes) {
            why = QStringLiteral("The prompt file \"%1\" could not be read.").arg(file.absoluteFilePath());
            return false;
        }
        QString error;
        if (!files::writeAtomically(files::join(to, file.fileName()), *bytes, &error)) {
            why = error;
            return false;
        }
    }
    return true;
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
    if (!common::db::backupDatabase(database, copy, &why))
        return failed(why);
    if (!processes.runAndWait(kCompressProgram, {copy}, common::helpers::kWaitWithoutLimit, work->path()))
        return failed(QStringLiteral("The program %1 could not be started.").arg(kCompressProgram));
    const QString out = copy + QLatin1Char('_');
    const auto head = readHead(out);
    const auto length = head ? szddExpandedLength(*head) : std::nullopt;
    if (!length || *length != static_cast<quint64>(QFileInfo(copy).size()))
        return failed(QStringLiteral("The program %1 did not write a whole package of \"%2\".")
                          .arg(kCompressProgram, QFileInfo(database).fileName()));
    const auto bytes = files::readAll(out);
    if (!bytes)
        return failed(QStringLiteral("The package of \"%1\" could not be read.").arg(database));
    packed = *bytes;
    return CodecResult{true, {}};
}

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
    if (!QFile::copy(packagePath, packed))
        return failed(
            QStringLiteral("The package \"%1\" could not be copied to a working folder.").arg(shown));
    if (!processes.runAndWait(kExpandProgram, {packed}, common::helpers::kWaitWithoutLimit, work->path()))
        return failed(QStringLiteral("The program %1 could not be started.").arg(kExpandProgram));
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
    if (!common::db::backupDatabase(expanded, target, &why))
        return failed(why);
    return CodecResult{true, {}};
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
    const auto safeName = safePackageName(packageName);
    if (!safeName) {
        out.message = QStringLiteral("\"%1\" cannot be the name of a package.").arg(packageName);
        return out;
    }
    std::optional<ProcedureClaim> ownClaim;
    if (!heldClaim) {
        ownClaim = ProcedureClaim::tryTake(context.ProcPath(), procName);
        if (!ownClaim) {
            out.message =
                mode == Mode::Archive
                    ? QStringLiteral("Could not archive procedure - file in use by another program or user.")
                    : QStringLiteral("%1 is in use by another window or workstation - it was not exported.")
                          .arg(procName);
            return out;
        }
    }
    const auto database = files::resolve(context.ProcPath(), procName.trimmed() + QStringLiteral(".MDB"));
    if (!database) {
        out.message = QStringLiteral("The procedure file %1.MDB does not exist.").arg(procName.trimmed());
        return out;
    }
    status((mode == Mode::Archive ? QStringLiteral("Archiving : ") : QStringLiteral("Saving : ")) +
           procName.trimmed() + QStringLiteral(".MDB"));
    QByteArray packed;
    const CodecResult compressed = CompressDatabase(*context.processes, *database, packed);
    if (!compressed.ok) {
        out.message = compressed.message;
        return out;
    }

    // The first name whose package and prompt folder are both free.
    QString name = *safeName;
    for (int i = 1; files::exists(folder, name + ext) || files::exists(folder, name); ++i) {
        if (i > kMostSuffixes) {
            out.message =
                QStringLiteral("No free name for the package \"%1\" in \"%2\".").arg(*safeName, folder);
            return out;
        }
        name = *safeName + QLatin1Char('-') + QString::number(i);
    }
    const QString prompts = files::join(folder, name);
    const QString package = files::join(folder, name + ext);
    QString why;
    // The prompt folder first, the package last and in one step: a failure leaves neither.
    if (!copyPromptFiles(promptFolderFor(context.ProcPath(), model, procName), prompts, view, why) ||
        !files::writeAtomically(package, packed, &why)) {
        QDir(prompts).removeRecursively();
        out.message = QStringLiteral("The package \"%1\" could not be written: %2").arg(name + ext, why);
        return out;
    }
    out.ok = true;
    out.packageName = name;
    out.packagePath = package;
    out.promptFolder = prompts;
    return out;
}

WebMark MarkWebExport(StenrowContext& context, int procedureNumber) {
    WebMark mark;
    const QString procName = common::schema::procedureName(procedureNumber);
    const auto claim = ProcedureClaim::tryTake(context.ProcPath(), procName);
    if (!claim) {
        mark.message = QStringLiteral("%1 is in use by another window or workstation.").arg(procName);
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
        if (const auto written = procedures.writeVersion(procName, mark.version); !written) {
            mark.message = written.error().message;
            return mark;
        }
        repos::RegistryRepository registry(*context.Databases, context.ProcPath(),
                                           common::db::Database::Mode::ReadWrite);
        if (const auto written = registry.setVersion(QString::number(procedureNumber), mark.version);
            !written) {
            mark.message = written.error().message;
            return mark;
        }
        mark.changed = true;
    }
    mark.ok = true;
    return mark;
}

namespace {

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

            // The number is claimed until its registry row is written.
            const auto allocation = common::schema::AllocateProcNumber(procPath, modeWord(Mode::Load));
            if (!allocation.outcome.ok) {
                dialogs.show(allocation.outcome.title.isEmpty() ? title : allocation.outcome.title,
                             allocation.outcome.message, MsgIcon::Exclamation);
                report.stopped = true;
                break;
            }
            const int number = allocation.number;
            const QString procName = QStringLiteral("PROC%1").arg(number);
            const QString target = files::join(procPath, common::schema::procedureFileName(number));
            if (!common::db::backupDatabase(expanded, target, &why)) {
                refuse(fileName, why);
                continue;
            }
            const auto registered = common::schema::RegisterProcedure(
                procPath, number, h.model, h.manufacturer, h.description, h.version, std::nullopt, h.identity);
            if (!registered.ok) {
                files::removeFile(target);
                refuse(fileName, registered.message);
                continue;
            }
            report.numbers.push_back(number);

            // The prompt folder beside the package has the package's own name (with any
            // suffix it got); one named after the procedure's texts is taken when it is absent.
            const QString ownName = QFileInfo(*packagePath).completeBaseName();
            auto prompts = files::resolve(source, ownName);
            if (!prompts)
                if (const auto rebuilt = safePackageName(
                        packageNameOf(h.manufacturer, h.description, h.model,
                                      h.version == QStringLiteral("!") ? QString() : h.version)))
                    prompts = files::resolve(source, *rebuilt);
            if (!copyPromptFiles(prompts.value_or(QString()), promptFolderFor(procPath, h.model, procName),
                                 view, why))
                dialogs.show(
                    title,
                    QStringLiteral("The package \"%1\" was imported as %2, but its prompt files were not "
                                   "all copied:\r%3")
                        .arg(fileName, procName, why),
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
    if (!report.refused.isEmpty())
        text += QStringLiteral("\r\rNot imported:\r") + report.refused.join(QLatin1Char('\r'));
    dialogs.show(title, text, report.refused.isEmpty() ? MsgIcon::Information : MsgIcon::Exclamation);
    return report;
}

} // namespace stenrow
