// The logo position window: read, changed, written, read back.
#include "certificate-print/forms/LogoForm.h"

#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>

using namespace tolmere;

namespace {

TEST(LogoFormWindow, ShowsChangesAndWritesThePosition) {
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;
    ASSERT_TRUE(writeLogoTexts(dir.path(), LogoKind::Cover, {"30", "70"}));
    {
        LogoForm form(dir.path(), LogoKind::Cover, dialogs);
        EXPECT_EQ(form.windowTitle(), "Adjust Logo Positioning (Certificate Cover)");
        EXPECT_EQ(form.xText()->text(), "30");
        EXPECT_EQ(form.yText()->text(), "70");
        EXPECT_EQ(form.xText()->maxLength(), 5);
        form.xText()->setText("12.5");
        form.findChild<QPushButton*>("OKBut")->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    const LogoTexts back = readLogoTexts(dir.path(), LogoKind::Cover);
    EXPECT_EQ(back.x, "12.5");
    EXPECT_EQ(back.y, "70");
    {
        LogoForm form(dir.path(), LogoKind::Cover, dialogs);
        form.xText()->setText("99");
        form.findChild<QPushButton*>("CanBut")->click();
    }
    EXPECT_EQ(readLogoTexts(dir.path(), LogoKind::Cover).x, "12.5"); // Cancel writes nothing
}

TEST(LogoFormWindow, AFileWithoutAPlaceProposesThePaintersPlace) {
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;
    LogoForm form(dir.path(), LogoKind::Accredited, dialogs);
    EXPECT_EQ(form.windowTitle(), "Adjust Logo Positioning (UKAS Logo)");
    EXPECT_EQ(form.xText()->text(), "163");
    EXPECT_EQ(form.yText()->text(), "7");
}

} // namespace
