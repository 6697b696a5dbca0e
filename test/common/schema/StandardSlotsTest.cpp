// The register's slot keys, model lists and the rules that hang on their entries.
#include "common/schema/StandardSlots.h"

#include <gtest/gtest.h>

using namespace common::schema;

namespace {

// A slot below ten gets one leading zero, so 9 gives "09". 9 and 10 stand on either side of that
// step, and 130 shows that a longer number is kept whole, not cut to two digits.
TEST(StandardSlots, KeysAreTwoDigitsBelowTenThenTheNumber) {
    const std::pair<int, const char*> cases[] = {{1, "01"}, {9, "09"}, {10, "10"}, {11, "11"}, {130, "130"}};
    for (const auto& [slot, key] : cases)
        EXPECT_EQ(TraceabilitySlotKey(slot), key) << slot;
}

// The size counts every entry, with "** NONE **" and the "==" headings among them, so adding or
// dropping a heading changes it just as a model does. A size of 1 therefore means that the slot
// offers no model at all.
TEST(StandardSlots, ListsOfferTheirRolesModels) {
    struct Case {
        int slot;
        int size;
        bool demo;
        const char* contains; // nullptr: "** NONE **" alone
    };
    const Case cases[] = {
        {1, 33, true, "8441A Precision Multi-Product Calibrator"},
        {2, 35, true, "3458A Multimeter"},
        {3, 14, true, "8600 Oscilloscope Calibrator"},
        {4, 8, false, "8500 Electrical Test Calibrator (HI)"},
        {5, 4, false, "B905 Automatic Precision Bridge"},
        {6, 4, false, "DPI 515 Digital Pressure Controller"},
        {7, 4, false, "DPI 515 Digital Pressure Controller"},
        {8, 1, false, nullptr},
        {10, 1, false, nullptr},
        {11, 1, false, nullptr},
        {40, 1, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        const QStringList list = StandardSlotList(c.slot);
        EXPECT_EQ(list.size(), c.size);
        EXPECT_EQ(list.first(), "** NONE **");
        EXPECT_EQ(list.contains("DEMO MODE"), c.demo);
        if (c.contains) {
            EXPECT_TRUE(list.contains(c.contains));
        }
    }
    // Both slots offer one list, but its entries are not read alike: "DPI 515 Digital Pressure
    // Controller" has the code DPI515 in slot 6 and None in slot 7, as the model code test below
    // shows.
    EXPECT_EQ(StandardSlotList(6), StandardSlotList(7));
}

TEST(StandardSlots, HeadingsAreFortyEqualsAfterTheVendor) {
    const QString thurlby = "== Thurlby Thandar " + QString(40, '=');
    EXPECT_TRUE(StandardSlotList(2).contains(thurlby));
    for (int slot = 1; slot <= 7; ++slot)
        for (const QString& entry : StandardSlotList(slot))
            if (entry.startsWith("==")) {
                // The space pins the length of the run: with 41 signs, the character before the
                // last forty would be "=" and endsWith would fail.
                EXPECT_TRUE(entry.endsWith(" " + QString(40, '='))) << entry.toStdString();
                EXPECT_TRUE(IsSlotListSeparator(entry));
            }
    // An empty text counts as a separator too, so a loop that skips separators also passes over a
    // blank entry.
    EXPECT_TRUE(IsSlotListSeparator(""));
    EXPECT_FALSE(IsSlotListSeparator("5500 Multifunction Calibrator"));
}

TEST(StandardSlots, RulesOnEntries) {
    EXPECT_TRUE(IsLinkedOscilloscopeModule("8400 Oscilloscope Calibration Module"));
    EXPECT_TRUE(IsLinkedOscilloscopeModule("7400 Oscilloscope Calibration Module"));
    EXPECT_TRUE(IsLinkedOscilloscopeModule("5500 Oscilloscope Calibration Module"));
    EXPECT_FALSE(IsLinkedOscilloscopeModule("8600 Oscilloscope Calibrator"));
    EXPECT_TRUE(HasNoUncertaintyFile("** NONE **"));
    EXPECT_TRUE(HasNoUncertaintyFile("DEMO MODE"));
    EXPECT_FALSE(HasNoUncertaintyFile("5700 Multifunction Calibrator"));
    EXPECT_EQ(DownloadCalibratorName(1), "8400 Series Multi-Product Calibrator");
    EXPECT_EQ(DownloadCalibratorName(3), "8600 Oscilloscope Calibrator");
    EXPECT_EQ(DownloadCalibratorName(4), "8500 Electrical Test Equipment Calibrator");
    // Slot 2 gives an empty name, not an error, so a caller has to allow for one.
    EXPECT_EQ(DownloadCalibratorName(2), "");
    EXPECT_EQ(StandardSlotRoles().size(), 8);
}

} // namespace

namespace {

// Every model a role slot offers is one the run program recognises, so a standard chosen in
// the register reaches its driver; the one exception is listed so that another cannot slip
// in. (Slot 7 offers the pressure controller's list but the run program reads it as the
// pressure indicator.)
TEST(StandardSlots, EveryOfferedModelOfARoleSlotHasItsModelCode) {
    // The 2010 meter is offered but the run program takes it for no meter at all.
    const QStringList unrecognised{QStringLiteral("2010 Multimeter")};
    QStringList found;
    // DEMO MODE is not skipped here, so a slot that offers it must have a code for it, as slot 1
    // has "DEMO".
    for (int slot = 1; slot <= 6; ++slot)
        for (const QString& entry : StandardSlotList(slot))
            if (!IsSlotListSeparator(entry) && entry != kNoStandard &&
                SlotModelCodeOf(slot, entry) == kNoModel)
                found << entry;
    // The whole list is compared, so the test fails when another model lacks a code and also when
    // the 2010 gains one; the expected list then has to change as well.
    EXPECT_EQ(found, unrecognised);
}

TEST(StandardSlots, ModelCodesByTheDescriptionsPrefix) {
    struct Case {
        int slot;
        const char* description;
        const char* model;
    };
    // The code need not be the number in the text: a 7441 gives 8405 and a 2700 gives 2000K. The
    // slot decides along with the prefix, and an empty text or a slot that does not know the entry
    // gives "None".
    const Case cases[] = {
        {1, "7441 Precision Multi-Product Calibrator", "8405"},
        {1, "DEMO MODE", "DEMO"},
        {1, "** NONE **", "None"},
        {1, "", "None"},
        {2, "2700 Multimeter / Data Acquisition System", "2000K"},
        {2, "3245 Universal Source", "3245"},
        {3, "7400 Oscilloscope Calibration Module", "8400"},
        {4, "7500 Electrical Test Calibrator (HI)", "8500"},
        {5, "B905 Automatic Precision Bridge", "B905"},
        {6, "DPI 515 Digital Pressure Controller", "DPI515"},
        {7, "DPI 415 Pressure Indicator", "DPI415"},
        {7, "DPI 515 Digital Pressure Controller", "None"},
        {8, "DPI 515 Digital Pressure Controller", "None"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlotModelCodeOf(c.slot, QString::fromUtf8(c.description)), c.model)
            << c.slot << " " << c.description;
}

} // namespace
