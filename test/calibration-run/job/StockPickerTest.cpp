/*
 * Drives the stock item picker against the fixture's stock database, then checks the repository's
 * type groups and an older catalogue directly. In the picker, a type narrows the categories, a
 * category fills the items, and select() turns the current row into the picked item. open() comes
 * first, and each later choice builds on the state left by the one before. A refused choice shows
 * a queued message, returns false and leaves nothing picked.
 */
#include "calibration-run/job/StockPicker.h"

#include "JobFixture.h"
#include "TempDir.h"

#include <functional>
#include <gtest/gtest.h>

namespace jobtest {
namespace {

using common::repositories::StockRepository;

// Members are built in the order they are declared, so stock must stay above the picker that
// refers to it. Both are built with the fixture object, before SetUp runs, so
// run.Program.Databases and lab have to be usable by then.
class StockPickerTest : public JobTest {
protected:
    StockRepository stock{*run.Program.Databases, lab.root() + QStringLiteral("/Stock/StockDB.mdb")};
    StockPicker picker{stock, dialogs};
    // Keeps the picker's own order, so comparing the list checks the sorting as well as the
    // content.
    QStringList categoryNames() const {
        QStringList names;
        for (const auto& c : picker.categories())
            names << c.name;
        return names;
    }
};

TEST_F(StockPickerTest, TypeGroupsByTheBeginningOfTheCategoryName) {
    ASSERT_TRUE(picker.open());
    struct Case {
        int entry;
        QStringList names;
    };
    // The entry is an index into typeEntries(). Entries 2 and 3 give the same list, and "Finished
    // Products" turns up only under entry 4, which shows every category.
    const Case cases[] = {
        {0, {"Spare Parts - Displays", "Spare Parts - Fuses"}},
        {1, {"Calibration - Electrical"}},
        {2, {"Service - Repair", "Service - Surcharges"}},
        {3, {"Service - Repair", "Service - Surcharges"}},
        {4,
         {"Calibration - Electrical", "Finished Products", "Service - Repair", "Service - Surcharges",
          "Spare Parts - Displays", "Spare Parts - Fuses"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StockPicker::typeEntries()[c.entry].toStdString());
        picker.chooseType(c.entry);
        EXPECT_EQ(categoryNames(), c.names);
        // Choosing a type also moves the choice to the first category of the new list, so no
        // category of the former type stays selected.
        EXPECT_EQ(picker.category(), c.names.front());
    }
}

// The picker opens on the first category with its items listed, and Select without an item
// says so instead of going on with nothing picked.
TEST_F(StockPickerTest, OpensOnTheFirstCategoryFilledAndRefusesAnEmptyChoice) {
    ASSERT_TRUE(picker.open());
    EXPECT_EQ(picker.category(), QStringLiteral("Calibration - Electrical"));
    ASSERT_FALSE(picker.items().empty());
    EXPECT_EQ(picker.current(), 0);
    EXPECT_TRUE(picker.typeFrameShown());
    EXPECT_EQ(picker.basis(), PriceBasis::Accredited);

    // The cases run in order on one picker, each starting from the state the last one left.
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"a category without items", [this] { picker.chooseCategory(QStringLiteral("  ")); }},
        {"no current row",
         [this] {
             // The case before left a category without items. Choosing a type again fills the
             // list, so that the refusal comes from the missing row and not from an empty list.
             picker.chooseType(0);
             picker.setCurrent(-1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        dialogs.expectMessage(QStringLiteral("Please select an item from the list, or click Cancel."));
        EXPECT_FALSE(picker.select());
        EXPECT_EQ(picker.picked(), nullptr);
    }
    // The same picker recovers from both refusals once a row is current. The category is a spare
    // parts one, so no certificate type is asked for.
    picker.setCurrent(0);
    EXPECT_TRUE(picker.select());
    EXPECT_NE(picker.picked(), nullptr);
}

TEST(StockTypeGroups, NamesCaseAndPrefixes) {
    using common::repositories::StockType;
    struct Case {
        const char* name;
        bool spare, calibration, repair, all;
    };
    // Groups go by the start of the name without regard to letter case. Spare parts are what
    // remains: "Servic" lacks the last letter of "Service" and so falls there, like "Fuses".
    // Finished products belong to no group but the one of all items.
    const Case cases[] = {
        {"Service - Repair", false, false, true, true},
        {"SERVICE contracts", false, false, true, true},
        {"calibration DC", false, true, false, true},
        {"Finished products", false, false, false, true},
        {"Finished Products - kits", false, false, false, true},
        {"Fuses", true, false, false, true},
        {"Servic", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString n = QLatin1String(c.name);
        EXPECT_EQ(StockRepository::inTypeGroup(StockType::SparePart, n), c.spare);
        EXPECT_EQ(StockRepository::inTypeGroup(StockType::Calibration, n), c.calibration);
        EXPECT_EQ(StockRepository::inTypeGroup(StockType::Repair, n), c.repair);
        // All services is checked against the repair column on purpose: a calibration category is
        // not part of it.
        EXPECT_EQ(StockRepository::inTypeGroup(StockType::AllServices, n), c.repair);
        EXPECT_EQ(StockRepository::inTypeGroup(StockType::AllItems, n), c.all);
    }
}

TEST_F(StockPickerTest, ItemsOfACategoryWithTheirNominalCode) {
    ASSERT_TRUE(picker.open());
    picker.chooseType(0);
    picker.chooseCategory(QStringLiteral("Spare Parts - Fuses"));
    // F10A comes before F1A because codes sort as text, and "0" stands before "A" in the third
    // place.
    ASSERT_EQ(picker.items().size(), 2u);
    EXPECT_EQ(picker.items()[0].code, QStringLiteral("F10A")); // by stock code
    EXPECT_EQ(picker.items()[1].code, QStringLiteral("F1A"));
    EXPECT_EQ(picker.items()[1].nominalCode, QStringLiteral("5000"));
    EXPECT_EQ(picker.items()[1].sellPrice, 0.75);
    picker.chooseCategory(QStringLiteral("  "));
    EXPECT_TRUE(picker.items().empty());
    EXPECT_EQ(picker.picked(), nullptr); // no choice
}

TEST_F(StockPickerTest, CertificateTypeFrameForCalibrationCategories) {
    ASSERT_TRUE(picker.open());
    EXPECT_TRUE(picker.accredited()); // chosen at load
    picker.chooseType(1);
    EXPECT_TRUE(picker.typeFrameShown());
    EXPECT_EQ(picker.basis(), PriceBasis::Accredited);
    // One call is enough to change the basis; Accredited need not be switched off first.
    picker.setStandard(true);
    EXPECT_EQ(picker.basis(), PriceBasis::Standard);
    // Leaving for another category clears Accredited, keeps Standard.
    picker.chooseType(0);
    EXPECT_FALSE(picker.typeFrameShown());
    EXPECT_TRUE(picker.standard());
    // Standard was still set here. Both choices are off after the next change of type, although
    // such a change keeps Standard, so setting Accredited must have cleared it.
    picker.setAccredited(true);
    picker.chooseType(0);
    EXPECT_FALSE(picker.accredited());
    EXPECT_FALSE(picker.standard());
    // A calibration category with neither choice: Select refused with the box.
    picker.chooseType(1);
    dialogs.expectMessage(QStringLiteral("Select Certificate Type"));
    EXPECT_FALSE(picker.select());
    picker.setAccredited(true);
    EXPECT_TRUE(picker.select());
    ASSERT_NE(picker.picked(), nullptr);
    // No row was set by hand: filling the category makes its first item current, and that is the
    // one picked.
    EXPECT_EQ(picker.picked()->code, QStringLiteral("CAL-CLAMP"));
    // Cancel also drops an item that select() has already picked, so read picked() before
    // cancelling.
    picker.cancel();
    EXPECT_TRUE(picker.cancelled());
    EXPECT_EQ(picker.picked(), nullptr);
}

TEST_F(StockPickerTest, OlderCatalogueAndAMissingOne) {
    // Declared first so that it is destroyed last, after the repositories that use files in its
    // folder.
    testsupport::TempDir dir;
    common::schema::StockContent content;
    content.categories = {{QStringLiteral("Calibration"), QString(), QStringLiteral("40")}};
    content.items = {
        {QStringLiteral("C1"), QStringLiteral("Cal"), QStringLiteral("Calibration"), 80, {}, {}, 60}};
    ASSERT_TRUE(common::schema::CreateStockDatabase(dir.path(), content, false).ok);
    // The name is in a different letter case from the StockDB.mdb used elsewhere, and the
    // catalogue must still open.
    StockRepository older(*run.Program.Databases, dir.path() + QStringLiteral("/stockdb.MDB"));
    const auto item = older.item(QStringLiteral("C1"));
    ASSERT_TRUE(item) << item.error().message.toStdString();
    EXPECT_FALSE(item->newerKind);
    // The flag chooses between the two prices given in the content above: false takes 80 and true
    // takes 60.
    EXPECT_EQ(item->price(false), 80);
    EXPECT_EQ(item->price(true), 60);
    // An unknown code is told apart from a read error: the result reports it as not found.
    EXPECT_TRUE(older.item(QStringLiteral("nope")).notFound());

    // Nothing created the Gone folder. The failure is expected from open(), and the box has to
    // name the path that was tried.
    StockRepository missing(*run.Program.Databases, dir.path() + QStringLiteral("/Gone/StockDB.mdb"));
    StockPicker none(missing, dialogs);
    dialogs.expectMessage(QStringLiteral("Stock Database Not Found"));
    EXPECT_FALSE(none.open());
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Gone/StockDB.mdb")));
}

} // namespace
} // namespace jobtest
