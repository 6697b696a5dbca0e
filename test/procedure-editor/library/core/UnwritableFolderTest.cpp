// Stenrow's writers in a procedures folder this user may only read (the file layer's lock
// seam stands for it, whoever the tests run as), or on a share that keeps no locks (the flock
// seam): each says which folder cannot be written, or which lock file cannot be locked, and
// what to check, never that the procedure is in use elsewhere, and leaves the procedure as it
// was. A procedure held by another window is still reported as in use.
#include "procedure-editor/library/core/Accreditation.h"
#include "procedure-editor/library/core/HeaderSession.h"
#include "procedure-editor/library/core/LibraryOperations.h"
#include "procedure-editor/library/core/Packages.h"
#include "procedure-editor/library/core/ProcedureBuild.h"
#include "procedure-editor/library/core/ProcedureUpkeep.h"

#include "ProcedureLibrary.h"
#include "StenrowLibrary.h"

#include "common/files/FileLayer.h"

#include <cerrno>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <set>

namespace {

using common::MsgAnswer;
namespace files = common::files;

// The library holds one registered procedure, number 3, and a package saved from it. A test sets
// one locking fault, or holds the procedure's claim, and then sends the writers of one table
// against it. The fault tests compare the procedure after each writer with the rows read at the
// end of SetUp, so a writer that changed something fails under its own name.
class UnwritableFolder : public stenrowtest::LibraryFixture {
public:
    void SetUp() override {
        LibraryFixture::SetUp();
        testsupport::makeRegisteredProcedure(procedures(), 3, {.version = QStringLiteral("2.1A")});
        ASSERT_TRUE(QDir().mkpath(exports()));
        ASSERT_TRUE(QDir().mkpath(packages()));
        // Saved before any fault hook is set, because this save is itself one of the writers the
        // hooks make fail. It leaves pack.MD_ in Packages, which the import writer reads later.
        ASSERT_TRUE(stenrow::SaveProcedure(ctx, view, QStringLiteral("proc3"), QStringLiteral("pack"),
                                           QStringLiteral("8846A"), packages(), stenrow::Mode::Save)
                        .ok);
        // Read after the save, so that whatever the save may do to the procedure is already part
        // of the rows compared with.
        before = testsupport::procedureRows(proc(QStringLiteral("proc3.MDB")));
    }
    // The hooks are set through free functions, not kept in the fixture, so they would outlast it.
    // They are cleared before the base class takes its library down and before the next test
    // starts.
    void TearDown() override {
        files::setLockFolderFaultHook({});
        files::setLockFaultHook({});
        LibraryFixture::TearDown();
    }
    QString exports() const { return at(QStringLiteral("Exports")); }
    QString packages() const { return at(QStringLiteral("Packages")); }
    // From here on no lock file can be made or opened in the procedures folder.
    void makeUnwritable() {
        // Captured by value below, since the hook is called long after this function has returned.
        // Both sides of the comparison are made absolute, so that two spellings of the folder
        // still match.
        const QString folder = QDir(procedures()).absolutePath();
        // The hook answers whether lock files may be made in the folder it is given: false for the
        // procedures folder alone, so Exports and Packages stay writable.
        files::setLockFolderFaultHook(
            [folder](const QString& f) { return QDir(f).absolutePath() != folder; });
    }
    // From here on the system refuses every lock in the procedures folder (a share whose lock
    // service is not running).
    void makeUnlockable() {
        const QString folder = QDir(procedures()).absolutePath();
        // This hook is given the lock file and not its folder, so the parent path is compared.
        // ENOLCK is the error the lock attempt then reports; 0 lets the lock go ahead.
        files::setLockFaultHook([folder](const QString& lockFile) {
            return QFileInfo(lockFile).absolutePath() == folder ? ENOLCK : 0;
        });
    }
    common::repositories::RegistryRecord row3() { return stenrowtest::registryRow(procedures(), 3); }

    // What exporting (or archiving) procedure 3 said, refused.
    QString packageRefused(stenrow::Mode mode) {
        // Written to Exports and not to Packages, because Exports starts empty: the fault tests
        // can then prove at their end that a refused package left nothing there.
        const auto saved = stenrow::SaveProcedure(ctx, view, QStringLiteral("proc3"), QStringLiteral("pack"),
                                                  QStringLiteral("8846A"), exports(), mode);
        EXPECT_FALSE(saved.ok);
        return saved.message;
    }

    // What a writer said, run against the folder.
    struct Writer {
        // Used as the trace label, and also as the key by which the last test leaves writers out,
        // so a renamed entry must be renamed there too.
        const char* name;
        // The fixture comes in as a parameter because the table is built by a static function,
        // which has no object to capture.
        std::function<QString(UnwritableFolder&)> run;
    };
    // An entry checks its own writer's kind of refusal and returns the text, from a box or from
    // the result, for the test to judge the wording. The lambdas return a value, so they can use
    // EXPECT but not ASSERT, which needs a void function.
    static std::vector<Writer> writers() {
        return {
            {"conversion",
             [](UnwritableFolder& t) {
                 // Queued before the call, because the box comes up inside it; last() then gives
                 // the text that box showed.
                 t.dialogs.expectMessage(QStringLiteral("Procedure Conversion"));
                 const auto converted = stenrow::ConvertAccreditation(
                     t.ctx, QStringLiteral("proc3"), stenrow::AccreditationDirection::ToAccredited);
                 EXPECT_FALSE(converted.converted());
                 return t.dialogs.last().text;
             }},
            {"web mark",
             [](UnwritableFolder& t) {
                 const auto mark = stenrow::MarkWebExport(t.ctx, 3);
                 EXPECT_FALSE(mark.ok);
                 return mark.message;
             }},
            {"append",
             [](UnwritableFolder& t) {
                 common::repositories::TestInformation test;
                 test.TEST_TITLE = QStringLiteral("appended");
                 const auto appended = stenrow::AppendToProcedure(t.ctx, QStringLiteral("proc3"), {test});
                 EXPECT_FALSE(appended.ok);
                 EXPECT_TRUE(appended.claimRefused);
                 return appended.reason;
             }},
            {"export", [](UnwritableFolder& t) { return t.packageRefused(stenrow::Mode::Save); }},
            {"archive", [](UnwritableFolder& t) { return t.packageRefused(stenrow::Mode::Archive); }},
            {"compact all",
             [](UnwritableFolder& t) {
                 // Two boxes with one title: the question, answered Yes, and then the closing
                 // report, whose text is the one returned.
                 t.dialogs.expectMessage(QStringLiteral("Compact & Update Procedures"), MsgAnswer::Yes)
                     .expectMessage(QStringLiteral("Compact & Update Procedures"));
                 const auto report = stenrow::CompactAllProcedures(t.ctx, t.view);
                 // One failure, for the one registered procedure.
                 EXPECT_EQ(report.failures.size(), 1);
                 return t.dialogs.last().text;
             }},
            {"update one",
             [](UnwritableFolder& t) {
                 t.dialogs.expectMessage(QStringLiteral("Update Procedure"));
                 EXPECT_FALSE(stenrow::UpdateOneProcedure(t.ctx, t.view, 3).ok);
                 return t.dialogs.last().text;
             }},
            {"delete",
             [](UnwritableFolder& t) {
                 t.dialogs.expectMessage(QStringLiteral("while deleting procedure"), MsgAnswer::Cancel);
                 EXPECT_EQ(stenrow::DeleteProcedure(t.ctx, t.view, t.row3()), stenrow::OperationEnd::Skipped);
                 return t.dialogs.last().text;
             }},
            {"copy",
             [](UnwritableFolder& t) {
                 t.dialogs.expectMessage(QStringLiteral("while copying procedure"), MsgAnswer::Cancel);
                 // The same Cancel that ends the deletion as Skipped ends the copy as StopAll.
                 EXPECT_EQ(stenrow::CopyProcedure(t.ctx, t.view, t.row3()), stenrow::OperationEnd::StopAll);
                 return t.dialogs.last().text;
             }},
            {"import",
             [](UnwritableFolder& t) {
                 t.dialogs.expectMessage(QStringLiteral("Import Procedure(s)"));
                 const auto report = stenrow::LoadProcedures(t.ctx, t.view, t.packages(),
                                                             {QStringLiteral("pack.MD_")}, 1, false);
                 EXPECT_TRUE(report.numbers.empty());
                 EXPECT_TRUE(t.dialogs.last().text.startsWith(
                     QLatin1String("The package \"pack.MD_\" was not imported")));
                 return t.dialogs.last().text;
             }},
            {"new procedure",
             [](UnwritableFolder& t) {
                 stenrow::NewProcedure made;
                 made.header.MODEL_NUMBER = QStringLiteral("NEW1");
                 const auto built = stenrow::BuildNewProcedure(t.ctx, made, {});
                 EXPECT_FALSE(built.ok);
                 EXPECT_TRUE(built.reason.startsWith(QLatin1String("No new procedure was made")));
                 return built.reason;
             }},
            {"header editor",
             [](UnwritableFolder& t) {
                 // The header editor takes its procedure and mode from the context. Both stay set
                 // afterwards, which disturbs no other writer as this entry is the last of the
                 // table.
                 t.ctx.CurrentProc = QStringLiteral("proc3");
                 t.ctx.CurrentMode = stenrow::Mode::Edit;
                 QString refusal;
                 EXPECT_FALSE(stenrow::HeaderSession::open(t.ctx, std::nullopt, &refusal));
                 return refusal;
             }},
        };
    }

    QStringList before;
    // After a refused writer: every box it showed was the one expected, procedure 3 holds the rows
    // it held and is still the only one registered.
    void expectLeftAsItWas() {
        dialogs.verify();
        EXPECT_EQ(testsupport::procedureRows(proc(QStringLiteral("proc3.MDB"))), before);
        // Finds what the row comparison cannot: a number left in the register by a copy, an import
        // or a new procedure that was given up halfway.
        EXPECT_EQ(stenrowtest::registeredNumbers(procedures()), std::vector<QString>{QStringLiteral("3")});
    }
};

TEST_F(UnwritableFolder, EveryWriterNamesTheFolderThatCannotBeWrittenAndLeavesTheProcedureAsItWas) {
    makeUnwritable();
    const QString folder = QDir(procedures()).absolutePath();
    // The writers run one after another on the same library, so each one must leave it untouched
    // for the next one's result to mean anything.
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        const QString said = writer.run(*this);
        EXPECT_TRUE(said.contains(
            QStringLiteral("the folder \"%1\" cannot be written (Permission denied)").arg(folder)))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Check that this user may write to that folder")))
            << said.toStdString();
        for (const char* untrue : {"in use", "open in another", "another program using"})
            EXPECT_FALSE(said.contains(QLatin1String(untrue))) << said.toStdString();
        expectLeftAsItWas();
    }
    // Hidden entries are listed too, so a leftover dot file would also fail the test.
    EXPECT_EQ(QDir(exports()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{});
}

// A lock the system refuses where nobody holds it is named as such, with the lock file, the
// system's reason and what to check; never as a procedure open elsewhere.
TEST_F(UnwritableFolder, EveryWriterNamesALockTheSystemRefusesAndLeavesTheProcedureAsItWas) {
    makeUnlockable();
    const QString folder = QDir(procedures()).absolutePath();
    // Group 1 is the lock file's path between the quotes, group 2 the system's reason between the
    // brackets.
    static const QRegularExpression named(
        QStringLiteral("the file \"([^\"]+)\" cannot be locked \\(([^)]+)\\)"));
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        const QString said = writer.run(*this);
        const auto match = named.match(said);
        // An ASSERT, because without a match the captured texts below are empty and their failures
        // would only mislead.
        ASSERT_TRUE(match.hasMatch()) << said.toStdString();
        EXPECT_EQ(QFileInfo(match.captured(1)).absolutePath(), folder) << said.toStdString();
        EXPECT_TRUE(QFileInfo(match.captured(1)).fileName().endsWith(QLatin1String(".lock")))
            << said.toStdString();
        // Compared with the system's own text for ENOLCK, so the test does not depend on one
        // wording of it.
        EXPECT_EQ(match.captured(2), qt_error_string(ENOLCK));
        EXPECT_TRUE(
            said.contains(QStringLiteral("Check that the drive or share of its folder keeps file locks")))
            << said.toStdString();
        // "cannot be written" is ruled out here as well: the two faults call for different checks
        // by the user and must not be mixed up.
        for (const char* untrue : {"in use", "open in another", "another program using", "cannot be written"})
            EXPECT_FALSE(said.contains(QLatin1String(untrue))) << said.toStdString();
        expectLeftAsItWas();
    }
    EXPECT_EQ(QDir(exports()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{});
}

TEST_F(UnwritableFolder, AProcedureOpenElsewhereIsStillReportedAsInUse) {
    // Held in a local variable until the test ends. The claim is taken in this same process, yet
    // the writers must treat it as another window's.
    const auto elsewhere = stenrow::ProcedureClaim::tryTake(procedures(), QStringLiteral("proc3"));
    ASSERT_TRUE(elsewhere);
    for (const Writer& writer : writers()) {
        // Those that make a new number claim that number, not procedure 3.
        if (std::set<std::string>{"copy", "import", "new procedure"}.count(writer.name))
            continue;
        SCOPED_TRACE(writer.name);
        const QString said = writer.run(*this);
        // Either wording will do, since the writers do not share one sentence for it.
        EXPECT_TRUE(said.contains(QLatin1String("in use")) || said.contains(QLatin1String("open in another")))
            << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("cannot be written"))) << said.toStdString();
        dialogs.verify();
    }
}

} // namespace
