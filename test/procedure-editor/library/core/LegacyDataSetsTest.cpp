// The numbering of data sets through the legacy files, and the import's list line read back.
#include "procedure-editor/library/core/LegacyDataSets.h"

#include <gtest/gtest.h>

namespace legacy_data_sets_test {

using namespace stenrow;

// A position is the file, the set within that file and the set's first record. HarnConv and
// DorConv put 40 sets in a file, FalConv 20. A set takes 120 records in HarnConv and FalConv and
// 60 in DorConv, so set 40 of HarnConv starts at 39 * 120 = 4680. Number 41 is the first set of
// file 2.
TEST(LegacyDataSets, NumberToFileSetAndFirstRecord) {
    const struct {
        Mode mode;
        int number;
        std::optional<LegacyPosition> expected;
    } cases[] = {
        {Mode::HarnConv, 1, LegacyPosition{1, 1, 0}},
        {Mode::HarnConv, 40, LegacyPosition{1, 40, 4680}},
        {Mode::HarnConv, 41, LegacyPosition{2, 1, 0}},
        {Mode::HarnConv, 360, LegacyPosition{9, 40, 4680}},
        {Mode::HarnConv, 361, std::nullopt}, // a tenth file does not exist
        {Mode::DorConv, 40, LegacyPosition{1, 40, 2340}},
        {Mode::DorConv, 81, LegacyPosition{3, 1, 0}},
        {Mode::FalConv, 20, LegacyPosition{1, 20, 2280}},
        {Mode::FalConv, 21, LegacyPosition{2, 1, 0}},
        {Mode::FalConv, 180, LegacyPosition{9, 20, 2280}},
        {Mode::FalConv, 181, std::nullopt},
        {Mode::FalConv, 0, std::nullopt},
        {Mode::FalConv, -5, std::nullopt},
        {Mode::Edit, 1, std::nullopt},
    };
    // The mode's word and the number are printed on failure, since the cases share one
    // expectation.
    for (const auto& c : cases)
        EXPECT_EQ(legacyPosition(c.mode, c.number), c.expected)
            << modeWord(c.mode).toStdString() << " " << c.number;
}

TEST(LegacyDataSets, ListLineReadBackByColumns) {
    // The list line separates the number from the texts with a broken bar, U+00A6, and a blank.
    const QString bar = QStringLiteral("\u00A6 ");
    const QString meter = QStringLiteral(" 41  ") + bar + QStringLiteral("MULTIMETER          ") +
                          QStringLiteral(" : ") + QStringLiteral("FLUKE               ") +
                          QStringLiteral(" : ") + QStringLiteral("8846A   ") + QStringLiteral(" : 60");
    const LegacyLine m = readLegacyLine(meter, false);
    EXPECT_EQ(m.number, 41);
    EXPECT_EQ(m.kind, QStringLiteral("MULTIMETER"));
    EXPECT_EQ(m.manufacturer, QStringLiteral("FLUKE"));
    EXPECT_EQ(m.model, QStringLiteral("8846A"));

    // The flag widens the model column: with true all ten characters of "DPI 610 XY" are read,
    // with false only the first eight, which leave "DPI 610" once the blank at the end is trimmed.
    const QString general = QStringLiteral(" 7   ") + bar + QStringLiteral("PRESSURE GAUGE      ") +
                            QStringLiteral(" : ") + QStringLiteral("DRUCK               ") +
                            QStringLiteral(" : ") + QStringLiteral("DPI 610 XY") + QStringLiteral(" : 120");
    const LegacyLine g = readLegacyLine(general, true);
    EXPECT_EQ(g.number, 7);
    EXPECT_EQ(g.model, QStringLiteral("DPI 610 XY"));
    EXPECT_EQ(readLegacyLine(general, false).model, QStringLiteral("DPI 610"));
    // A line that does not start with a number reads as number 0, which no data set has.
    EXPECT_EQ(readLegacyLine(QStringLiteral("no number"), false).number, 0);
}

} // namespace legacy_data_sets_test
