// The procedure costings: the list's fixed columns, each row's whole stock code stored under
// the registry's lock without overwriting what another program stored, the printed pages,
// and the product picker's lines over the stock catalogue.
#include "procedure-editor/library/core/Costings.h"

#include "CostingLab.h"

#include "common/canvas/RecordingCanvas.h"
#include "NumberLocales.h"

namespace costingstest {

using common::canvas::CanvasItem;
using common::canvas::RecordingCanvas;
using stenrow::CostingEntry;
using stenrow::CostingModel;
using testsupport::kLongStockCode;

// A line is 77 characters wide: 8 for the number with its mark, 8 and a gap of 3 for the model, 20
// and 3 for the description, 8 and 3 for the version, 20 and 4 for the stock code. The number is
// right-aligned in four places and the mark takes the fifth, so 32767 fills the mark's place and
// no "u" shows although its version contains /N. Texts are trimmed before they are padded, as "
// Bench meter  " shows, and longer ones are cut to their column.
TEST(CostingLine, FixedColumnsWithTheAccreditedMarkAndCutTexts) {
    struct Case {
        CostingEntry entry;
        const char* line;
    };
    const Case cases[] = {
        {{"12", "DMM-1", "Multimeter", "1.00/N", std::nullopt, "CAL-DMM"},
         "  12u   DMM-1      Multimeter             1.00/N     CAL-DMM                 "},
        {{"7", "34401A", "  Bench meter  ", " 2.0 ", std::nullopt, ""},
         "   7    34401A     Bench meter            2.0                                "},
        {{"32767", "A-VERY-LONG-MODEL", "A description longer than twenty", "1.00/C/N/X", std::nullopt,
          kLongStockCode},
         "32767   A-VERY-L   A description longer   1.00/C/N   CAL-ANALYSER-0123456    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = stenrow::costingLine(c.entry);
        EXPECT_EQ(line, QString::fromUtf8(c.line));
        // Checked apart from the text, so that an expected line mistyped in the table above can't
        // hide a change of width: 8 + 11 + 23 + 11 + 24 = 77.
        EXPECT_EQ(line.size(), 77);
    }
}

class CostingModelTest : public testsupport::CostingFixture {
protected:
    // Needed only because load() takes a view; no test here looks at what it was told.
    stenrow::CreateView view;
};

// The rows are registered as 10, 2, 1 so that neither insertion order nor text order, which would
// put "10" before "2", can pass for numeric order. The display line cuts the code to 20
// characters, so callers that need the real code must take it from kStockCodeRole.
TEST_F(CostingModelTest, ListsProceduresInNumericOrderWithTheWholeCodeBesideEachLine) {
    registerProcedure(10, "TEN", "1.00");
    registerProcedure(2, "TWO", "1.00/N", kLongStockCode);
    registerProcedure(1, "ONE", "1.00", QStringLiteral("CAL-1"));
    CostingModel model(ctx);
    ASSERT_TRUE(model.load(view));
    ASSERT_EQ(model.rowCount(), 3);
    QStringList procedures;
    for (int row = 0; row < 3; ++row)
        procedures << model.data(model.index(row), CostingModel::kProcedureRole).toString();
    EXPECT_EQ(procedures, (QStringList{"1", "2", "10"}));
    EXPECT_EQ(model.data(model.index(1), CostingModel::kStockCodeRole).toString(), kLongStockCode);
    EXPECT_TRUE(model.data(model.index(1)).toString().startsWith(QStringLiteral("   2u")));
}

// The limit is applied when the code is set, not when it is saved: 44 characters go in, and the
// row already holds the first 40 before save() runs. The stored code is then compared with the
// same 40, which shows that the column cut of the display line doesn't reach the registry.
TEST_F(CostingModelTest, ACodeOfFortyCharactersIsStoredWhole) {
    registerProcedure(1, "ONE", "1.00");
    CostingModel model(ctx);
    ASSERT_TRUE(model.load(view));
    model.setCode(0, kLongStockCode + QStringLiteral("-cut"));
    EXPECT_EQ(model.entry(0).code, kLongStockCode);
    ASSERT_TRUE(model.save(0));
    EXPECT_EQ(storedCode(1), kLongStockCode);
}

// Each case loads "OLD", lets another code reach the registry, and then saves the row. What
// decides the result is whether setCode was called with something different since the load, so the
// model has to tell an untouched row from one that was changed to an empty code.
TEST_F(CostingModelTest, ACodeStoredElsewhereMeanwhileIsKeptUnlessTheUserChangedIt) {
    struct Case {
        const char* typed; // nullptr: the user left the row alone
        const char* stored;
    };
    const Case cases[] = {
        {nullptr, "RUNVAL-CODE"},     // untouched: Runval's code stays and the row shows it
        {"TYPED-CODE", "TYPED-CODE"}, // typed: the user's code wins
        {"", ""},                     // cleared by the user
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        registerProcedure(4, "FOUR", "1.00", QStringLiteral("OLD"));
        CostingModel model(ctx);
        ASSERT_TRUE(model.load(view));
        // Runval's save screen stores another code after the list was read.
        ASSERT_TRUE(registry().setStockCode(QStringLiteral("4"), QStringLiteral("RUNVAL-CODE")).ok());
        // An empty string is not a null pointer, so the third case does call setCode and clears
        // the code, while the first case skips the call altogether.
        if (c.typed)
            model.setCode(0, QString::fromUtf8(c.typed));
        ASSERT_TRUE(model.save(0));
        EXPECT_EQ(storedCode(4), QString::fromUtf8(c.stored));
        // After a save the row must agree with the registry, also where the save kept the other
        // program's code; otherwise the list would go on showing "OLD".
        EXPECT_EQ(model.entry(0).code, QString::fromUtf8(c.stored));
        // Start the next case from an empty registry.
        auto db = common::schema::openDatabase(procedures(), QStringLiteral("Qref.MDB"));
        db.exec(QStringLiteral("DELETE FROM INSTINFO"));
    }
}

// Nothing is registered at first, so load() finds a registry without procedures and must return
// false with its box. The second half swaps the registry for a file that is no database; there
// only the box's caption and the false result are checked, not its text.
TEST_F(CostingModelTest, AnEmptyOrUnreadableRegistryLeavesTheListEmptyWithABox) {
    dialogs.expectMessage(QStringLiteral("View / Edit Procedure Costs"));
    CostingModel model(ctx);
    EXPECT_FALSE(model.load(view));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("No Procedures Found On System"));
    EXPECT_EQ(model.rowCount(), 0);

    QFile::remove(procedures() + QStringLiteral("/Qref.MDB"));
    writeFile(procedures() + QStringLiteral("/Qref.MDB"), "not a database");
    dialogs.expectMessage(QStringLiteral("View / Edit Procedure Costs"));
    EXPECT_FALSE(CostingModel(ctx).load(view));
}

// The procedure's row is deleted between load and save, so there is nothing left to store the code
// in. The typed text must survive the failure, so that the user can see it and try again.
TEST_F(CostingModelTest, ARowThatCannotBeStoredKeepsTheTypedCode) {
    registerProcedure(1, "ONE", "1.00");
    CostingModel model(ctx);
    ASSERT_TRUE(model.load(view));
    model.setCode(0, QStringLiteral("NEW"));
    auto db = common::schema::openDatabase(procedures(), QStringLiteral("Qref.MDB"));
    db.exec(QStringLiteral("DELETE FROM INSTINFO"));
    dialogs.expectMessage(QStringLiteral("Error saving cost data"));
    EXPECT_FALSE(model.save(0));
    EXPECT_TRUE(
        dialogs.last().text.startsWith(QStringLiteral("Error - Cannot save data to QRef.mdb\n\nReason : ")));
    EXPECT_EQ(model.entry(0).code, QStringLiteral("NEW"));
}

// A page is ended as soon as it is full, without looking whether more lines follow. So 61 lines
// give a full page and an empty second one, and 121 lines (61 + 60) an empty third one, while 60
// lines stay on a single page; 130 lines split into 61, 60 and 9.
TEST(CostingPages, SixtyOneLinesOnTheFirstPageThenSixtyOnEach) {
    struct Case {
        int lines;
        std::vector<int> perPage;
    };
    const Case cases[] = {{130, {61, 60, 9}}, {121, {61, 60, 0}}, {61, {61, 0}}, {60, {60}}};
    const QStringList headings{"Proc. No.", "Model Number", "Description", "Version", "Calibration Cost"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines << QStringLiteral("line %1").arg(i);
        RecordingCanvas canvas;
        stenrow::drawCostings(canvas, lines, headings);
        // The last page is left open by drawCostings, so there is one page more than were ended.
        // Sizing the counts from that keeps a trailing page without lines in the comparison as a
        // 0.
        std::vector<int> perPage(static_cast<size_t>(canvas.pagesEnded() + 1), 0);
        for (const CanvasItem& item : canvas.items())
            if (item.kind == CanvasItem::Kind::Text && item.text.startsWith(QStringLiteral("line ")))
                ++perPage[static_cast<size_t>(item.page)];
        EXPECT_EQ(perPage, c.perPage);
        EXPECT_EQ(canvas.find(QStringLiteral("line 0"))->pos, QPointF(20, 20));
        EXPECT_EQ(canvas.find(QStringLiteral("line 0"))->style.family, QStringLiteral("Courier New"));
        if (c.lines > 61) {
            EXPECT_EQ(canvas.find(QStringLiteral("line 60"))->pos, QPointF(20, 260));
            EXPECT_EQ(canvas.find(QStringLiteral("line 61"))->pos, QPointF(20, 15));
        }
        // Headings on every page: "No." first, then the captions of the other buttons.
        int headingsSeen = 0;
        for (const CanvasItem& item : canvas.items())
            if (item.text == QLatin1String("Calibration Cost")) {
                EXPECT_EQ(item.pos, QPointF(132, item.page == 0 ? 14 : 5));
                ++headingsSeen;
            }
        // The count includes an empty last page: it gets its headings when it is begun, before it
        // is known that no line will follow.
        EXPECT_EQ(headingsSeen, canvas.pagesEnded() + 1);
        EXPECT_NE(canvas.find(QStringLiteral("No.")), nullptr);
        EXPECT_EQ(canvas.find(QStringLiteral("Stenrow Procedure Costing Information"))->pos, QPointF(55, 4));
    }
}

// A price is rounded to two decimals and padded to 10 characters, symbol included: "£12.50" gets
// four spaces and 123456.789 just fits as "£123456.79". Zero is a real price and must stay
// distinct from a missing one, which reads "Not Set".
TEST(PickerLines, PricesAndColumns) {
    struct Price {
        std::optional<double> value;
        const char* text;
    };
    const Price prices[] = {{12.5, "\u00A312.50    "},
                            {0, "\u00A30.00     "},
                            {123456.789, "\u00A3123456.79"},
                            {std::nullopt, "Not Set   "}};
    for (const Price& p : prices)
        EXPECT_EQ(stenrow::pickerPrice(p.value), testsupport::Shown(QString::fromUtf8(p.text)));
    // The laboratory's own symbol, whole, and a price that outgrows the column, never cut.
    EXPECT_EQ(stenrow::pickerPrice(12.5, "CHF"), testsupport::Shown("CHF12.50  "));
    // With a symbol of two letters the same amount takes 11 characters, one more than the column;
    // the line shifts rather than showing a wrong price.
    EXPECT_EQ(stenrow::pickerPrice(123456.789, "kr"), testsupport::Shown("kr123456.79"));

    common::repositories::StockItem item;
    item.code = kLongStockCode;
    item.description = QStringLiteral("Spectrum analyser calibration and adjustment");
    item.sellPrice = 250;
    // The code is cut to 20 characters and the description to 30, here ending in the space after
    // "calibration". The flag adds the standard price as a last column, which reads "Not Set"
    // because the item has none.
    EXPECT_EQ(stenrow::pickerLine(item, true),
              testsupport::Shown(QString::fromUtf8("CAL-ANALYSER-0123456 : Spectrum analyser calibration  : "
                                                   "\u00A3250.00    : Not Set   ")));
    item.description.reset();
    // A missing description still fills its 30 places, so the prices stay in line. Without the
    // flag the line ends after the sell price.
    EXPECT_EQ(stenrow::pickerLine(item, false),
              testsupport::Shown(QString::fromUtf8(
                  "CAL-ANALYSER-0123456 :                                : \u00A3250.00   ")));
    // Letter case doesn't matter, but the separator does: a calibration category with a colon
    // shows the standard price, one with a dash doesn't.
    EXPECT_TRUE(stenrow::showsStandardPrice(QStringLiteral("CALIBRATION : x")));
    EXPECT_FALSE(stenrow::showsStandardPrice(QStringLiteral("Calibration - Meters")));
}

class CostingStockPicker : public testsupport::CostingFixture {};

// A category is listed even if it holds no items, and asking for its items gives an empty list.
// Lines show a shortened code, so each item carries the whole one beside its line for the caller
// to store.
TEST_F(CostingStockPicker, CategoriesAndItemsWithTheirWholeCodes) {
    makeStock();
    stenrow::StockPicker picker(ctx);
    ASSERT_TRUE(picker.catalogueFound());
    EXPECT_EQ(picker.categories(),
              (QStringList{"Calibration - Meters", "Calibration : Analysers", "Calibration : Empty"}));
    QString category = QStringLiteral("Calibration : Analysers");
    const auto items = picker.items(category);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].code, kLongStockCode);
    EXPECT_TRUE(
        items[0].line.endsWith(testsupport::Shown(QString::fromUtf8("\u00A3250.00    : \u00A3180.50   "))));
    EXPECT_TRUE(items[1].line.endsWith(QStringLiteral("Not Set    : Not Set   ")));
    QString empty = QStringLiteral("Calibration : Empty");
    EXPECT_TRUE(picker.items(empty).empty());
}

// The path is changed before the picker is built. The box is expected only after catalogueFound()
// has been asked, because finding out and telling the user are separate calls; the text must name
// the path that was tried.
TEST_F(CostingStockPicker, AMissingCatalogueIsReported) {
    ctx.StockDbFile = at(QStringLiteral("Stock/StockDB.mdb"));
    stenrow::StockPicker picker(ctx);
    EXPECT_FALSE(picker.catalogueFound());
    dialogs.expectMessage(QStringLiteral("Stock Database Not Found"));
    picker.reportMissingCatalogue();
    EXPECT_TRUE(dialogs.last().text.contains(ctx.StockDbFile));
}

} // namespace costingstest
