// The "Instrument Traceability" window in the main window, driven through its controls.
#include "BramikFixture.h"
#include "KeyChecks.h"
#include "KeyedBoxes.h"
#include "QStringPrinter.h"
#include "Waits.h"
#include "WindowChecks.h"

#include "common/gui/QtDialogService.h"
#include "common/schema/StandardSlots.h"
#include "common/text/EngValue.h"
#include "common/traceability/RecalibrationStatus.h"
#include "setup/app/MainForm.h"
#include "setup/app/SettingsWindowHooks.h"
#include "setup/app/TracForm.h"
#include "setup/core/TracRules.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

using bramik::MainForm;
using bramik::RegisterListLine;
using bramik::TracForm;
using common::MsgAnswer;
using namespace bramiktest;

namespace {

const QString kFiller = QStringLiteral("DPI 515 Digital Pressure Controller");

class TracWindow : public BramikFixture {
protected:
    void SetUp() override {
        BramikFixture::SetUp();
        makeLab();
        // Slots 8 to 12: three empty reserved slots and two user standards.
        db().exec("INSERT INTO TRACEABILITY (INST_NO) VALUES ('08'), ('09'), ('10')");
        db().exec("INSERT INTO TRACEABILITY (INST_NO, INST_DESCRIPTION, SERIAL_NO, CERT_NO, CAL_DATE, "
                  "CAL_PERIOD, [IEEE\\RS232], VALUE, Location) VALUES "
                  "('11', 'Shunt 0.1 Ohm', 'SH-11', 'C-11', '03/04/24', '52', '', '0.1 Ohm', 'L'), "
                  "('12', 'Resistor 10k', 'R-12', 'C-12', '05/06/24', '26', '22', '10 kOhm', 'L')");
        db().exec("UPDATE TRACEABILITY SET INST_DESCRIPTION = '" + kFiller +
                  "', SERIAL_NO = 'P-7' "
                  "WHERE INST_NO = '07'");
        ctx.DataPath = programs();
        ctx.ResultsPath = certificates();
        ctx.ProcPath = procedures();
        ctx.UncertaintyTemplatesFolder = at("Templates");
        ctx.UncertaintiesFolder = at("Uncertainties");
        ASSERT_TRUE(QDir().mkpath(ctx.UncertaintiesFolder));
        ASSERT_TRUE(QDir().mkpath(ctx.UncertaintyTemplatesFolder));
        writeFile(ctx.UncertaintyTemplatesFolder + "/Shunts.mdb", "x");
        writeFile(ctx.UncertaintyTemplatesFolder + "/notes.txt", "x");
    }
    void TearDown() override { main.reset(); }

    common::db::Database db() { return common::db::Database::open(programs() + "/ZynInit.MDB"); }
    QString stored(const QString& key, const QString& field) {
        return db()
            .query("SELECT [" + field + "] AS f FROM TRACEABILITY WHERE INST_NO = :k")
            .bind("k", key)
            .first()
            ->text("f");
    }

    // The main window, logged in at `level`, with the register opened by its edit entry (or
    // its view entry).
    TracForm* open(const QString& level, bool viewEntry = false, const QString& loadMessage = {}) {
        ctx.session.CurrentUserLevel = level;
        bramik::MainFormHooks hooks = bramik::SettingsWindowHooks(ctx);
        hooks.ArchiveSystemData = [] { return true; };
        main = std::make_unique<MainForm>(ctx, hooks);
        main->Load();
        if (viewEntry) {
            main->findChild<QAction*>("FileInstTracView")->trigger();
        } else {
            dialogs.expectMessage("Edit System Data", MsgAnswer::Yes);
            if (!loadMessage.isEmpty())
                dialogs.expectMessage(loadMessage);
            main->findChild<QAction*>("FileInstTracEdit")->trigger();
        }
        return qobject_cast<TracForm*>(main->SettingsWindow("TracForm"));
    }
    template <class T> T* child(TracForm* form, const char* name) {
        auto* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QListWidget* list(TracForm* form) { return child<QListWidget>(form, "INSTLIST"); }
    QString line(TracForm* form, int row) { return list(form)->item(row)->text(); }
    void select(TracForm* form, int slot) { list(form)->setCurrentRow(slot - 1); }
    QString caption(TracForm* form) { return child<QGroupBox>(form, "SelInstPanel")->title(); }
    void choose(TracForm* form, const QString& entry) {
        auto* combo = child<QComboBox>(form, "DESCLIST");
        const int i = combo->findText(entry);
        ASSERT_GE(i, 0) << entry.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    void command(const char* name) { main->findChild<QAction*>(name)->trigger(); }
    bool editMenuShown() { return main->findChild<QMenu*>("EditMenu")->menuAction()->isVisible(); }

    std::unique_ptr<MainForm> main;
};

TEST_F(TracWindow, ListAndDetailOfTheLocalRegister) {
    TracForm* form = open("ADMINISTRATOR");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Instrument Traceability");
    ASSERT_EQ(list(form)->count(), 12);
    EXPECT_EQ(line(form, 6), RegisterListLine(7, kFiller, "P-7", "", ""));
    EXPECT_EQ(line(form, 11), RegisterListLine(12, "Resistor 10k", "R-12", "22", "L"));
    EXPECT_EQ(line(form, 7), RegisterListLine(8, "", "", "", ""));
    EXPECT_TRUE(editMenuShown());

    select(form, 12);
    EXPECT_EQ(child<QComboBox>(form, "DESCLIST")->currentText(), "Resistor 10k");
    EXPECT_EQ(child<QLineEdit>(form, "SERTEXT")->text(), "R-12");
    EXPECT_EQ(child<QLineEdit>(form, "CERTEXT")->text(), "C-12");
    EXPECT_EQ(child<QLineEdit>(form, "CALDATETEXT")->text(), common::text::ShortDate(QDate(2024, 6, 5)));
    EXPECT_EQ(child<QComboBox>(form, "CalIntCombo")->currentText(), "26");
    EXPECT_EQ(child<QComboBox>(form, "GPIBCombo")->currentText(), "22");
    EXPECT_EQ(child<QLineEdit>(form, "VALTEXT")->text(), "10 kOhm");
    EXPECT_TRUE(child<QRadioButton>(form, "LocOptLocal")->isChecked());
    EXPECT_EQ(caption(form), " Information For Resistor 10k [LOCAL]");
    EXPECT_TRUE(child<QLineEdit>(form, "VALTEXT")->isEnabled());
    // The template list: "" and the templates without their extension.
    auto* templates = child<QComboBox>(form, "LabUncertCombo");
    EXPECT_EQ(templates->count(), 2);
    EXPECT_EQ(templates->itemText(1), "Shunts");
    // The slot's values are set as text over the lists' first lines: each list opens on its
    // value (the interval 26, not 13), which Enter keeps.
    EXPECT_EQ(testsupport::listsOpeningWithoutTheLineEnterTakes(form), QStringList());
    auto* interval = child<QComboBox>(form, "CalIntCombo");
    interval->setFocus();
    QTest::keyClick(interval, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return interval->view()->isVisible(); }, QStringLiteral("the list")));
    QTest::keyClick(interval->view(), Qt::Key_Return);
    EXPECT_EQ(interval->currentText(), "26");

    select(form, 8);
    EXPECT_EQ(caption(form), " Information For [No Description / Model Number] [LOCAL]");
    EXPECT_FALSE(child<QLineEdit>(form, "VALTEXT")->isEnabled()); // fixed slots, even for an administrator
    EXPECT_EQ(child<QComboBox>(form, "DESCLIST")->count(), 1);

    // Closing hides the register commands again.
    qobject_cast<QMdiSubWindow*>(form->parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(editMenuShown());
}

TEST_F(TracWindow, FieldRulesReachTheRow) {
    struct Case {
        int slot;
        const char* box;
        const char* typed;
        const char* field;
        const char* stored;
    };
    const Case cases[] = {
        {12, "CalIntCombo", "104", "CAL_PERIOD", "104"},
        {12, "SERTEXT", "SN 'quoted'", "SERIAL_NO", "SN 'quoted'"},
        {12, "CERTEXT", "CERT-0001", "CERT_NO", "CERT-0001"},
        {12, "GPIBCombo", "COM3", "IEEE\\RS232", "COM3"},
        {12, "VALTEXT", "9.99 kOhm", "VALUE", "9.99 kOhm"},
        {12, "DESCLIST", "Resistor 1M", "INST_DESCRIPTION", "Resistor 1M"},
        {7, "DESCLIST", "Typed", "INST_DESCRIPTION",
         "DPI 515 Digital Pressure Controller"}, // fixed slot keeps its text
        {2, "SERTEXT", "DMM-2", "SERIAL_NO", "DMM-2"},
    };
    TracForm* form = open("ADMINISTRATOR");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        select(form, c.slot);
        QWidget* box = form->findChild<QWidget*>(c.box);
        ASSERT_NE(box, nullptr);
        QLineEdit* edit = qobject_cast<QLineEdit*>(box);
        if (auto* combo = qobject_cast<QComboBox*>(box))
            edit = combo->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        select(form, c.slot == 1 ? 2 : 1); // stores the slot
        EXPECT_EQ(stored(common::schema::TraceabilitySlotKey(c.slot), c.field), c.stored);
    }
}

// The date box of a user's locale (the test's: C, en_US, de_DE, fr_FR, a year-first one). It
// says which form it wants; a date typed in that form is stored "dd/MM/yy", as the programs read
// the register, and shown back as typed; a text that is no date there keeps the slot on screen
// with a word that shows the form; and a standard typed overdue is listed as due.
class TracDateBox : public TracWindow {
protected:
    void typeDate(TracForm* form, const QString& typed) {
        auto* box = child<QLineEdit>(form, "CALDATETEXT");
        box->selectAll();
        QTest::keyClicks(box, typed);
    }
};

TEST_F(TracDateBox, ADateTypedInTheLocalesFormIsStoredAndShownBack) {
    TracForm* form = open("ADMINISTRATOR");
    auto* box = child<QLineEdit>(form, "CALDATETEXT");
    EXPECT_EQ(box->placeholderText(), common::text::ShortDateForm());
    const QDate may12(2026, 5, 12);
    // The locale's short form with its year in four digits, and in two where its own short
    // form has two ("5/12/26" in en_US is 12 May; "12.05.26" in de_DE).
    QStringList forms{common::text::ShortDate(may12)};
    const QString own = QLocale().dateFormat(QLocale::ShortFormat);
    if (!own.contains("MMM") && !own.contains("yyyy"))
        forms << QLocale().toString(may12, own);
    for (const QString& typed : forms) {
        SCOPED_TRACE(typed.toStdString());
        select(form, 12);
        typeDate(form, typed);
        select(form, 11); // stores slot 12
        EXPECT_EQ(stored("12", "CAL_DATE"), "12/05/26");
        select(form, 12);
        EXPECT_EQ(box->text(), common::text::ShortDate(may12));
    }
    // A blank box empties the date.
    box->clear();
    select(form, 11);
    EXPECT_EQ(stored("12", "CAL_DATE"), "");
}

TEST_F(TracDateBox, ATextThatIsNoDateIsRefusedWithTheFormItWants) {
    TracForm* form = open("ADMINISTRATOR");
    auto* box = child<QLineEdit>(form, "CALDATETEXT");
    // Day 31 of month 31 in every order the locales write.
    for (const QString& typed : {QStringLiteral("31/31/31"), QStringLiteral("next week")}) {
        SCOPED_TRACE(typed.toStdString());
        select(form, 12);
        typeDate(form, typed);
        dialogs.expectMessage("Calibration Date Problem");
        select(form, 11);
        dialogs.verify();
        EXPECT_TRUE(dialogs.last().text.contains(common::text::ShortDateForm() + " (31 December 2026 is " +
                                                 common::text::ShortDate(QDate(2026, 12, 31)) + ")"));
        EXPECT_TRUE(dialogs.last().text.contains(typed + " is currently typed."));
        // The slot stays on screen with the text to mend; the stored date is the one before.
        EXPECT_EQ(list(form)->currentRow(), 11);
        EXPECT_EQ(box->text(), typed);
        EXPECT_TRUE(box->hasFocus() || !form->isActiveWindow());
        EXPECT_EQ(stored("12", "CAL_DATE"), "05/06/24");
        // OK refuses it too, then takes the date once it is one.
        dialogs.expectMessage("Calibration Date Problem");
        child<QPushButton>(form, "OKBut")->click();
        dialogs.verify();
        typeDate(form, common::text::ShortDate(QDate(2024, 6, 5)));
        select(form, 11);
        EXPECT_EQ(stored("12", "CAL_DATE"), "05/06/24");
    }
}

// The interval box takes a whole number of weeks that the field's 3 characters hold, as every
// program reads it; any other text ("5,2", an apostrophe, a word, "1040") keeps the slot on
// screen with a word naming it, never stored to be read as its first digits, nor cut to the
// field's width ("1040" was stored as "104").
TEST_F(TracDateBox, AnIntervalThatIsNoWholeNumberOfWeeksIsRefused) {
    TracForm* form = open("ADMINISTRATOR");
    auto* box = child<QComboBox>(form, "CalIntCombo")->lineEdit();
    for (const QString& typed : {QStringLiteral("5,2"), QStringLiteral("1'0"), QStringLiteral("1\u2019040"),
                                 QStringLiteral("abc"), QStringLiteral("1040"), QStringLiteral("1,040")}) {
        SCOPED_TRACE(typed.toStdString());
        select(form, 12);
        box->selectAll();
        box->insert(typed); // typed as a paste would: the keys of the test take ASCII only
        EXPECT_EQ(box->text(), typed);
        dialogs.expectMessage("Calibration Interval Problem");
        select(form, 11);
        dialogs.verify();
        EXPECT_TRUE(dialogs.last().text.contains(box->text() + " is currently typed."));
        EXPECT_EQ(list(form)->currentRow(), 11);
        EXPECT_EQ(stored("12", "CAL_PERIOD"), "26");
        // A whole number of weeks is taken, and the slot left.
        box->selectAll();
        QTest::keyClicks(box, "13");
        select(form, 11);
        EXPECT_EQ(stored("12", "CAL_PERIOD"), "13");
        select(form, 12);
        box->selectAll();
        QTest::keyClicks(box, "26");
        select(form, 11);
        EXPECT_EQ(stored("12", "CAL_PERIOD"), "26");
    }
}

// Under a display (scripts/screenshots.sh): the register with a date in the box's form, then
// with a text that is no date and the program's box that refuses it, in the test's locale.
TEST_F(TracDateBox, Screenshot) {
    if (qEnvironmentVariableIsEmpty("SUITE_SCREENSHOT_DIR"))
        GTEST_SKIP() << "set SUITE_SCREENSHOT_DIR to save pictures";
    TracForm* form = open("ADMINISTRATOR");
    main->show();
    ASSERT_TRUE(testsupport::showActive(*main));
    select(form, 12);
    const QString locale = QLocale().name();
    testsupport::savePicture(form, "register-date-" + locale);
    common::QtDialogService real(main.get());
    dialogs.showAs = [&](const common::MessageRequest& request, MsgAnswer answer) {
        testsupport::answerNextBoxWithKeys(
            answer, [&](QWidget* box) { testsupport::savePicture(box, "register-date-refused-" + locale); });
        real.message(request);
    };
    typeDate(form, "31/31/31");
    dialogs.expectMessage("Calibration Date Problem");
    select(form, 11);
    dialogs.verify();
}

TEST_F(TracDateBox, AStandardTypedOverdueIsListedAsDue) {
    TracForm* form = open("ADMINISTRATOR");
    select(form, 12);
    child<QComboBox>(form, "CalIntCombo")->setEditText("30");
    // 12 May 2026 on a 30-week period: due on 8 December 2026.
    typeDate(form, common::text::ShortDate(QDate(2026, 5, 12)));
    select(form, 11);
    const auto listed = [&](const QDate& today) {
        const auto lists = common::traceability::readStatusLists(*ctx.Databases, ctx.CurrentFolder(),
                                                                 QString(), today, QLocale());
        return std::any_of(lists.due.begin(), lists.due.end(),
                           [](const QString& entry) { return entry.contains("Resistor 10k"); });
    };
    EXPECT_TRUE(listed(QDate(2026, 12, 8)));
    EXPECT_TRUE(listed(QDate(2026, 11, 24))); // two weeks ahead
    EXPECT_FALSE(listed(QDate(2026, 11, 23)));
}

TEST_F(TracWindow, DescriptionsOfFixedAndUserSlots) {
    TracForm* form = open("ADMINISTRATOR");
    auto* desc = child<QComboBox>(form, "DESCLIST");

    // Typing in a fixed slot leaves its description; in a user slot it follows each key.
    select(form, 7);
    QTest::keyClicks(desc->lineEdit(), "X");
    EXPECT_EQ(desc->currentText(), kFiller);
    select(form, 12);
    QTest::keyClicks(desc->lineEdit(), "Y");
    EXPECT_EQ(line(form, 11), RegisterListLine(12, "Resistor 10kY", "R-12", "22", "L"));
    EXPECT_EQ(caption(form), " Information For Resistor 10kY");

    // A heading keeps the description; a model is stored in a fixed slot too.
    select(form, 1);
    choose(form, common::schema::VendorHeading("FLUKE"));
    EXPECT_EQ(desc->currentText(), "DEMO MODE");
    choose(form, "");
    EXPECT_EQ(desc->currentText(), "DEMO MODE");
    choose(form, "5700 Multifunction Calibrator");
    EXPECT_EQ(line(form, 0).mid(4, 40).trimmed(), "5700 Multifunction Calibrator");

    // Slot 3: a linked module covers the fields and hides Edit Uncertainties.
    select(form, 3);
    auto* info = child<QLabel>(form, "InfoPanel");
    auto* uncert = child<QPushButton>(form, "UncertBut");
    choose(form, "7400 Oscilloscope Calibration Module");
    EXPECT_TRUE(info->isVisibleTo(form));
    EXPECT_FALSE(uncert->isVisibleTo(form));
    choose(form, "8600 Oscilloscope Calibrator");
    EXPECT_FALSE(info->isVisibleTo(form));
    EXPECT_TRUE(uncert->isVisibleTo(form));
    select(form, 4);
    EXPECT_EQ(stored("01", "INST_DESCRIPTION"), "5700 Multifunction Calibrator");
    EXPECT_EQ(stored("03", "INST_DESCRIPTION"), "8600 Oscilloscope Calibrator");
}

TEST_F(TracWindow, OkAndTheCloseBoxCheckTheAddress) {
    struct Case {
        const char* address;
        const char* title; // "" when the window closes
    };
    const Case cases[] = {
        {"31", "GPIB Address Setting Problem"},
        {"COM9", "COM Port Setting Problem"},
        {"abc", "GPIB Address Setting Problem"},
        {"-1", "GPIB Address Setting Problem"},
        {"COM", "COM Port Setting Problem"},
        {"30", ""},
        {"COM8", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        for (const bool byOk : {true, false}) {
            SCOPED_TRACE(std::string(c.address) + (byOk ? " OK" : " close box"));
            TracForm* form = open("ADMINISTRATOR");
            select(form, 12);
            auto* address = child<QComboBox>(form, "GPIBCombo");
            address->lineEdit()->selectAll();
            address->lineEdit()->del();
            QTest::keyClicks(address->lineEdit(), c.address);
            const bool refused = *c.title != 0;
            if (refused)
                dialogs.expectMessage(c.title);
            const QPointer<TracForm> alive(form);
            if (byOk)
                child<QPushButton>(form, "OKBut")->click();
            else
                qobject_cast<QMdiSubWindow*>(form->parentWidget())->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(!alive.isNull(), refused);
            if (refused) {
                EXPECT_TRUE(dialogs.last().text.contains(c.address));
                EXPECT_EQ(stored("12", "IEEE\\RS232"), "22"); // nothing stored
            } else {
                EXPECT_EQ(stored("12", "IEEE\\RS232"), c.address);
            }
            dialogs.verify();
            main.reset();
            db().exec("UPDATE TRACEABILITY SET [IEEE\\RS232] = '22' WHERE INST_NO = '12'");
        }
    }
}

TEST_F(TracWindow, EditUncertaintiesRefusesSlotsWithoutAnInstrument) {
    TracForm* form = open("ADMINISTRATOR");
    const std::pair<int, bool> cases[] = {
        {1, true}, {4, true}, {8, true}, {11, false}}; // DEMO MODE, NONE, blank
    for (const auto& [slot, refused] : cases) {
        SCOPED_TRACE(slot);
        select(form, slot);
        if (refused)
            dialogs.expectMessage("Check / Create Uncertainty Database");
        child<QPushButton>(form, "UncertBut")->click();
        dialogs.verify();
    }
}

TEST_F(TracWindow, FlashGpibTakesFourSteps) {
    TracForm* form = open("ADMINISTRATOR");
    const double before = clock.waitedSeconds();
    form->FlashGPIB();
    EXPECT_NEAR(clock.waitedSeconds() - before, 0.8, 1e-9);
    EXPECT_TRUE(child<QComboBox>(form, "GPIBCombo")->styleSheet().contains("white"));
}

TEST_F(TracWindow, ViewOnlyShowsAndStoresNothing) {
    const std::pair<const char*, bool> cases[] = {{"ENGINEER", false}, {"ADMINISTRATOR", true}};
    for (const auto& [level, viewEntry] : cases) {
        SCOPED_TRACE(level);
        TracForm* form = open(level, viewEntry);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->viewOnly());
        EXPECT_EQ(form->windowTitle(), "Instrument Traceability [VIEW ONLY]");
        EXPECT_FALSE(editMenuShown());
        EXPECT_TRUE(child<QWidget>(form, "ViewLocPanel")->isVisibleTo(form));
        for (const char* box : {"DESCLIST", "SERTEXT", "CERTEXT", "CALDATETEXT", "CalIntCombo", "GPIBCombo",
                                "VALTEXT", "LabUncertCombo"})
            EXPECT_FALSE(form->findChild<QWidget*>(box)->isEnabled()) << box;
        select(form, 12);
        child<QLineEdit>(form, "SERTEXT")->setText("CHANGED");
        select(form, 11);
        command("EditAdd"); // not connected in view-only mode
        EXPECT_EQ(list(form)->count(), 12);
        EXPECT_EQ(stored("12", "SERIAL_NO"), "R-12");
        main.reset();
    }
}

TEST_F(TracWindow, AddClearCopyAndPaste) {
    TracForm* form = open("ADMINISTRATOR");

    command("EditAdd");
    ASSERT_EQ(list(form)->count(), 13);
    EXPECT_EQ(list(form)->currentRow(), 12);
    EXPECT_EQ(line(form, 12), RegisterListLine(13, "", "", "", "L"));
    EXPECT_EQ(stored("13", "Location"), "L");

    // Clear: refused in slots 1 to 5; slot 7 keeps its description.
    select(form, 3);
    dialogs.expectMessage("Clear error");
    command("EditClear");
    EXPECT_EQ(dialogs.last().text, "Cannot Clear - Items 1 to 5 Are Fixed");
    select(form, 7);
    dialogs.expectMessage("Confirm clear", MsgAnswer::Yes);
    command("EditClear");
    EXPECT_EQ(dialogs.last().text, "Clear all data for - " + kFiller + "\nAre you sure?");
    select(form, 1);
    EXPECT_EQ(stored("07", "INST_DESCRIPTION"), kFiller);
    EXPECT_EQ(stored("07", "SERIAL_NO"), "");

    // Copy: refused in slot 10; slot 11 fills the buffer and the panel.
    select(form, 10);
    dialogs.expectMessage("Instruments 1 to 10 cannot be copied.");
    command("EditCopy");
    select(form, 13);
    dialogs.expectMessage("There is nothing to paste (copy buffer empty)");
    command("EditPaste");
    select(form, 11);
    command("EditCopy");
    EXPECT_EQ(main->findChild<QLabel*>("CopyPanel")->text(), "  Copy Buffer : Shunt 0.1 Ohm");

    // Paste: into an empty slot without a question, over an instrument after one, never
    // into slots 1 to 10.
    select(form, 13);
    command("EditPaste");
    select(form, 12);
    dialogs.expectMessage("Overwrite an Existing Tracable Instrument", MsgAnswer::Yes);
    command("EditPaste");
    EXPECT_TRUE(dialogs.last().text.contains("Serial Number : R-12\n"));
    select(form, 8);
    dialogs.expectMessage("Instruments 1 to 10 cannot be pasted over.");
    command("EditPaste");
    for (const char* key : {"12", "13"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(stored(key, "INST_DESCRIPTION"), "Shunt 0.1 Ohm");
        EXPECT_EQ(stored(key, "SERIAL_NO"), "SH-11");
        EXPECT_EQ(stored(key, "CAL_DATE"), "03/04/24");
        EXPECT_EQ(stored(key, "VALUE"), "0.1 Ohm");
    }
}

TEST_F(TracWindow, ALinkedSlotWithoutTheServerShowsLocalDetails) {
    db().exec("UPDATE TRACEABILITY SET Location = 'S' WHERE INST_NO = '12'");
    ctx.ResultsPath = "C:\\Runval\\Certificates";
    TracForm* form = open("ADMINISTRATOR", false,
                          "Traceable Instruments Linked to SERVER, But System Setting is now LOCAL");
    EXPECT_TRUE(line(form, 11).endsWith("S"));
    select(form, 12);
    EXPECT_EQ(child<QLineEdit>(form, "SERTEXT")->text(), "R-12");
    EXPECT_EQ(caption(form), " Information For Resistor 10k [LOCAL - SERVER NOT AVAILABLE]");
    EXPECT_FALSE(child<QRadioButton>(form, "LocOptServer")->isEnabled());
}

} // namespace

TEST_F(TracWindow, CaptionsInTheLanguageOfTheLaboratory) {
    ASSERT_TRUE(QDir().mkpath(at("Languages")));
    {
        common::db::Database lang = common::db::Database::create(at("Languages/French.mdb"));
        common::db::TableDef t;
        t.name = "BMScreen 7";
        const char* fields[] = {"Language Type",
                                "Instrument Traceability",
                                "OK",
                                "Information For",
                                "Ser No",
                                "Cal Date",
                                "Weeks",
                                "InfoPanelMsg",
                                "Number",
                                "GPIB"};
        for (const char* f : fields)
            t.fields.push_back(common::db::FieldDef{QString::fromLatin1(f), common::db::FieldType::Text, 60});
        lang.createTable(t);
        // "Cal Date" stays Null: its label keeps the English text, as every key left out does.
        lang.query("INSERT INTO \"BMScreen 7\" (\"Language Type\", \"Instrument Traceability\", \"OK\", "
                   "\"Information For\", \"Ser No\", \"Weeks\", \"InfoPanelMsg\", \"Number\", \"GPIB\") "
                   "VALUES ('French', 'Traçabilité des instruments', '&Valider', 'Informations pour', "
                   "'N° de série', 'Semaines', '<<< Réglages liés au calibrateur >>>', ' N°', ' Adresse')")
            .exec();
    }
    ctx.LanguageName = "French";
    ctx.LanguageDatabasePath = at("Languages/French.mdb");

    const std::pair<const char*, const char*> shown[] = {
        {"OKBut", "&Valider"},
        {"SerLab", "N° de série"},
        {"SerHead", "N° de série"},
        {"WeeksLab", "Semaines"},
        {"InfoPanel", "<<< Réglages liés au calibrateur >>>"},
        {"NumHead", " N°"},
        {"GPIBHead", " Adresse"},
        {"CalDateLab", "Calibration Date"},
        {"CertLab", "Certificate Number"},
        {"ModelHead", " Model Number && Description"},
        {"LocHead", " Location"},
        {"UncertLab", "Uncertainty Template (Optional)"},
    };
    // The window grows for the texts it shows: every label is shown whole (the list headings
    // keep the widths of their columns).
    const auto expectLabelsWhole = [](TracForm* shownForm) {
        QApplication::processEvents();
        for (QLabel* label : shownForm->findChildren<QLabel*>())
            if (label->isVisibleTo(shownForm) && label->minimumWidth() != label->maximumWidth()) {
                EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
            }
    };
    const auto captionOf = [](QObject* control) {
        if (auto* button = qobject_cast<QPushButton*>(control))
            return button->text();
        return qobject_cast<QLabel*>(control)->text();
    };

    TracForm* form = open("ADMINISTRATOR");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Traçabilité des instruments");
    for (const auto& [name, text] : shown)
        EXPECT_EQ(captionOf(child<QWidget>(form, name)), QString::fromUtf8(text)) << name;
    expectLabelsWhole(form);
    select(form, 12);
    EXPECT_EQ(caption(form), " Informations pour Resistor 10k [LOCAL]");
    select(form, 8);
    EXPECT_EQ(caption(form), " Informations pour [No Description / Model Number] [LOCAL]");
    main.reset();

    // View-only: the translated caption with its English suffix.
    form = open("ENGINEER");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Traçabilité des instruments [VIEW ONLY]");
    main.reset();

    // A language without a row keeps every English text.
    ctx.LanguageName = "German";
    form = open("ADMINISTRATOR");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Instrument Traceability");
    EXPECT_EQ(child<QLabel>(form, "SerLab")->text(), "Serial Number");
    expectLabelsWhole(form);
    select(form, 12);
    EXPECT_EQ(caption(form), " Information For Resistor 10k [LOCAL]");
}

// The register list shows where the keys go: a frame in the highlight colour inside its border
// while it has the focus, under every style of the system, and none once the focus has left.
TEST_F(TracWindow, TheRegisterListDrawsAFocusFrameInEveryStyle) {
    TracForm* form = open("ADMINISTRATOR");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(testsupport::showActive(*main));
    QListWidget* l = list(form);
    auto* serial = child<QLineEdit>(form, "SERTEXT");
    select(form, 1); // the current row at the top, away from the edges looked at
    std::vector<std::unique_ptr<QStyle>> styles;
    for (const QString& key : QStyleFactory::keys()) {
        SCOPED_TRACE(key.toStdString());
        styles.emplace_back(QStyleFactory::create(key));
        l->setStyle(styles.back().get());
        const QColor highlight = l->palette().color(QPalette::Active, QPalette::Highlight);
        const auto frameShown = [&] {
            const QImage shot = l->viewport()->grab().toImage();
            const int w = shot.width();
            const int h = shot.height();
            // The middle of the bottom edge, and the right edge three quarters down.
            return QColor(shot.pixel(w / 2, h - 2)) == highlight &&
                   QColor(shot.pixel(w - 2, h * 3 / 4)) == highlight;
        };
        l->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(l->hasFocus());
        EXPECT_TRUE(frameShown());
        serial->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(l->hasFocus());
        EXPECT_FALSE(frameShown());
    }
    l->setStyle(QApplication::style());
}

// A register change with the keyboard alone: the File menu by Alt+F and the arrows, the
// archive question answered, a slot chosen with the arrows, its serial number typed after a
// Tab, OK reached by Tab and pressed with Space. After each window opens or closes the focus
// is where the next key is meant to go.
TEST_F(TracWindow, ARegisterChangeWithTheKeyboardAlone) {
    ctx.session.CurrentUserLevel = "ADMINISTRATOR";
    bramik::MainFormHooks hooks = bramik::SettingsWindowHooks(ctx);
    hooks.ArchiveSystemData = [] { return true; };
    main = std::make_unique<MainForm>(ctx, hooks);
    main->Load();
    ASSERT_TRUE(testsupport::showActive(*main));
    const auto focus = [] { return QApplication::focusWidget(); };
    // Presses Tab until `target` has the focus; false after a round that never reaches it.
    const auto tabTo = [&](QWidget* target) {
        for (int i = 0; i < 40 && focus() != target; ++i)
            QTest::keyClick(focus() ? focus() : QApplication::activeWindow(), Qt::Key_Tab);
        return focus() == target;
    };

    QTest::keyClick(main.get(), Qt::Key_F, Qt::AltModifier);
    auto* file = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(file, nullptr);
    QAction* edit = main->findChild<QAction*>("FileInstTracEdit");
    for (int i = 0; i < 20 && file->activeAction() != edit; ++i)
        QTest::keyClick(file, Qt::Key_Down);
    ASSERT_EQ(file->activeAction(), edit);
    dialogs.expectMessage("Edit System Data", MsgAnswer::Yes);
    QTest::keyClick(file, Qt::Key_Return);
    auto* form = qobject_cast<TracForm*>(main->SettingsWindow("TracForm"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(focus(), list(form))
        << (focus() ? std::string(focus()->metaObject()->className()) + " " +
                          focus()->objectName().toStdString() + " in " +
                          (focus()->parentWidget() ? focus()->parentWidget()->objectName().toStdString() : "")
                    : "none");

    QTest::keyClick(list(form), Qt::Key_End);
    EXPECT_EQ(list(form)->currentRow(), 11);
    EXPECT_EQ(child<QComboBox>(form, "DESCLIST")->currentText(), "Resistor 10k");
    auto* serial = child<QLineEdit>(form, "SERTEXT");
    ASSERT_TRUE(tabTo(serial));
    QTest::keyClick(serial, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(serial, "R-12B");
    auto* ok = child<QPushButton>(form, "OKBut");
    ASSERT_TRUE(tabTo(ok));
    QTest::keyClick(ok, Qt::Key_Space);

    EXPECT_EQ(main->SettingsWindow("TracForm"), nullptr);
    EXPECT_EQ(stored("12", "SERIAL_NO"), "R-12B");
    EXPECT_TRUE(main->isActiveWindow());
    ASSERT_NE(focus(), nullptr);
    EXPECT_TRUE(focus() == main.get() || main->isAncestorOf(focus())) << focus()->objectName().toStdString();
}

// Tab walks the register's detail as it is laid out: the list, the Local and Server options on
// the description's row, the description under them, then the fields row by row, and the
// buttons.
TEST_F(TracWindow, TabFollowsTheLayout) {
    TracForm* form = open("ADMINISTRATOR");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(testsupport::showActive(*main));
    select(form, 1);
    list(form)->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), list(form));
    // The controls each Tab reaches after the list (an editable list's box counts as the list).
    const QList<QWidget*> walk = testsupport::tabWalk();
    const QStringList faults = testsupport::tabOrderFaults(form, walk);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    QStringList reached;
    for (const QWidget* control : walk.mid(1))
        reached << control->objectName();
    // One of the two options is reached (the one chosen), before the description.
    ASSERT_FALSE(reached.isEmpty());
    EXPECT_TRUE(reached[0] == "LocOptLocal" || reached[0] == "LocOptServer")
        << reached.join(' ').toStdString();
    reached.removeAll("LocOptLocal");
    reached.removeAll("LocOptServer");
    QStringList laidOut;
    for (const char* name : {"DESCLIST", "SERTEXT", "CERTEXT", "CALDATETEXT", "CalIntCombo", "GPIBCombo",
                             "VALTEXT", "LabUncertCombo", "UncertBut", "OKBut"})
        if (child<QWidget>(form, name)->isEnabled()) // the slot's rules may lock a field
            laidOut << QLatin1String(name);
    EXPECT_EQ(reached, laidOut) << reached.join(' ').toStdString();
}
