#pragma once
// The archive of the laboratory's system data taken before the register or the uncertainty
// templates are edited: the setup database (and the shared one of a certificates folder on
// a server) and every file of the uncertainty, template and evaluation folders, copied into
// dated archive folders. A step that fails can be tried again or skipped; every skipped step
// is reported, never passed off as archived. A disk without room stops the archive at once.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace bramik {

struct ArchiveFolders {
    QString setupFolder; // the folder of the local setup database
    QString resultsPath; // the certificates folder: finds the base folder and the shared setup
    QString uncertaintiesFolder;
    QString templatesFolder;
    QString evaluationsFolder;
    QString userName; // the logged-in user; empty: none
};

// What the archive shows and asks while it runs.
class ArchiveView {
public:
    virtual ~ArchiveView() = default;
    // The part being archived ("Archiving...Uncertainty Files") and the file in hand.
    virtual void showStep(const QString& /*text*/) {}
    virtual void showAction(const QString& /*text*/) {}
    // A step failed with `message`: true to try it again, false to skip it.
    virtual bool retry(const QString& /*message*/) { return false; }
};

struct ArchiveReport {
    QString name;         // "Archive 2026-01-05 - 09.00.00 - ANNA"
    QString setupArchive; // the folder of the setup databases' copies
    QStringList skipped;  // what was not archived, one line each
    // Set when a disk had no room for a step: the archive stopped there, without a question,
    // the archive folders it had made and left empty removed. The one text to show: which
    // disk is full, what of the archive is kept, that the system data was left unchanged.
    QString diskFull;
    bool complete() const { return skipped.isEmpty() && diskFull.isEmpty(); }
};

// "Archive " + yyyy-MM-dd + " - " + hh.mm.ss, then " - " and the user's name (made safe as a
// file name) when one is logged in.
QString archiveName(const QDateTime& now, const QString& userName);

// Runs every step; databases are copied as one consistent state of each (SQLite's online
// backup), other files atomically, each under a temporary name until it is whole. A step
// that fails for want of room on its disk is not asked about: the archive stops (diskFull).
ArchiveReport ArchiveSystemData(const ArchiveFolders& folders, const QDateTime& now, ArchiveView& view);

} // namespace bramik
