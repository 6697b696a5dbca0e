#include "procedure-editor/library/core/PendingFiles.h"

#include "common/db/StaleJournals.h"
#include "common/files/FileLayer.h"
#include "common/repositories/Connections.h"
#include "common/repositories/RegistryRepository.h"
#include "common/text/NumberReading.h"
#include "procedure-editor/library/core/ProcedureFiles.h"

#include <map>
#include <optional>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace stenrow {

namespace files = common::files;

namespace {

// ".proc12.MDB-journal.deleting-0a1b2c3d" and its work copies ("...placing-0a1b2c3d.copying").
const QRegularExpression& pendingPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(
            "^\\.(proc(\\d{1,9})\\.(?:mdb|mdb-journal|mdb-wal|mdb-shm|ldb))\\.(?:deleting|placing)-"
            "[0-9a-z]+(.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Whether the pass must look at the entry `raw` at all, on its bytes alone: a set-aside or
// placed file (".proc12.MDB.deleting-..." and ".placing-..."), a journal ("proc12.MDB-journal",
// "qref.mdb-journal") or a super-journal ("proc12.MDB-mj01ab23"). The rest of a procedures
// folder (the procedures, their lock files and prompt folders) is passed over without being
// decoded or matched.
bool mayBePending(const char* raw) {
    return files::holdsMarkCaseBlind(raw, raw[0] == '.' ? "ing-" : ".mdb-");
}

struct PendingFile {
    QString name;     // as listed
    QString original; // the name it stands for ("proc12.MDB")
    bool workCopy = false;
};

} // namespace

QString pendingName(const QString& fileName, PendingKind kind) {
    return QStringLiteral(".%1.%2-%3")
        .arg(fileName, kind == PendingKind::Deleting ? QStringLiteral("deleting") : QStringLiteral("placing"))
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

QString whenPendingFilesGo() {
    return QStringLiteral(
        "the next time it starts, or before it next makes, changes, copies, exports or deletes a procedure");
}

PendingFinish FinishPendingFiles(const QString& procPath) {
    PendingFinish done;
    std::map<int, std::vector<PendingFile>> byNumber;
    QStringList journals;      // of the registry and the procedures
    QStringList superJournals; // of commits over a procedure and the registry
    static const QRegularExpression journal(QStringLiteral("^(?:proc\\d{1,9}|qref)\\.mdb-journal$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression superJournal(QStringLiteral("^proc\\d{1,9}\\.mdb-mj[0-9a-f]{6,12}$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QString folder = files::resolvePath(procPath).value_or(procPath);
    // One pass over the names as the system lists them: no sorting, no file's details.
    files::FolderListing& listing = done.procedures.emplace(folder, [&](const char* raw) {
        if (!mayBePending(raw))
            return;
        const QString name = QFile::decodeName(raw);
        if (raw[0] != '.') {
            if (journal.match(name).hasMatch())
                journals << name;
            else if (superJournal.match(name).hasMatch())
                superJournals << name;
            return;
        }
        const auto match = pendingPattern().match(name);
        if (match.hasMatch())
            byNumber[common::text::StoredWholeNumber<int>(match.captured(2)).value_or(0)].push_back(
                {name, match.captured(1), !match.captured(3).isEmpty()});
    });
    // Journals of writers killed before they changed their file (a running writer holds its
    // file's write lock and keeps its journal).
    for (const QString& name : std::as_const(journals)) {
        const QString database = files::join(folder, name.chopped(8));
        const QString number = name.chopped(12).mid(4);
        // Held while the journal goes.
        std::optional<ProcedureClaim> claim;
        if (name.startsWith(QLatin1String("proc"), Qt::CaseInsensitive)) {
            auto taken = ProcedureClaim::tryTake(folder, QStringLiteral("proc") + number);
            if (!taken)
                continue;
            claim.emplace(std::move(*taken));
        }
        if (!common::db::removeStaleJournal(database))
            done.left << name + QStringLiteral(" : its database is being written");
        else
            listing.noteRemoved(name);
    }
    for (const QString& name : std::as_const(superJournals)) {
        if (!common::db::removeOrphanSuperJournal(files::join(folder, name)))
            done.left << name + QStringLiteral(" : a commit still names it");
        else
            listing.noteRemoved(name);
    }
    if (!listing.listed()) {
        done.procedures.reset();
        return done;
    }
    if (byNumber.empty())
        return done;

    common::repositories::Connections own;
    common::repositories::RegistryRepository registry(own, folder);
    bool changed = false;
    for (const auto& [number, pending] : byNumber) {
        const QString procName = QStringLiteral("proc%1").arg(number);
        // A delete or import still running holds the claim.
        const auto claim = ProcedureClaim::tryTake(folder, procName);
        if (!claim) {
            const QString why = claim.heldElsewhere()
                                    ? procName + QStringLiteral(" is open in another window or program")
                                    : files::cannotWriteText(claim.refusal());
            for (const PendingFile& file : pending)
                done.left << file.name + QStringLiteral(" : ") + why;
            continue;
        }
        const auto row = registry.procedureRow(QString::number(number));
        if (!row && !row.notFound()) {
            for (const PendingFile& file : pending)
                done.left << file.name + QStringLiteral(" : ") + row.error().message;
            continue;
        }
        const bool registered = row.ok();
        for (const PendingFile& file : pending) {
            const QString path = files::join(folder, file.name);
            const QString original = files::join(folder, file.original);
            changed = true;
            if (registered && !file.workCopy &&
                listing.find(file.original).presence == files::Presence::Missing &&
                !QFile::exists(original)) {
                QString why;
                if (files::renameReplacing(path, original, &why, files::FolderSync::LeftToCaller)) {
                    done.restored << file.original;
                    listing.noteRemoved(file.name);
                    listing.noteAdded(file.original);
                } else {
                    done.left << file.name + QStringLiteral(" : ") + why;
                }
                continue;
            }
            if (::unlink(QFile::encodeName(path).constData()) == 0 || !QFile::exists(path)) {
                done.removed << file.name;
                listing.noteRemoved(file.name);
            } else {
                done.left << file.name + QStringLiteral(" : could not be removed");
            }
        }
    }
    own.closeAll();
    if (changed)
        files::syncFolder(folder);
    return done;
}

} // namespace stenrow
