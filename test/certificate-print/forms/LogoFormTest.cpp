// The logo position window: read, changed, written, read back.
#include "certificate-print/forms/LogoForm.h"

#include "NumberLocales.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>

using namespace tolmere;

namespace {

// The positions are taken through a full round trip: seeded by writeLogoTexts, edited in one form,
// and read back once that form is destroyed. They stay texts throughout, so the checks compare
// strings such as "12.5".
TEST(LogoFormWindow, ShowsChangesAndWritesThePosition) {
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;
    ASSERT_TRUE(writeLogoTexts(dir.path(), LogoKind::Cover, {"30", "70"}));
    {
        LogoForm form(dir.path(), LogoKind::Cover, dialogs);
        EXPECT_EQ(form.windowTitle(), "Adjust Logo Positioning (Certificate Cover)");
        EXPECT_EQ(form.xText()->text(), "30");
        EXPECT_EQ(form.yText()->text(), "70");
        // A position the record's 5 characters cannot hold is refused, named, never cut.
        form.xText()->setText("123456");
        // All six characters stay in the field, so the refusal comes from OK and not from a length
        // limit on the edit box.
        EXPECT_EQ(form.xText()->text(), "123456");
        dialogs.expectMessage("\"123456\"");
        form.findChild<QPushButton*>("OKBut")->click();
        dialogs.verify();
        EXPECT_NE(form.result(), QDialog::Accepted);
        // The refused OK left the form usable: the same window takes a shorter value and is
        // accepted.
        form.xText()->setText("12.5");
        form.findChild<QPushButton*>("OKBut")->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    const LogoTexts back = readLogoTexts(dir.path(), LogoKind::Cover);
    EXPECT_EQ(back.x, "12.5");
    // y was not edited, so it must come back as seeded.
    EXPECT_EQ(back.y, "70");
    {
        LogoForm form(dir.path(), LogoKind::Cover, dialogs);
        form.xText()->setText("99");
        form.findChild<QPushButton*>("CanBut")->click();
    }
    EXPECT_EQ(readLogoTexts(dir.path(), LogoKind::Cover).x, "12.5"); // Cancel writes nothing
}

// A position typed in the locale is stored in its one form, and shown in the locale's again.
TEST(LogoFormWindow, APositionTypedInTheLocaleIsStoredInItsOneForm) {
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;
    // Declared before the forms, so the locale outlives them all.
    testsupport::InLocale german(QLocale(QStringLiteral("de_DE")));
    {
        LogoForm form(dir.path(), LogoKind::Cover, dialogs);
        // The German comma is the decimal separator: "1,500" is one and a half, stored as "1.5".
        form.xText()->setText("1,500");
        // The escapes are the full-width digits 7 and 0, stored as plain "70".
        form.yText()->setText("\uFF17\uFF10");
        form.findChild<QPushButton*>("OKBut")->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    const LogoTexts back = readLogoTexts(dir.path(), LogoKind::Cover);
    EXPECT_EQ(back.x, "1.5");
    EXPECT_EQ(back.y, "70");
    // 1.5 becomes 2 in the whole-number point.
    EXPECT_EQ(logoPlace(LogoKind::Cover, back), QPoint(2, 70));
    LogoForm again(dir.path(), LogoKind::Cover, dialogs);
    EXPECT_EQ(again.xText()->text(), "1,5");
    // Each refusal must quote the typed text; 1E400 exceeds the range of a double.
    for (const char* refused : {"1.500,5", "abc", "1E400"})
        EXPECT_TRUE(logoPositionRefusal(QString::fromUtf8(refused)).contains(QString::fromUtf8(refused)))
            << refused;
}

TEST(LogoFormWindow, AFileWithoutAPlaceProposesThePaintersPlace) {
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;
    // Nothing was written to this folder, so 163 and 7 are the defaults.
    LogoForm form(dir.path(), LogoKind::Accredited, dialogs);
    EXPECT_EQ(form.windowTitle(), "Adjust Logo Positioning (UKAS Logo)");
    EXPECT_EQ(form.xText()->text(), "163");
    EXPECT_EQ(form.yText()->text(), "7");
}

} // namespace
