/*
 * Walks the data sets of a legacy folder and turns their filled slots into list lines or a printed
 * listing. walkDataSets does the shared work: it checks the folder, then each data set's files,
 * and passes each slot not marked empty to a callback. ScanLegacyFolder collects these slots,
 * while PrintLegacyList draws them as they come. The walk reports how it ended through a
 * WalkOutcome, and its two callers decide which box that needs.
 */
#include "procedure-editor/legacy-import/core/LegacyScan.h"

namespace stenrow::legacy {

using common::MsgButtons;
using common::MsgIcon;
using common::files::Presence;

namespace {

const QString kSep = QStringLiteral(" : ");

// The column is seven characters wide whatever the number: 12 gives a blank, "12", two blanks, the
// bar and a blank. The last argument of leftJustified cuts longer numbers, so 12345 would show as
// 1234. ConvertLegacySlot relies on this width when it removes the column.
QString numberColumn(int number) {
    return QLatin1Char(' ') + QString::number(number).leftJustified(4, QLatin1Char(' '), true) +
           QString::fromUtf8("\u00A6 ");
}

QString entry(Kind kind, int number, const Record& header, bool withCount) {
    QString line = numberColumn(number);
    switch (kind) {
    case Kind::General:
        line += header.whole(u"description") + kSep + header.whole(u"manufacturer") + kSep +
                header.whole(u"model") + kSep + header.whole(u"version");
        // The capacity field is three characters wide and only its last one decides: "  2" gives
        // 240, anything else 120.
        if (withCount)
            line += kSep + (header.whole(u"capacity").right(1) == u"2" ? QStringLiteral("240")
                                                                       : QStringLiteral("120"));
        break;
    case Kind::Meter:
        // The kind word is padded to 20 characters, the width of the general header's description,
        // so the manufacturer column lines up across the kinds. The capacity is a single character
        // here, and "2" means 120 tests instead of 60.
        line += QStringLiteral("Multimeter          ") + kSep + header.whole(u"manufacturer") + kSep +
                header.whole(u"model") + kSep + header.whole(u"version") + kSep +
                (header.whole(u"capacity") == u"2" ? QStringLiteral("120") : QStringLiteral("60"));
        break;
    case Kind::Scope:
        // The oscilloscope header has no version field, so a fixed text fills that column.
        line += QStringLiteral("Oscilloscope        ") + kSep + header.whole(u"manufacturer") + kSep +
                header.whole(u"model") + QStringLiteral(" :     ---");
        break;
    }
    return line;
}

// The message for missing test files of data set k (nullopt: both are there).
QString missingTestsText(Kind kind, int k, bool firstMissing, bool secondMissing, WalkPurpose purpose) {
    const KindInfo& about = info(kind);
    const QString n = QString::number(k);
    // The multimeter's scan ends its sentences with a full stop; its listing does not.
    const QString stop =
        kind == Kind::Meter && purpose == WalkPurpose::Scan ? QStringLiteral(".") : QString();
    QString head;
    if (firstMissing && secondMissing) {
        // The general and multimeter texts name the second file first.
        const bool secondFirst = kind != Kind::Scope;
        // For general data set 3 this names 'INST3.DAT' and then 'CALI3.DAT'; for the
        // oscilloscope, OSCDATA comes before OSCDATB.
        const QString a = QLatin1String(secondFirst ? about.testsMore->stem : about.tests->stem);
        const QString b = QLatin1String(secondFirst ? about.tests->stem : about.testsMore->stem);
        head = QStringLiteral("Cannot Locate The '") + a + n + QStringLiteral(".DAT' And '") + b + n +
               QStringLiteral(".DAT' DataFiles") + stop;
    } else {
        // The caller comes here only when at least one file is missing, so if it is not the first
        // it must be the second.
        const RecordLayout* missing = firstMissing ? about.tests : about.testsMore;
        head = QStringLiteral("Cannot Locate The '") + QLatin1String(missing->stem) + n +
               QStringLiteral(".DAT' DataFile");
    }
    return head + QStringLiteral("\r\rDataset '") + n +
           QStringLiteral("' Will Not Be Included In The Procedure List") + stop;
}

WalkOutcome unreadable(const QString& what, const QString& error) {
    return {WalkOutcome::Kind::Failed, QStringLiteral("Cannot read '") + what + QStringLiteral("'") +
                                           (error.isEmpty() ? QString() : QStringLiteral(": ") + error)};
}

} // namespace

QString listLine(Kind kind, int number, const Record& header) {
    return entry(kind, number, header, true);
}

QString listingEntry(Kind kind, int number, const Record& header) {
    return entry(kind, number, header, false);
}

WalkOutcome walkDataSets(Kind kind, const Folder& folder, common::DialogService& dialogs, WalkPurpose purpose,
                         const std::function<void(const OfferedSlot&, const Record& header)>& offer) {
    const KindInfo& about = info(kind);
    const common::files::Lookup place = folder.check();
    // The messages quote the folder as typed, not the converted path, so the operator recognises
    // it.
    if (place.presence == Presence::Missing)
        return {WalkOutcome::Kind::Failed,
                QStringLiteral("Cannot find directory / drive '") + folder.typed() + QStringLiteral("'")};
    if (place.presence == Presence::Unknown)
        return unreadable(folder.typed(), place.error);
    const int limit = purpose == WalkPurpose::Scan ? about.scanLimit : about.listingLimit;
    // A limit of 0 leaves the missing header file below as the only normal end. The general scan
    // stops after data set 9, but its listing goes on for as long as headers follow.
    for (int k = 1; limit == 0 || k <= limit; ++k) {
        const common::files::Lookup header = folder.lookup(*about.header, k);
        // A file that could not be looked at must not count as missing, since that would end the
        // walk as if the list were complete.
        if (header.presence == Presence::Unknown)
            return unreadable(Folder::fileName(*about.header, k), header.error);
        // The first gap ends the walk: with headers 1 and 3 present but not 2, data set 3 is not
        // reached. Only a gap at 1 means that there are no files at all.
        if (header.presence == Presence::Missing)
            return {k == 1 ? WalkOutcome::Kind::NoFiles : WalkOutcome::Kind::Done, {}};
        const common::files::Lookup first = folder.lookup(*about.tests, k);
        const common::files::Lookup second = folder.lookup(*about.testsMore, k);
        for (const auto* found : {&first, &second})
            if (found->presence == Presence::Unknown)
                return unreadable(folder.typed(), found->error);
        const bool firstMissing = first.presence == Presence::Missing;
        const bool secondMissing = second.presence == Presence::Missing;
        if (firstMissing || secondMissing) {
            dialogs.show(QStringLiteral("Error Finding Datafiles"),
                         missingTestsText(kind, k, firstMissing, secondMissing, purpose), MsgIcon::Critical);
            // Missing test files skip this data set alone; the walk goes on with the next header.
            continue;
        }
        if (about.comments) {
            const common::files::Lookup comments = folder.lookup(*about.comments, k);
            if (comments.presence == Presence::Unknown)
                return unreadable(Folder::fileName(*about.comments, k), comments.error);
            // The question is asked only when the file is missing, and a No skips the data set.
            if (comments.presence == Presence::Missing &&
                !dialogs.askYesNo(QStringLiteral("Error Finding Datafiles"),
                                  QStringLiteral("Cannot Locate The 'ICOMM") + QString::number(k) +
                                      QStringLiteral(".DAT' DataFile\rDo You Wish to Use This Dataset ?")))
                continue;
        }
        // Slots past the end of a short header file hold no procedure.
        const int inFile = std::min(about.slotsPerFile, folder.recordCount(*about.header, k));
        for (int i = 1; i <= inFile; ++i) {
            const Record record = folder.read(*about.header, k, i);
            if (slotEmpty(record.whole(u"manufacturer")))
                continue;
            OfferedSlot slot;
            // Numbers count skipped slots too: slot 5 of data set 2 is 25 with 20 slots per file
            // and 45 with 40.
            slot.number = (k - 1) * about.slotsPerFile + i;
            slot.dataSet = k;
            slot.slot = i;
            slot.line = listLine(kind, slot.number, record);
            // The record lives only for this pass of the loop, so the callback must copy what it
            // wants to keep.
            offer(slot, record);
        }
    }
    return {};
}

void showWalkError(common::DialogService& dialogs, const WalkOutcome& outcome) {
    dialogs.show(QStringLiteral("Stenrow"),
                 QStringLiteral("Stenrow has detected the following error :- \r\r") + outcome.message,
                 MsgIcon::None);
}

QStringList ScanResult::lines() const {
    QStringList out;
    for (const OfferedSlot& slot : offered)
        out << slot.line;
    return out;
}

// Slots offered before a failure stay in the result, so the outcome has to be checked before the
// lines are used.
ScanResult ScanLegacyFolder(Kind kind, const QString& folderText, common::DialogService& dialogs) {
    ScanResult result;
    const Folder folder(folderText);
    result.outcome =
        walkDataSets(kind, folder, dialogs, WalkPurpose::Scan,
                     [&](const OfferedSlot& slot, const Record&) { result.offered.push_back(slot); });
    if (result.outcome.kind == WalkOutcome::Kind::NoFiles)
        dialogs.show(QStringLiteral("No files present"), QLatin1String(info(kind).noFilesText),
                     MsgIcon::Exclamation);
    else if (result.outcome.kind == WalkOutcome::Kind::Failed)
        showWalkError(dialogs, result.outcome);
    return result;
}

bool PrintLegacyList(Kind kind, const QString& folderText, common::DialogService& dialogs,
                     common::canvas::PageCanvas& canvas) {
    const Folder folder(folderText);
    canvas.setBold(true);
    canvas.setItalic(true);
    canvas.text(QPointF(5, 5), QLatin1String(info(kind).listingHeading));
    canvas.setBold(false);
    canvas.setItalic(false);
    int line = 1;
    const WalkOutcome outcome = walkDataSets(
        kind, folder, dialogs, WalkPurpose::Listing, [&](const OfferedSlot& slot, const Record& header) {
            if (++line > 55) {
                canvas.newPage();
                line = 1;
            }
            canvas.text(QPointF(5, line * 5.0), listingEntry(kind, slot.number, header));
        });
    // A folder without files is no failure here: the page carries the heading alone and the result
    // is true.
    if (outcome.kind == WalkOutcome::Kind::Failed) {
        showWalkError(dialogs, outcome);
        return false;
    }
    return true;
}

} // namespace stenrow::legacy
