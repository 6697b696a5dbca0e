// INPUTFRM, the legacy import's dialog: its kinds and folder, the hidden Print All, the scan
// handing its lines to the procedure search and the conversion of the chosen lines, and the
// listing printed to a PDF file read back with pdftotext.
#include "procedure-editor/legacy-import/forms/InputForm.h"

#include "common/repositories/RegistryRepository.h"
#include "procedure-editor/app/EditorWindows.h"
#include "procedure-editor/library/core/ChosenProcedures.h"

#include "LegacyFolders.h"
#include "Poppler.h"
#include "RequiredTools.h"
#include "StenrowWindows.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

namespace input_form_test {

using namespace stenrow;
using namespace stenrow::legacy;
using common::MsgAnswer;
using stenrowtest::LegacyFolder;

// The menu, windows, dialogs, ctx and temp used by the tests come from the base fixture; this
// class adds a legacy folder inside temp and the helpers that open and drive the dialog.
class InputFormTest : public stenrowtest::StenrowWindowsFixture {
protected:
    // An override replaces the base version, so the base TearDown has to be called here by hand.
    // The folder is checked first, while temp and its files are still there.
    void TearDown() override {
        folder_.expectUnchanged();
        StenrowFixture::TearDown();
    }
    // Also used by the initializer of folder_ below. That works because temp belongs to the base
    // class, which is built before this class's own members.
    QString legacyPath() const { return temp.file(QStringLiteral("SCOPE")); }
    // Two oscilloscope data sets: slots 1 and 2, then slot 1 of data set 2 (list number 41).
    void scopeFolder() {
        // Title ".." in test record 2 ends the first procedure after one test. The second slot's
        // tests start at record 121, where another ".." leaves it with none. Data set 2 gets empty
        // test files, because without them it would be skipped.
        folder_.put(kOscdahe, 1, 1, {{"manufacturer", "TEKTRONIX"}, {"model", "2465"}})
            .put(kOscdahe, 1, 2, {{"manufacturer", "HAMEG"}, {"model", "HM203"}})
            .put(kOscdata, 1, 1, {{"title", "AMP 5MV"}, {"kind", "A"}, {"value", "5mV"}})
            .put(kOscdatb, 1, 1, {{"graticule", "8"}})
            .put(kOscdata, 1, 2, {{"title", ".."}})
            .put(kOscdata, 1, 121, {{"title", ".."}})
            .put(kOscdahe, 2, 1, {{"manufacturer", "PHILIPS"}, {"model", "PM3050"}})
            .touch(kOscdata, 2)
            .touch(kOscdatb, 2);
        folder_.keep();
    }
    // Goes through the menu command as a user would, and finds the form by its object name. The
    // result is null if no form was opened, so the tests assert on it first.
    InputForm* openDialog() {
        menu()->Command(QStringLiteral("AutoConvMenu"))->trigger();
        return menu()->findChild<InputForm*>(QStringLiteral("INPUTFRM"));
    }
    // ASSERT_TRUE cannot be used in a function that returns a value, so a control that is not
    // found is reported by its name and null is returned.
    template <class W> W* control(QWidget* form, const char* name) {
        W* w = form->findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Reads the registry afresh on each call. A failed read gives -1, so it cannot be taken for an
    // empty registry, which gives 0.
    int registered() {
        common::repositories::RegistryRepository registry(*ctx.Databases, procedures());
        const auto rows = registry.all();
        return rows ? static_cast<int>(rows->size()) : -1;
    }

    LegacyFolder folder_{legacyPath()};
};

TEST_F(InputFormTest, KindsSetTheirPromptAndFolderAndTheHiddenButtonAppearsOnItsKey) {
    InputForm* form = openDialog();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Convert Procedure(s)"));
    // The menu's commands stay off while the dialog is open; the end of this test checks that
    // Cancel turns them on again.
    EXPECT_FALSE(commandsOn());
    auto* path = control<QLineEdit>(form, "PATHTEXT");
    auto* prompt = control<QLabel>(form, "INSTLAB1");
    EXPECT_TRUE(control<QRadioButton>(form, "PROCTYPE_0")->isChecked());
    EXPECT_EQ(path->text(), QStringLiteral("C:\\FALWICK"));
    // PROCTYPE_0 comes last because it is already checked when the dialog opens. Clicking it first
    // would not change the choice, so nothing would replace the typed folder.
    const struct {
        const char* option;
        const char* folder;
        const char* word;
    } cases[] = {{"PROCTYPE_1", "C:\\DORVANEX", "DORVANEX"},
                 {"PROCTYPE_2", "C:\\SCOPE", "HARNLODE"},
                 {"PROCTYPE_0", "C:\\FALWICK", "FALWICK"}};
    for (const auto& c : cases) {
        path->setText(QStringLiteral("typed"));
        control<QRadioButton>(form, c.option)->click();
        EXPECT_EQ(path->text(), QLatin1String(c.folder)) << "a typed folder is replaced";
        EXPECT_EQ(prompt->text(),
                  QStringLiteral("Enter a path for the working %1 directory. (click &O.K. to use "
                                 "the default setting).")
                      .arg(QLatin1String(c.word)));
    }

    // "¦" typed into the folder box shows Print All and stays in the box; typed again (on a
    // button) it hides it once.
    QPushButton* print = form->PRINTBUT();
    // isHidden reports the button's own state, while isVisible would also be false if a window
    // above it were not shown.
    EXPECT_TRUE(print->isHidden());
    path->clear();
    QTest::keyClicks(path, QString(QChar(0x00A6)));
    EXPECT_FALSE(print->isHidden());
    EXPECT_EQ(path->text(), QString(QChar(0x00A6)));
    // Sent to a button this time, to show that the key works wherever the focus is and not only in
    // the folder box.
    QTest::keyClicks(control<QPushButton>(form, "OKBUT"), QString(QChar(0x00A6)));
    EXPECT_TRUE(print->isHidden());

    control<QPushButton>(form, "CANBUT")->click();
    EXPECT_TRUE(commandsOn());
    // Deletion through deleteLater waits for a posted event. No event loop runs here to deliver
    // it, so it is sent by hand before looking for the form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(menu()->findChild<InputForm*>(QStringLiteral("INPUTFRM")));
}

TEST_F(InputFormTest, BrowseTakesTheFolderOfAChosenDataFile) {
    InputForm* form = openDialog();
    ASSERT_TRUE(form);
    auto* path = control<QLineEdit>(form, "PATHTEXT");
    // Only the folder part of the chosen file goes into the box, with its closing slash; the file
    // name serves to check the extension.
    dialogs.expectFile(QStringLiteral("Select application datapath"),
                       QStringLiteral("/old/scope/OSCDAHE1.dat"));
    form->Browse();
    EXPECT_EQ(path->text(), QStringLiteral("/old/scope/"));
    dialogs.expectFile(QStringLiteral("Select application datapath"), QStringLiteral("/old/notes.txt"))
        .expectMessage(QStringLiteral("Invalid file type selected"));
    form->Browse();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("File type not '.dat'"));
    dialogs.expectFile(QStringLiteral("Select application datapath"), std::nullopt);
    form->Browse();
    // Still the first folder: neither the refused .txt file nor the cancelled file dialog changed
    // the box.
    EXPECT_EQ(path->text(), QStringLiteral("/old/scope/"));
    form->Cancel();
}

TEST_F(InputFormTest, TheScanFillsTheSearchWhoseAcceptAllConvertsEveryLine) {
    scopeFolder();
    InputForm* form = openDialog();
    ASSERT_TRUE(form);
    // The kind has to be chosen before the folder is typed, because choosing a kind replaces what
    // the box holds.
    control<QRadioButton>(form, "PROCTYPE_2")->click();
    control<QLineEdit>(form, "PATHTEXT")->setText(legacyPath());
    screenshot(menu(), QStringLiteral("INPUTFRM.png"));
    control<QPushButton>(form, "OKBUT")->click();

    SelProcForm* search = windows.Search();
    ASSERT_TRUE(search);
    // The scan leaves the mode and the folder in ctx for the conversion that follows, since a list
    // line carries only its number and columns.
    EXPECT_EQ(ctx.CurrentMode, Mode::HarnConv);
    EXPECT_EQ(ctx.LegacyFolder, legacyPath());
    const QStringList lines = search->ShownLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral(" 41  "))) << lines[2].toStdString();
    EXPECT_EQ(search->findChild<QLabel*>(QStringLiteral("MATCHLAB"))->text(),
              QStringLiteral("3 Match(es) Found."));
    screenshot(menu(), QStringLiteral("SELPROC-HARNCONV.png"));

    // The second argument is true, as in Accept(true) below: both stand for converting the whole
    // list and not a selection.
    dialogs.expectMessage(confirmationCaption(Mode::HarnConv, true), MsgAnswer::Yes);
    search->Accept(true);
    dialogs.verify();
    EXPECT_EQ(registered(), 3);
    common::repositories::ProcedureRepository procedures(*ctx.Databases, ctx.ProcPath());
    // Procedures are numbered in the order of the lines, so the third line, slot 1 of data set 2,
    // becomes proc3.
    const auto third = procedures.load(QStringLiteral("proc3"));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->INSTRUMENT_INFORMATION->MANUFACTURER->trimmed(), QStringLiteral("PHILIPS"));
    const auto first = procedures.load(QStringLiteral("proc1"));
    ASSERT_TRUE(first);
    // One test, because the ".." in record 2 ended the list.
    ASSERT_EQ(first->TEST_INFORMATION.size(), 1u);
    // The legacy record holds "5mV"; the conversion adds "/Div" for an oscilloscope amplitude.
    EXPECT_EQ(first->TEST_INFORMATION[0].TEST_VALUE, QStringLiteral("5mV/Div"));
}

TEST_F(InputFormTest, AFolderWithoutDataSetsGivesTheMenuBackAndOpensNoSearch) {
    InputForm* form = openDialog();
    ASSERT_TRUE(form);
    // The temp folder exists but has no data sets directly in it. No kind is clicked, so the
    // message is the one for the default kind.
    control<QLineEdit>(form, "PATHTEXT")->setText(temp.path());
    dialogs.expectMessage(QStringLiteral("No files present"));
    control<QPushButton>(form, "OKBUT")->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("No Falwick Files Found"));
    EXPECT_FALSE(windows.Search());
    EXPECT_TRUE(commandsOn());
}

TEST_F(InputFormTest, PrintAllWritesTheListingAndOpensAnEmptySearch) {
    // The condition is true when the tool is not found, and the test is then skipped, not failed.
    SUITE_SKIP_WITHOUT(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                       "pdftotext is not installed");
    // 60 offered slots: data set 1 full, 20 of data set 2.
    for (int i = 1; i <= 40; ++i) {
        folder_.put(kOscdahe, 1, i, {{"manufacturer", QStringLiteral("MAKER%1").arg(i)}, {"model", "M"}});
        folder_.put(kOscdahe, 2, i, {{"manufacturer", i <= 20 ? QStringLiteral("OTHER%1").arg(i) : ".."}});
    }
    // The test files may be empty but have to exist; otherwise both data sets would be left out
    // with a message.
    folder_.touch(kOscdata, 1).touch(kOscdatb, 1).touch(kOscdata, 2).touch(kOscdatb, 2);
    folder_.keep();

    InputForm* form = openDialog();
    ASSERT_TRUE(form);
    control<QRadioButton>(form, "PROCTYPE_2")->click();
    control<QLineEdit>(form, "PATHTEXT")->setText(legacyPath());
    const QString pdf = temp.file(QStringLiteral("listing.pdf"));
    // Sends the listing to a PDF file instead of a printer, and has to be set before PrintAll
    // runs.
    form->printTarget.outputFile = pdf;
    form->PrintAll();

    // The "-" makes pdftotext write to standard output, and -layout keeps the columns in place. It
    // ends pages with a form feed, so the split below skips the empty part after the last one.
    const QString text = QString::fromUtf8(testsupport::runPopplerTool("pdftotext", {"-layout", pdf, "-"}));
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("P.C. OSCILLOSCOPE CALIBRATION PROCEDURES")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("MAKER40")));
    // The first page holds 54 entries: the 40 of data set 1 and then 14 of data set 2. OTHER15 is
    // therefore the first entry of page two.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("OTHER14")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("OTHER15")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("OTHER15")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("OTHER20")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("CALIBRATION PROCEDURES")));

    SelProcForm* search = windows.Search();
    ASSERT_TRUE(search);
    EXPECT_EQ(ctx.CurrentMode, Mode::HarnConv);
    // Printing leaves the conversion mode set and opens the search as a scan does, but hands it no
    // lines.
    EXPECT_TRUE(search->ShownLines().isEmpty());
}

} // namespace input_form_test
