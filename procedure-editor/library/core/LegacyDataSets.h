#pragma once
// The older procedure files the legacy import converts: data sets numbered through the data
// files of one folder, file 1 first, each file holding a fixed number of data sets and each
// data set a fixed number of test records, at most nine files. One place for the arithmetic,
// used by the search's conversion modes and by the import itself.

#include "procedure-editor/library/core/ModeWords.h"

#include <optional>
#include <QString>

namespace stenrow {

// The layout of one kind of legacy file.
struct LegacyLayout {
    int setsPerFile = 0;
    int recordsPerSet = 0;
    int highest() const { return setsPerFile * kLegacyMaxFiles; }
    static constexpr int kLegacyMaxFiles = 9;
};

// The layout of a conversion mode ("HARNCONV" 40 x 120, "DORCONV" 40 x 60, "FALCONV" 20 x
// 120); nullopt for any other mode.
std::optional<LegacyLayout> legacyLayout(Mode mode);

// Where a data set lies: file 1 to 9, its index in the file from 1, and its first record
// from 0.
struct LegacyPosition {
    int file = 0;
    int set = 0;
    int firstRecord = 0;
    bool operator==(const LegacyPosition&) const = default;
};

// The position of data set `number` (1 to the layout's highest); nullopt outside.
std::optional<LegacyPosition> legacyPosition(const LegacyLayout& layout, int number);
std::optional<LegacyPosition> legacyPosition(Mode mode, int number);

// The fields the import's list line of a data set shows: a blank, the number left aligned in
// 4, "¦ ", the kind word or description in 20, " : ", the manufacturer in 20, " : ", the
// model in 8 (10 for the general kind), " : " and further fields.
struct LegacyLine {
    int number = 0; // the numeric value at the start of the line (0: none)
    QString kind;   // trimmed
    QString manufacturer;
    QString model;
};
LegacyLine readLegacyLine(const QString& line, bool generalKind);

} // namespace stenrow
