// The start of a new procedure: question, number, database; a failing step shows its reason,
// leaves the main window usable and the previous procedure current.
#include "procedure-editor/library/core/CreateSequence.h"

#include "OrdinaryUser.h"
#include "QStringPrinter.h"
#include "StenrowFixture.h"

#include <QFileInfo>

#include <iostream>
#include <optional>

using common::MsgAnswer;
using stenrow::Mode;

namespace {

// The main window as the sequence drives it.
class RecordingView : public stenrow::CreateView {
public:
    // The calls go into one list, so a test can compare their exact order. Progress is kept out of
    // that list and only its last value is held, which leaves the comparisons independent of how
    // often it moves.
    void DisableMainMenu() override { events << "disable"; }
    void EnableMainMenu() override { events << "enable"; }
    void SetBusy(bool busy) override { events << (busy ? "busy" : "normal"); }
    void SetStatusText(const QString& text) override { events << "status:" + text; }
    void SetProgress(int value) override { lastProgress = value; }
    QStringList events;
    // A value the sequence doesn't report, so that a final 0 proves SetProgress was called.
    int lastProgress = -1;
};

class CreateSequence : public stenrowtest::StenrowFixture {
protected:
    // The base SetUp comes first, because the folders used here belong to it. "proc7" stands for
    // the procedure that was current before, and the tests check that it gives way only to a
    // successful creation.
    void SetUp() override {
        StenrowFixture::SetUp();
        makeLabWithRegistry();
        ctx.Paths = common::settings::LabPaths{programs(), certificates(), procedures()};
        ctx.CurrentProc = QStringLiteral("proc7");
    }
    RecordingView view;
};

// The registry is empty, so the first number is 1 and the file is proc1.MDB. The menu is disabled
// before the question is asked, and the busy state and the status text are both cleared at the
// end; the absence of "enable" in the list is part of what is checked.
TEST_F(CreateSequence, YesAllocatesTheNumberAndCreatesTheDatabase) {
    dialogs.expectMessage(QStringLiteral("Create New Procedure"), MsgAnswer::Yes);
    auto allocation = stenrow::RunCreateSequence(ctx, view);
    ASSERT_TRUE(allocation.has_value());
    EXPECT_EQ(dialogs.last().text, "Create new a procedure - Are you sure ?");
    EXPECT_EQ(allocation->number, 1);
    EXPECT_TRUE(allocation->claim != nullptr); // held for the header editor
    EXPECT_EQ(ctx.CurrentMode, Mode::Create);
    EXPECT_EQ(ctx.CurrentProc, "proc1");
    EXPECT_TRUE(QFileInfo::exists(procedures() + "/proc1.MDB"));
    EXPECT_EQ(view.events, (QStringList{"disable", "busy", "status:Searching for next available procedure",
                                        "status:Creating New Procedure", "normal", "status:"}));
    // The menus stay disabled: the header editor has the procedure now.
}

// Refusing must stop the sequence before it turns busy or searches for a number, so the events are
// only "disable" and "enable", and the registry is still the only file in the folder.
TEST_F(CreateSequence, NoLeavesEverythingAsItWas) {
    dialogs.expectMessage(QStringLiteral("Create New Procedure"), MsgAnswer::No);
    EXPECT_FALSE(stenrow::RunCreateSequence(ctx, view).has_value());
    EXPECT_EQ(view.events, (QStringList{"disable", "enable"}));
    EXPECT_EQ(ctx.CurrentMode, Mode::None);
    EXPECT_EQ(ctx.CurrentProc, "proc7");
    EXPECT_EQ(QDir(procedures()).entryList(QDir::Files), QStringList{"Qref.MDB"});
}

TEST_F(CreateSequence, AFailedStepShowsItsReasonAndGivesUpCleanly) {
    struct Case {
        const char* what;
        // Receives the running fixture, so that a case can damage its folders just before the
        // sequence starts.
        std::function<void(CreateSequence&)> spoil;
        const char* number;
        bool permissionsCount; // the folder's permissions, which the superuser passes over
    } cases[] = {
        {"no registry", [](CreateSequence& t) { QFile::remove(t.procedures() + "/Qref.MDB"); },
         "# 53 occurred", false},
        {"a read-only procedures folder",
         [](CreateSequence& t) {
             // Without the write right the registry in the folder can still be found and read, but
             // no new file can be made beside it.
             QFile::setPermissions(t.procedures(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         "# 75 occurred", true},
    };
    for (const Case& c : cases) {
        // The first case deletes the registry, so it is made again for the next one. Where it
        // already exists the creation may fail, and the file being there is enough.
        ASSERT_TRUE(common::schema::CreateProcRegistry(procedures()).ok ||
                    QFileInfo::exists(procedures() + "/Qref.MDB"));
        // Empties the event list and puts the progress back to -1; otherwise the checks below
        // could pass on what the previous case left behind.
        view = {};
        // The superuser passes over the folder's permissions: running the test, it takes an
        // ordinary user's rights for the case.
        std::optional<testsupport::OrdinaryUser> user;
        // The user is set up only for a case that depends on permissions, and before the folder is
        // spoiled. It lives in the optional until the end of this pass, so it covers the whole run
        // of the sequence.
        if (c.permissionsCount && !user.emplace(QStringList{temp.path()}).ok()) {
            std::cout << "[ skipped  ] " << c.what << ": not tried, it "
                      << "needs the permission checks of an ordinary user: " << user->why().toStdString()
                      << std::endl;
            // Leaves before any box is expected and before the folder is touched, so a skipped
            // case has nothing to undo.
            continue;
        }
        c.spoil(*this);
        dialogs.expectMessage(QStringLiteral("Create New Procedure"), MsgAnswer::Yes);
        dialogs.expectMessage(QStringLiteral("Data access error"), MsgAnswer::Ok);
        EXPECT_FALSE(stenrow::RunCreateSequence(ctx, view).has_value()) << c.what;
        EXPECT_TRUE(dialogs.last().text.contains(QString::fromLatin1(c.number)))
            << dialogs.last().text.toStdString();
        EXPECT_EQ(ctx.CurrentProc, "proc7") << c.what;
        // Unlike a successful run, a failed one must end by giving the menu back, after the busy
        // state was lifted.
        EXPECT_EQ(view.events.last(), "enable") << c.what;
        EXPECT_EQ(view.lastProgress, 0) << c.what;
        EXPECT_TRUE(view.events.contains("normal")) << c.what;
        // The next case and the removal of the temporary folder need the write right again.
        QFile::setPermissions(procedures(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Checked in each pass, so that a box that didn't appear is charged to its own case and
        // not to the next.
        dialogs.verify();
    }
}

TEST_F(CreateSequence, AProcedureFileThatAppearsAfterTheAllocationIsReportedAndKept) {
    // Another workstation's file of the allocated number, made between the two steps: the
    // creation refuses it, the file stays, the previous procedure stays current.
    dialogs.expectMessage(QStringLiteral("Create New Procedure"), MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("Data access error"), MsgAnswer::Ok);
    // The status text "Creating New Procedure" is set after the number is allocated and before the
    // database is made, so writing the file from inside that call hits the gap between the two
    // steps every time, without threads or waiting. If that text changes, the file is not written
    // and the test no longer covers the race.
    class Racing : public RecordingView {
    public:
        explicit Racing(QString folder) : folder_(std::move(folder)) {}
        void SetStatusText(const QString& text) override {
            RecordingView::SetStatusText(text);
            if (text == QLatin1String("Creating New Procedure"))
                StenrowFixture::writeFile(folder_ + "/proc1.MDB", "another workstation's file");
        }
        QString folder_;
    } racing(procedures());
    EXPECT_FALSE(stenrow::RunCreateSequence(ctx, racing).has_value());
    EXPECT_TRUE(dialogs.last().text.contains("# 58 occurred"));
    // Comparing the content, not just the presence of the file, shows that the refused creation
    // neither replaced it nor removed it while cleaning up.
    EXPECT_EQ(readFile(procedures() + "/proc1.MDB"), "another workstation's file");
    EXPECT_EQ(ctx.CurrentProc, "proc7");
    EXPECT_EQ(racing.events.last(), "enable");
}

} // namespace
