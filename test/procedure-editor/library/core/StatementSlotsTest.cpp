/*
 * Exercises functions that read and write fixed-width text fields: four characters a slot for
 * uncertainty statements, three for standards and serials, one for terminals. Each writer takes
 * the old text and returns it with one slot changed, padding a short text as that field needs, and
 * the readers turn a slot back into a number. Statement lines are stored from 0 but shown from 1.
 * The last test takes its entries from a demo register and carries a chosen entry's number into a
 * slot.
 */
#include "procedure-editor/library/core/StatementSlots.h"
#include "common/schema/DemoLab.h"
#include "common/schema/UncertaintySelection.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using namespace stenrow;

namespace {

const QString kNone40 = QString(40, '-');

// A slot starts at four times its index, so slot 5 begins at character 20. No line is written as
// "----", which must stay distinct from "0000", the first line.
TEST(StatementSlots, StatementSlotWrites) {
    const struct {
        QString state;
        int slot;
        std::optional<int> line;
        QString result;
    } cases[] = {
        {kNone40, 5, 2, QString(20, '-') + "0002" + QString(16, '-')}, // line 3 in "Uncertainty Line 6"
        {"0000" + QString(36, '-'), 0, std::nullopt, kNone40},         // not selected
        {"", 1, 12, "----0012"},                                       // an empty holder grows to the slot
        {"0001", 0, 123, "0123"},                                      // a short state keeps its length
        {kNone40, 9, 4, QString(36, '-') + "0004"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withStatementSlot(c.state, c.slot, c.line), c.result)
            << c.state.toStdString() << " " << c.slot;

    // A procedure that kept only the older form: its holder built by the one decoder
    // (digits, the letters of the run program's mapping, "-").
    const QString built = common::schema::uncertStateFromCustomUncert("0A-U------");
    // Each older character becomes four: "0" gives 0000, "A" gives 0010, "-" stays unselected and
    // "U" gives 0018. The letters do not simply count on from A = 10, which would make U 30.
    EXPECT_EQ(built.left(16), "00000010----0018");
    EXPECT_EQ(statementSlotLine(built, 0), 0);
    EXPECT_EQ(statementSlotLine(built, 1), 10);
    EXPECT_EQ(statementSlotLine(built, 2), std::nullopt);
    EXPECT_EQ(statementSlotLine("0001", 3), 0); // past the end of a shorter holder
    EXPECT_EQ(statementSlotLine("ab12", 0), std::nullopt);

    // The unselected entry comes first, so line n sits at index n + 1. A blank title still gets an
    // entry, otherwise the later lines would shift.
    const auto entries = statementEntries({0, 1, 2}, {"DC Volts", "  ", QString()}, "** Not Selected **");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].text, "** Not Selected **");
    EXPECT_EQ(entries[1].text, "1 : DC Volts");
    EXPECT_EQ(entries[2].text, "2 : [No Description]");
    EXPECT_EQ(entries[3].lineNo, 2);
}

TEST(StatementSlots, StandardSerialAndUutWrites) {
    const struct {
        QString trace;
        int slot;
        int instNo;
        QString result;
    } cases[] = {
        {QString(30, '0'), 1, 4, "000004" + QString(24, '0')},        // INST_NO 04 in the second box
        {"", 0, 11, "011" + QString(27, '0')},                        // an empty field starts as thirty "0"
        {"001002", 7, 10, "001002" + QString(15, '0') + "010000000"}, // a short field is filled first
        {"001002003", 1, 0, "001000003" + QString(21, '0')},          // not selected
    };
    for (const auto& c : cases)
        EXPECT_EQ(withStandardSlot(c.trace, c.slot, c.instNo), c.result) << c.trace.toStdString();

    // The UUT mark takes characters 24 to 26, the ninth group of three. Switching it off writes
    // "000" there and leaves the groups on both sides alone.
    EXPECT_EQ(withUutSlot("", true), QString(24, '0') + "UUT000");
    EXPECT_TRUE(uutEnabled(withUutSlot("", true)));
    EXPECT_EQ(withUutSlot(QString(24, '1') + "UUT999", false), QString(24, '1') + "000999");
    EXPECT_EQ(standardSlotNumber("001010UUT", 1), 10);
    // The letters of the UUT mark read as 0, no standard.
    EXPECT_EQ(standardSlotNumber("001010UUT", 2), 0);
    EXPECT_EQ(standardSlotNumber("0", 5), 0);

    // Unlike the standards field, an empty serial field grows to two groups of three, not to
    // thirty characters.
    EXPECT_EQ(withSerialSlot("", 1, 3), "000003");
    EXPECT_EQ(withSerialSlot("012", 0, 7), "007000");
    EXPECT_EQ(serialSlotNumber("012034", 1), 34);
}

TEST(StatementSlots, TerminalWrites) {
    const struct {
        QString term;
        int row;
        bool aux;
        QString result;
    } cases[] = {
        {"", 0, true, "AMMMMMMM"},          {"", 7, true, "MMMMMMMA"},   {"", 3, false, "MMMMMMMM"},
        {"AAAAAAAA", 4, false, "AAAAMAAA"}, {"MA", 5, true, "MAMMMAMM"},
    };
    // Missing rows are filled with "M": "MA" with row 5 set becomes "MAMMMAMM".
    for (const auto& c : cases)
        EXPECT_EQ(withTerminal(c.term, c.row, c.aux), c.result) << c.term.toStdString() << c.row;
    EXPECT_TRUE(terminalAux("MA", 1));
    EXPECT_FALSE(terminalAux("MA", 5));
}

TEST(StatementSlots, StandardsAreChosenByTheirNumberOnARegisterWithGaps) {
    testsupport::TempDir dir;
    const auto demo =
        common::schema::makeDemoLab(dir.file("lab"), {QDate(2026, 12, 15), false, false, false, {}});
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.message.toStdString();
    common::repositories::Connections connections;
    common::traceability::SetupRegister reg(connections, demo.tree.programs, demo.tree.certificates);
    const auto entries = standardEntries(reg, "** Not Selected **", "Empty");
    // The demo register runs 01 to 07, then 10 and 11.
    ASSERT_GE(entries.size(), 10u);
    EXPECT_EQ(entries[0].instNo, 0);
    EXPECT_EQ(entries.back().instNo, 11);
    // With 08 and 09 absent, number 10 stands at index 8; storing the index would write "008".
    const auto at10 = entryOfStandard(entries, 10);
    ASSERT_TRUE(at10.has_value());
    EXPECT_EQ(entries[static_cast<size_t>(*at10)].text, "10 : L : DEMO Standard Resistor 100 Ohm");
    // The entry's number is stored, not its position in the list.
    EXPECT_EQ(withStandardSlot("", 0, entries[static_cast<size_t>(*at10)].instNo).left(3), "010");
    EXPECT_EQ(entryOfStandard(entries, 0), 0);
    EXPECT_EQ(entryOfStandard(entries, 9), std::nullopt);
    // A long label keeps its first 27 characters and ends in ">".
    EXPECT_EQ(slotLabel(entries[static_cast<size_t>(*at10)].text, false), "10 : L : DEMO Standard Resi>");
    EXPECT_EQ(slotLabel("short", false), "short");
    EXPECT_EQ(slotLabel("** Not Selected **", true), "");
}

} // namespace
