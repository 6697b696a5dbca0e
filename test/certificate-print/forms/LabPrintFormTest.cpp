// The label printer set-up window of the certificate utility: the logo chosen with its
// browse button, the print queue stored beside the settings, and the Seiko test label's calls.
#include "certificate-print/forms/LabPrintForm.h"
#include "../labels/RecordingLabelKits.h"
#include "certificate-print/labels/LabelQueue.h"
#include "certificate-print/PrintedDates.h"
#include "KeyChecks.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "Waits.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using common::settings::LabelPrinterSettings;

// Drives the label printer window through its named child widgets and checks what reaches the
// settings folder, the scripted dialogs and the label kit. The setup gives the form a temporary
// folder, a fixed date and callbacks that write into the fixture's lists. Printing asks for a kit
// by queue name; the kit records its calls and hands them over when it is destroyed. Settings go
// through the folder, so a test can write them before loading a form, or read them back after OK.
class LabPrintFormTest : public ::testing::Test {
public:
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;
    QStringList calls;
    std::vector<int> progress;

    // The setup points into the fixture and its callbacks capture it, so a form made from it must
    // not outlive the test. Each call gives a separate copy that a test may alter, as the
    // view-only case does.
    tolmere::LabPrintSetup setup() {
        tolmere::LabPrintSetup s;
        s.DataPath = dir.path();
        s.dialogs = &dialogs;
        // A fixed day makes the dates on the test label predictable.
        s.Today = [] { return QDate(2024, 3, 1); };
        s.SetProgress = [this](int value) { progress.push_back(value); };
        s.ListQueues = [] { return QStringList{"labels-1", "office"}; };
        // The return type is spelled out because the lambda returns a pointer to the derived kit,
        // which must convert to the interface's pointer.
        s.MakeSeikoKit = [this](const QString& queue) -> std::unique_ptr<tolmere::SeikoKit> {
            // Written when the kit is asked for, so the queue's name stands ahead of the calls,
            // which are added only when the kit goes.
            calls << QStringLiteral("queue ") + queue;
            auto kit = std::make_unique<RecordingKitToList>(calls);
            return kit;
        };
        return s;
    }
    template <class T> static T* child(QWidget& w, const char* name) {
        T* c = w.findChild<T*>(QLatin1String(name));
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // A recording kit whose calls outlive it.
    class RecordingKitToList : public certtest::RecordingSeikoKit {
    public:
        explicit RecordingKitToList(QStringList& out) : out_(out) {}
        // Here calls is the list inherited from the recording kit, still alive while this body
        // runs. It is appended whole to the fixture's list, which must outlive the kit.
        ~RecordingKitToList() override { out_ << calls; }

    private:
        QStringList& out_;
    };
};

TEST_F(LabPrintFormTest, BrowsedLogoAndChosenQueueAreStoredOnOk) {
    const QString logo = dir.file("logo");
    // The answer is scripted before the browse button is clicked. The path has no extension: the
    // text box shows it as chosen, while the stored setting has ".bmp" added.
    dialogs.expectFile(QStringLiteral("Company Logo"), logo);
    tolmere::LabPrintForm form(setup());
    form.Load();
    child<QAbstractButton>(form, "PrinterOpt_1")->click();
    // The form is never shown in this test, so isVisible would be false throughout; isVisibleTo
    // tells whether the combo would appear with the form.
    EXPECT_TRUE(child<QComboBox>(form, "QueueCombo")->isVisibleTo(&form));
    child<QAbstractButton>(form, "LoadBut")->click();
    EXPECT_EQ(child<QLineEdit>(form, "LogoText")->text(), logo);
    child<QComboBox>(form, "QueueCombo")->setCurrentText(QStringLiteral("labels-1"));
    child<QAbstractButton>(form, "OKBut")->click();

    const auto stored = common::settings::ReadLabelPrinterSettings(dir.path());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->LabelPrinterCode, common::settings::SeikoSlp100);
    EXPECT_EQ(stored->LabelLogoPath, logo + QStringLiteral(".bmp"));
    EXPECT_EQ(tolmere::ReadLabelQueue(dir.path()), QStringLiteral("labels-1"));

    // A second form on the same folder shows that the queue comes back from what was stored, not
    // from the first form's memory.
    tolmere::LabPrintForm again(setup());
    again.Load();
    EXPECT_EQ(again.Queue(), QStringLiteral("labels-1"));
    child<QAbstractButton>(again, "PrinterOpt_0")->click();
    EXPECT_FALSE(child<QComboBox>(again, "QueueCombo")->isVisibleTo(&again))
        << "the serial printer has no queue";
}

TEST_F(LabPrintFormTest, SeikoTestLabelGoesToTheChosenQueue) {
    const QString logo = dir.file("lab.bmp");
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(logo, "BMP"));
    LabelPrinterSettings settings;
    settings.LabelPrinterCode = common::settings::SeikoSlp220;
    settings.LabelPrinterPort = QStringLiteral("USB");
    settings.LabelLogoPath = logo;
    settings.LabelFooterText = QStringLiteral("Demo Lab");
    // Both the settings and the queue must be in the folder before Load, because the test chooses
    // nothing in the window itself.
    ASSERT_TRUE(common::settings::WriteLabelPrinterSettings(dir.path(), settings));
    ASSERT_TRUE(tolmere::WriteLabelQueue(dir.path(), QStringLiteral("office")));

    tolmere::LabPrintForm form(setup());
    form.Load();
    child<QAbstractButton>(form, "PrintBut")->click();
    // The kit must already be destroyed when the click returns, or its calls would be missing
    // here. The due date is a year less a day after today: 1 March 2024 gives 28 February 2025.
    // Both fonts are deleted only after Print. The outer parentheses keep the macro from splitting
    // the list at its commas.
    EXPECT_EQ(calls, (QStringList{
                         "queue office",
                         "SetPrinter 32 USB",
                         "SetLabelType 5 0",
                         "NewLabel",
                         "DrawBitmap 0 0 lab.bmp",
                         "CreateFont Arial 8 1",
                         "CreateFont Arial 7 1",
                         "Text 110 0 F8 Serial No.",
                         "Text 210 0 F8 : TEST LABEL",
                         "Text 110 25 F8 Cert No.",
                         "Text 210 25 F8 : TEST LABEL",
                         "Text 110 50 F8 Calibrated",
                         "Text 210 50 F8 : " + certtest::labelDate(2024, 3, 1),
                         "Text 110 75 F8 Cal. Due",
                         "Text 210 75 F8 : " + certtest::labelDate(2025, 2, 28),
                         "BarCodeStyle 10 40",
                         "BarCode 110 100 TEST LABEL",
                         "Text 110 142 F7 System ID:   TEST LABEL",
                         "Line 0 165 330 165 2",
                         "Text 0 166 F7 Demo Lab",
                         "Print 1",
                         "DeleteFont 8",
                         "DeleteFont 7",
                     }));
    // Progress rises in steps of 20 to 100 and then returns to 0.
    EXPECT_EQ(progress, (std::vector<int>{0, 20, 40, 60, 80, 100, 0}));
}

// Escape and the window manager's close (the title bar's close box) leave the window as Cancel
// does: the question first, No keeping the window and what was chosen, Yes closing it with
// nothing stored; viewed only, it closes without a question.
TEST_F(LabPrintFormTest, EscapeAndTheCloseBoxAskWhatCancelAsks) {
    enum class Leave { Escape, Close };
    for (const Leave how : {Leave::Escape, Leave::Close}) {
        SCOPED_TRACE(how == Leave::Escape ? "Escape" : "the window manager's close");
        const auto leave = [how](QWidget& form) {
            if (how == Leave::Escape) {
                QWidget* focus = form.focusWidget();
                // The key goes to the focused child where there is one, as a user's would, and to
                // the form itself otherwise.
                QTest::keyClick(focus && form.isAncestorOf(focus) ? focus : &form, Qt::Key_Escape);
            } else {
                testsupport::closeAsTheWindowManager(&form);
            }
            QCoreApplication::processEvents();
        };
        tolmere::LabPrintForm form(setup());
        // Set before the form is shown, because changing window flags hides a widget that is
        // already visible.
        form.setWindowFlag(Qt::Window);
        form.Load();
        ASSERT_TRUE(testsupport::showActive(form));
        child<QAbstractButton>(form, "PrinterOpt_1")->click();
        // Each answer is scripted just before the attempt to leave and verified just after, so the
        // No and the Yes are accounted for separately.
        dialogs.expectMessage(QStringLiteral("Discard Label Settings"), common::MsgAnswer::No);
        leave(form);
        dialogs.verify();
        EXPECT_TRUE(form.isVisible()) << "No keeps the window";
        EXPECT_TRUE(child<QAbstractButton>(form, "PrinterOpt_1")->isChecked());
        dialogs.expectMessage(QStringLiteral("Discard Label Settings"), common::MsgAnswer::Yes);
        leave(form);
        dialogs.verify();
        EXPECT_FALSE(form.isVisible());
        // The folder is shared by both rounds, so the second check also covers what the first
        // round left behind.
        EXPECT_FALSE(common::settings::ReadLabelPrinterSettings(dir.path()).has_value()) << "nothing stored";

        auto viewed = setup();
        viewed.ViewOnly = true;
        tolmere::LabPrintForm view(viewed);
        view.setWindowFlag(Qt::Window);
        view.Load();
        ASSERT_TRUE(testsupport::showActive(view));
        // No message is scripted for this attempt, unlike the two above.
        leave(view);
        EXPECT_FALSE(view.isVisible()) << "viewed only: no question";
    }
}

} // namespace
