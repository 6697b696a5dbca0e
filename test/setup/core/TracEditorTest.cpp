// The register editor's state without its window: what a slot puts on display, the
// description rules of fixed and linked slots, and the store of the slot shown.
#include "common/schema/StandardSlots.h"
#include "setup/core/ServerCopyFixture.h"

#include "setup/core/TracEditor.h"
#include "setup/core/TracRules.h"

using bramik::TracEditor;
using bramik::TracSlotView;
using common::repositories::text;
using namespace bramiktest;

namespace {

// Puts a register editor on top of a local register and a server copy of it. The results path
// given to the editor decides whether the server copy can be reached; the tests then read both
// databases directly to see what was written.
class RegisterEditor : public ServerCopyFixture {
protected:
    // An editor over the register, loaded, with `count` slots at least (11 and on are free).
    std::unique_ptr<TracEditor> editor(const QString& results, int count = 7) {
        auto e = std::make_unique<TracEditor>(*ctx.Databases, programs(), results);
        // The register is loaded before any slot is added, since the loop counts the entries it
        // holds. These are EXPECT checks because ASSERT needs a function that returns nothing.
        EXPECT_TRUE(e->reg().load().ok());
        while (static_cast<int>(e->reg().entries().size()) < count)
            EXPECT_TRUE(e->reg().add().ok());
        return e;
    }
};

TEST_F(RegisterEditor, ASlotShowsItsDetailsCaptionAndWhatMayBeEdited) {
    // Links slot 3 to the server. All the cases for slot 3 below depend on it.
    localDb().exec("UPDATE TRACEABILITY SET Location = 'S' WHERE INST_NO = '03'");
    struct Case {
        const char* name;
        bool server; // the certificates path links a server copy
        bool viewOnly;
        int slot;
        const char* caption;
        bool serverEnabled;
        bool valueEnabled;
    };
    // Slot 3 is fixed, so neither its link nor its value can be edited, with or without the
    // server. A free slot can be edited without the server but not linked to it. View-only turns
    // both off.
    const Case cases[] = {
        {"fixed slot on the server", true, false, 3, " Information For 8600 Oscilloscope Calibrator [SERVER]",
         false, false},
        {"linked without the server", false, false, 3,
         " Information For DEMO MODE [LOCAL - SERVER NOT AVAILABLE]", false, false},
        {"free slot", true, false, 11, " Information For [No Description / Model Number] [LOCAL]", true,
         true},
        {"free slot without the server", false, false, 11,
         " Information For [No Description / Model Number] [LOCAL]", false, true},
        {"free slot view-only", true, true, 11, " Information For [No Description / Model Number] [LOCAL]",
         false, false},
    };
    for (const Case& c : cases) {
        auto e = editor(c.server ? serverResults() : QStringLiteral("C:\\Runval\\Certificates"), 11);
        e->setViewOnly(c.viewOnly);
        std::optional<common::repositories::Error> problem;
        // The table counts slots from 1 as the user does, while show takes an index from 0, so
        // slot 11 is index 10.
        const TracSlotView view = e->show(c.slot - 1, &problem);
        // Holds for the case without a server too: a linked slot then shows its local details and
        // says so in the caption, and that is not an error.
        EXPECT_FALSE(problem) << c.name;
        EXPECT_EQ(e->shownIndex(), c.slot - 1) << c.name;
        EXPECT_EQ(view.caption, c.caption) << c.name;
        EXPECT_EQ(view.serverEnabled, c.serverEnabled) << c.name;
        EXPECT_EQ(view.valueEnabled, c.valueEnabled) << c.name;
        // True for slot 3 even when the server cannot be reached: it tells how the slot is linked,
        // not whether the copy was read.
        EXPECT_EQ(view.onServer, c.slot == 3) << c.name;
        EXPECT_EQ(view.descriptions, common::schema::StandardSlotList(c.slot)) << c.name;
        EXPECT_EQ(view.line, e->reg().listLine(c.slot - 1)) << c.name;
    }

    // The server copy's details of slot 3, the date as the box shows it.
    serverDb().exec("UPDATE TRACEABILITY SET CAL_DATE = '04/03/25', CAL_PERIOD = '52', "
                    "[IEEE\\RS232] = 'COM2' WHERE INST_NO = '03'");
    // A new editor, made after the update, so that it loads the changed details.
    auto e = editor(serverResults());
    // Replaces "Information For" in the caption. The leading blank, the description and the
    // location stay as they are.
    e->setCaptionPrefix("Informationen zu");
    const TracSlotView view = e->show(2);
    EXPECT_EQ(view.serial, "SRV-8600");
    EXPECT_EQ(view.date, bramik::ShownCalDate("04/03/25"));
    EXPECT_EQ(view.interval, "52");
    EXPECT_EQ(view.address, "COM2");
    EXPECT_EQ(view.caption, " Informationen zu 8600 Oscilloscope Calibrator [SERVER]");
    EXPECT_TRUE(view.line.contains("SRV-8600"));
}

TEST_F(RegisterEditor, FixedSlotsKeepTheirDescriptionAgainstTypingAndSlotThreeShowsALinkedModule) {
    auto e = editor(serverResults(), 11);
    // Before any slot is shown there is nothing to describe, and the result has no value. Later
    // calls have one, even when the text is turned down.
    EXPECT_FALSE(e->describe("Anything", true)); // nothing shown yet
    e->show(2);
    const QString stored = text(e->shown()->detail.INST_DESCRIPTION);

    // The flag tells a typed text from one chosen in the list. A fixed slot turns down typed text
    // and hands back the stored description to put into the box again.
    const auto typed = e->describe("Typed over", true);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->restore, stored);
    EXPECT_EQ(text(e->shown()->detail.INST_DESCRIPTION), stored);

    struct Case {
        const char* description;
        const char* caption;
        bool linked;
    };
    // Chosen texts are accepted even in the fixed slot 3. Only the two scope modules count as
    // linked; the calibrator and the empty choice do not.
    const Case chosen[] = {
        {"8400 Oscilloscope Module", " Information For 8400 Oscilloscope Module", true},
        {"5500 Scope Option", " Information For 5500 Scope Option", true},
        {"8600 Oscilloscope Calibrator", " Information For 8600 Oscilloscope Calibrator", false},
        {"", " Information For                     ", false},
    };
    for (const Case& c : chosen) {
        const auto edit = e->describe(c.description, false);
        ASSERT_TRUE(edit) << c.description;
        EXPECT_FALSE(edit->restore) << c.description;
        EXPECT_EQ(edit->caption, c.caption) << c.description;
        EXPECT_EQ(edit->linked, c.linked) << c.description;
        EXPECT_EQ(text(e->shown()->detail.INST_DESCRIPTION), c.description);
    }

    // A free slot takes a typed description, and only slot 3 carries a linked module.
    e->show(10);
    // The same text that is linked in slot 3 is not linked here, so the slot number counts as well
    // as the description.
    const auto free = e->describe("8400 Oscilloscope Module", true);
    ASSERT_TRUE(free);
    EXPECT_FALSE(free->restore);
    EXPECT_FALSE(free->linked);
    // The list line follows the edit at once, although nothing has been stored yet.
    EXPECT_EQ(e->shownLine(), bramik::RegisterListLine(11, "8400 Oscilloscope Module", "", "", "L"));
}

TEST_F(RegisterEditor, TheSlotShownIsStoredUnlessTheEditorIsViewOnly) {
    auto e = editor(serverResults(), 11);
    // An empty result means no error. It does not say that something was written, which is why the
    // database is read after each store below.
    EXPECT_FALSE(e->storeShown()); // nothing shown: nothing to write
    EXPECT_FALSE(e->setLocation("S"));
    e->show(10);
    e->shown()->detail.SERIAL_NO = QStringLiteral("SN-11");
    EXPECT_FALSE(e->storeShown());
    EXPECT_EQ(
        localDb().query("SELECT SERIAL_NO FROM TRACEABILITY WHERE INST_NO = '11'").first()->text("SERIAL_NO"),
        "SN-11");

    // Linked to the server, the details are written to the server copy.
    ASSERT_TRUE(e->setLocation("S"));
    EXPECT_FALSE(e->storeShown());
    EXPECT_EQ(
        localDb().query("SELECT Location FROM TRACEABILITY WHERE INST_NO = '11'").first()->text("Location"),
        "S");
    EXPECT_TRUE(e->show(10).onServer);

    auto viewer = editor(serverResults(), 11);
    viewer->setViewOnly(true);
    viewer->show(10);
    EXPECT_FALSE(viewer->setLocation("L"));
    // View-only does not stop the details in memory from being changed, so it is storeShown that
    // has to hold the change back.
    viewer->shown()->detail.SERIAL_NO = QStringLiteral("CHANGED");
    // The result is the same as for a successful store, so only the two queries below show that
    // nothing was written.
    EXPECT_FALSE(viewer->storeShown());
    EXPECT_EQ(
        localDb().query("SELECT SERIAL_NO FROM TRACEABILITY WHERE INST_NO = '11'").first()->text("SERIAL_NO"),
        "SN-11");
    EXPECT_EQ(
        localDb().query("SELECT Location FROM TRACEABILITY WHERE INST_NO = '11'").first()->text("Location"),
        "S");
}

TEST_F(RegisterEditor, EditCommandsRefuseFixedSlotsAndAskBeforeOverwriting) {
    using common::MsgAnswer;
    auto e = editor(serverResults(), 11);
    bramik::InstrumentCopyBuffer buffer;
    // Serves both as the texts in the boxes and, further down, as a filled copy buffer.
    const bramik::InstrumentCopyBuffer shownTexts{"Shunt", "S1", "C1", "01/02/03", "52", "", "10 mOhm"};
    // Nothing shown: no command acts, and no box.
    EXPECT_FALSE(e->clear("Shunt", dialogs));
    EXPECT_FALSE(e->copy(shownTexts, buffer, dialogs));
    EXPECT_FALSE(e->paste(shownTexts, true, shownTexts, dialogs));
    EXPECT_TRUE(dialogs.shown().empty());

    // A fixed slot refuses each command with its box.
    e->show(2);
    dialogs.expectMessage("Clear error");
    EXPECT_FALSE(e->clear("DEMO MODE", dialogs));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Critical);
    dialogs.expectMessage("Instruments 1 to 10 cannot be copied.");
    EXPECT_FALSE(e->copy(shownTexts, buffer, dialogs));
    // A refused copy must not touch the buffer. The next paste relies on it still being empty.
    EXPECT_TRUE(buffer.description.isEmpty());
    dialogs.expectMessage("There is nothing to paste (copy buffer empty)");
    // Slot 3 is fixed and the buffer is empty, and the box is about the buffer: that check comes
    // first. The next call passes a filled buffer to reach the refusal of the fixed slot.
    EXPECT_FALSE(e->paste(shownTexts, true, buffer, dialogs));
    dialogs.expectMessage("Instruments 1 to 10 cannot be pasted over.");
    EXPECT_FALSE(e->paste(shownTexts, true, shownTexts, dialogs));

    // A free slot: Copy fills the buffer; Paste over a described slot and Clear ask first.
    e->show(10);
    EXPECT_TRUE(e->copy(shownTexts, buffer, dialogs));
    EXPECT_EQ(buffer.serial, "S1");
    dialogs.expectMessage("Overwrite an Existing Tracable Instrument", MsgAnswer::No);
    // The flag says that the slot already has a description, which brings up the question. The
    // result is true only when the paste may go ahead.
    EXPECT_FALSE(e->paste(shownTexts, true, buffer, dialogs));
    EXPECT_EQ(dialogs.last().text, bramik::PasteQuestion(shownTexts));
    dialogs.expectMessage("Overwrite an Existing Tracable Instrument", MsgAnswer::Yes);
    EXPECT_TRUE(e->paste(shownTexts, true, buffer, dialogs));
    EXPECT_TRUE(e->paste(shownTexts, false, buffer, dialogs)); // nothing described: no question
    dialogs.expectMessage("Confirm clear", MsgAnswer::No);
    EXPECT_FALSE(e->clear("", dialogs));
    EXPECT_EQ(dialogs.last().text, bramik::ClearQuestion(""));
    dialogs.expectMessage("Confirm clear", MsgAnswer::Yes);
    EXPECT_TRUE(e->clear("Shunt", dialogs));

    // View-only, Clear and Paste do nothing.
    e->setViewOnly(true);
    EXPECT_FALSE(e->clear("Shunt", dialogs));
    // The buffer is filled and the slot counts as not described, which was enough for a paste
    // above, so only view-only can be the cause of the refusal.
    EXPECT_FALSE(e->paste(shownTexts, false, buffer, dialogs));
    dialogs.verify();
}

} // namespace
