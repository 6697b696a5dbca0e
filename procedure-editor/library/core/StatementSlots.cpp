/*
 * Reads and rewrites fixed-width slots inside header texts and builds the entries of the boxes
 * that show them. A slot's place is its index times its width, so the writers first pad a short
 * text and then replace one group, which keeps the later slots in place. Nothing is kept between
 * calls; a writer returns a changed copy. A standard number read from a slot is turned into a box
 * index by entryOfStandard.
 */
#include "procedure-editor/library/core/StatementSlots.h"

#include "common/repositories/StandardUncertRepository.h"
#include "common/text/NumberReading.h"

namespace stenrow {

using common::repositories::StandardUncertRepository;
using common::repositories::TraceabilityRecord;
using common::traceability::SetupRegister;

namespace {

// A text already longer than `length` comes back uncut.
QString filled(const QString& text, qsizetype length, QChar fill) {
    return text.size() >= length ? text : text + QString(length - text.size(), fill);
}

// Keeps the slot width: 7 gives "0007" and then "007". `n` has to be 0 to 999, since only the last
// three characters survive.
QString threeDigits(int n) {
    return (QStringLiteral("000") + QString::number(n)).right(3);
}

// "012" gives 12; "UUT" is no number and gives 0, the same as "000".
int groupNumber(const QString& text, qsizetype at) {
    const int n = common::text::StoredWholeNumber<int>(text.mid(at, 3)).value_or(0);
    return n > 0 ? n : 0;
}

} // namespace

QString withStatementSlot(const QString& uncertState, int slot, std::optional<int> lineNo) {
    QString out = uncertState;
    // Grows by whole groups: slot 2 needs 12 characters, so an empty text gets three "----" before
    // the replace.
    while (out.size() < 4 * (slot + 1))
        out += StandardUncertRepository::noLineCode();
    out.replace(4 * slot, 4,
                lineNo ? StandardUncertRepository::lineCode(*lineNo)
                       : StandardUncertRepository::noLineCode());
    return out;
}

std::optional<int> statementSlotLine(const QString& uncertState, int slot) {
    const QString group = uncertState.mid(4 * slot, 4);
    if (group.isEmpty())
        return 0;
    const std::optional<int> n = common::text::StoredWholeNumber<int>(group);
    return n && *n >= 0 ? n : std::nullopt;
}

std::vector<StatementEntry> statementEntries(const std::vector<int>& lineNumbers, const QStringList& titles,
                                             const QString& notSelected) {
    std::vector<StatementEntry> out{{-1, notSelected}};
    for (size_t i = 0; i < lineNumbers.size(); ++i) {
        const QString title =
            static_cast<qsizetype>(i) < titles.size() ? titles[static_cast<qsizetype>(i)] : QString();
        out.push_back(
            {lineNumbers[i], QString::number(lineNumbers[i] + 1) + QStringLiteral(" : ") +
                                 (title.trimmed().isEmpty() ? QStringLiteral("[No Description]") : title)});
    }
    return out;
}

QString withStandardSlot(const QString& ieeeTrace, int slot, int instNo) {
    QString out = filled(ieeeTrace, 30, QLatin1Char('0'));
    out.replace(3 * slot, 3, threeDigits(instNo));
    return out;
}

QString withUutSlot(const QString& ieeeTrace, bool enabled) {
    QString out = filled(ieeeTrace, 30, QLatin1Char('0'));
    // "UUT" is as wide as a number, so characters 24 to 26 change without moving slot 9.
    out.replace(3 * kUutSlot, 3, enabled ? QStringLiteral("UUT") : QStringLiteral("000"));
    return out;
}

bool uutEnabled(const QString& ieeeTrace) {
    return ieeeTrace.mid(3 * kUutSlot, 3) == QLatin1String("UUT");
}

int standardSlotNumber(const QString& ieeeTrace, int slot) {
    return groupNumber(ieeeTrace, 3 * slot);
}

QString withSerialSlot(const QString& spare4, int slot, int instNo) {
    QString out = filled(spare4, 6, QLatin1Char('0'));
    out.replace(3 * slot, 3, threeDigits(instNo));
    return out;
}

int serialSlotNumber(const QString& spare4, int slot) {
    return groupNumber(spare4, 3 * slot);
}

std::vector<StandardEntry> standardEntries(SetupRegister& reg, const QString& notSelected,
                                           const QString& emptyText) {
    std::vector<StandardEntry> out{{0, notSelected, false}};
    for (const TraceabilityRecord& row : reg.localRows()) {
        const QString instNo = SetupRegister::field(row, QStringLiteral("INST_NO")).trimmed();
        const QString location = SetupRegister::field(row, QStringLiteral("Location")).trimmed();
        const bool local =
            location.isEmpty() || location.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0;
        // Stays empty when the shared copy has no such row; the entry then shows `emptyText` in
        // brackets.
        QString description;
        if (local) {
            description = SetupRegister::field(row, QStringLiteral("INST_DESCRIPTION"));
        } else if (const auto server = reg.serverRow(instNo)) {
            description = SetupRegister::field(*server, QStringLiteral("INST_DESCRIPTION"));
        }
        StandardEntry entry;
        // A number outside 1 to 999 becomes 0: the row is still listed, but entryOfStandard never
        // returns it.
        entry.instNo = common::text::StoredWholeNumber<int>(instNo, {1, 999}).value_or(0);
        entry.text = instNo + QStringLiteral(" : ") +
                     (description.trimmed().isEmpty()
                          ? QStringLiteral("[") + emptyText + QStringLiteral("]")
                          : (local ? QStringLiteral("L : ") : QStringLiteral("S : ")) + description);
        // Tested on the local row even where the description shown comes from the shared copy.
        entry.fiveZeroFiveOne = SetupRegister::field(row, QStringLiteral("INST_DESCRIPTION")) ==
                                QLatin1String("5051 Calibration System");
        out.push_back(entry);
    }
    return out;
}

std::optional<int> entryOfStandard(const std::vector<StandardEntry>& entries, int instNo) {
    if (instNo == 0)
        return 0;
    // Starts after the not-selected entry; of two rows with the same number the first wins.
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].instNo == instNo)
            return static_cast<int>(i);
    return std::nullopt;
}

QString withTerminal(const QString& term, int row, bool aux) {
    // `row` must be 0 to 7, as the padding guarantees just eight letters for the write below.
    QString out = term.isEmpty() ? QStringLiteral("MMMMMMMM") : filled(term, kTerminalRows, QLatin1Char('M'));
    out[row] = aux ? QLatin1Char('A') : QLatin1Char('M');
    return out;
}

// A row past the end of a short text reads as main.
bool terminalAux(const QString& term, int row) {
    return row < term.size() && term[row] == QLatin1Char('A');
}

QString slotLabel(const QString& entryText, bool notSelected) {
    if (notSelected)
        return {};
    // 27 characters stay whole; 28 become 27 and ">".
    return entryText.size() > 27 ? entryText.left(27) + QLatin1Char('>') : entryText;
}

} // namespace stenrow
