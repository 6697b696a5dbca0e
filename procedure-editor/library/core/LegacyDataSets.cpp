#include "procedure-editor/library/core/LegacyDataSets.h"

#include "common/db/Database.h"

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
    const double value = common::db::val(line);
    out.number = value >= 1 && value <= 32767 ? static_cast<int>(value) : 0;
    out.kind = line.mid(7, 20).trimmed();
    out.manufacturer = line.mid(30, 20).trimmed();
    out.model = line.mid(53, generalKind ? 10 : 8).trimmed();
    return out;
}

} // namespace stenrow
