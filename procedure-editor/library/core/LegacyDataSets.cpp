/*
 * Turns a data set number into its file, set and first record by the mode's layout, and cuts a
 * list line into fields at fixed columns.
 */
#include "procedure-editor/library/core/LegacyDataSets.h"

#include "common/db/Database.h"
#include "common/text/NumberReading.h"

namespace stenrow {

std::optional<LegacyLayout> legacyLayout(Mode mode) {
    switch (mode) {
    case Mode::HarnConv:
        return LegacyLayout{40, 120};
    case Mode::DorConv:
        return LegacyLayout{40, 60};
    case Mode::FalConv:
        return LegacyLayout{20, 120};
    default:
        return std::nullopt;
    }
}

std::optional<LegacyPosition> legacyPosition(const LegacyLayout& layout, int number) {
    if (layout.setsPerFile <= 0 || number < 1 || number > layout.highest())
        return std::nullopt;
    LegacyPosition p;
    // Adding setsPerFile - 1 makes the division round up, so the last set of a file stays in it.
    // With 40 x 120, number 85 gives file 124 / 40 = 3, set 85 - 80 = 5 and first record 4 x 120 =
    // 480.
    p.file = (number + layout.setsPerFile - 1) / layout.setsPerFile;
    p.set = number - (p.file - 1) * layout.setsPerFile;
    p.firstRecord = (p.set - 1) * layout.recordsPerSet;
    return p;
}

std::optional<LegacyPosition> legacyPosition(Mode mode, int number) {
    const auto layout = legacyLayout(mode);
    if (!layout)
        return std::nullopt;
    return legacyPosition(*layout, number);
}

LegacyLine readLegacyLine(const QString& line, bool generalKind) {
    LegacyLine out;
    // The line number in its first seven columns.
    out.number = common::text::ReadStoredNumber(line.left(7)).truncated<int>({1, 32767}).value_or(0);
    // Each offset skips the three-character separator before it: 7 + 20 + 3 = 30, then 30 + 20 + 3
    // = 53. A line that ends early leaves the later fields empty.
    out.kind = line.mid(7, 20).trimmed();
    out.manufacturer = line.mid(30, 20).trimmed();
    out.model = line.mid(53, generalKind ? 10 : 8).trimmed();
    return out;
}

} // namespace stenrow
