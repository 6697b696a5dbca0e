#include "procedure-editor/library/forms/StatementsForm.h"
#include "HeaderLab.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace stenrow;

namespace {

class StatementsFormTest : public stenrowtest::HeaderLab {
public:
    std::unique_ptr<StatementsForm> open() {
        auto form = std::make_unique<StatementsForm>(ctx, LibraryServices{}, nullptr);
        form->Activate();
        return form;
    }
    QString stored(int lineNo, const char* field) {
        auto db = common::schema::openDatabase(programs(), "StandardUncerts.MDB");
        return db
            .scalar(QStringLiteral("SELECT %1 FROM PREDEFINED_UNCERTAINTIES WHERE LINE_NO = '%2'")
                        .arg(QLatin1String(field))
                        .arg(lineNo))
            .toString();
    }
};

TEST_F(StatementsFormTest, AFirstOpeningCreatesThirtyLinesAndListsThem) {
    QFile::remove(programs() + "/StandardUncerts.MDB");
    auto form = open();
    ASSERT_EQ(form->List()->count(), 30);
    EXPECT_EQ(form->List()->item(0)->text(), " 1 : - - - - - - - - - -");
    EXPECT_EQ(form->List()->item(29)->text(), "30 : - - - - - - - - - -");
    EXPECT_EQ(form->List()->currentRow(), 0);
    EXPECT_EQ(form->LineNumber()->text(), "1");
    EXPECT_EQ(form->Heading()->text(), "Uncertainties For - - - - - - - - - -");
    screenshot(form.get(), "PUNCFRM.png");
}

TEST_F(StatementsFormTest, TitlesAndStatementsAreSavedWhenAnotherLineIsChosenOrOnExit) {
    auto form = open();
    form->Title()->setText("DC Volts"); // typed: the list line follows at once
    EXPECT_EQ(form->List()->item(0)->text(), " 1 : DC Volts");
    EXPECT_EQ(form->Heading()->text(), "Uncertainties For DC Volts");
    form->Statement()->setText("0.01 % of reading");
    // Choosing another line saves the one being left: both texts are then found under LINE_NO 0,
    // not under the chosen row 4.
    ASSERT_TRUE(form->SelectLine(4));
    EXPECT_EQ(stored(0, "LINE_DESCRIPTION"), "DC Volts");
    EXPECT_EQ(stored(0, "UNCERT"), "0.01 % of reading");
    EXPECT_EQ(form->LineNumber()->text(), "5");
    form->Title()->setText("Resistance");
    form->Title()->setText("");
    EXPECT_EQ(form->List()->item(4)->text(), " 5 : - - - - - - - - - -");
    form->Statement()->setText("50 ppm");
    form->ExitForm();
    EXPECT_EQ(stored(4, "UNCERT"), "50 ppm");
}

TEST_F(StatementsFormTest, NewLinesWidenTheNumbersFromOneHundredRows) {
    auto form = open();
    form->AddLine();
    EXPECT_EQ(form->List()->count(), 31);
    EXPECT_EQ(form->List()->currentRow(), 30);
    EXPECT_EQ(form->List()->item(30)->text(), "31 : - - - - - - - - - -");
    EXPECT_EQ(form->LineNumber()->text(), "31");
    for (int i = 31; i < 100; ++i)
        form->AddLine();
    EXPECT_EQ(form->List()->item(0)->text(), "  1 : - - - - - - - - - -");
    EXPECT_EQ(form->List()->item(99)->text(), "100 : - - - - - - - - - -");
}

TEST_F(StatementsFormTest, AFileThatCannotBeReadLeavesTheListAsItWas) {
    auto form = open();
    QFile::remove(programs() + "/StandardUncerts.MDB");
    // The open databases are closed as well, so that AddLine has to go back to the missing file
    // instead of using a connection still open.
    ctx.Databases->closeAll();
    dialogs.expectMessage("No line could be added");
    form->AddLine();
    EXPECT_EQ(form->List()->count(), 30);
}

} // namespace
