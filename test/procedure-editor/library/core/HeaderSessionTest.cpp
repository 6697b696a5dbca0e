/*
 * Drives a header session the way the editor's header window would: open it for a new or an
 * existing procedure, change `current` and `stockCode`, then save the header and after it the
 * registry row. The tests read the results back from the database files rather than from the
 * session, so they see what was really stored. They cover repeated and failing saves, a run that
 * writes to the same procedure meanwhile, refused values, a procedure claimed by another process,
 * and the lists with their warnings. ctx carries the mode and the procedure name into each open.
 */
#include "procedure-editor/library/core/HeaderSession.h"
#include "ChildProcesses.h"
#include "HeaderLab.h"
#include "TestFiles.h"
#include "Waits.h"

#include <QDir>
#include <QFile>

using namespace stenrow;
using common::repositories::HeaderSaveStep;
using common::repositories::ProcedureRepository;

namespace {

class HeaderSessionTest : public stenrowtest::HeaderLab {
public:
    // The hook is static and so outlives the fixture. Left set, it would make saves in later tests
    // fail, and it would still refer to a local variable of the test that set it.
    void TearDown() override { ProcedureRepository::setHeaderSaveFaultHook({}); }

    // A new procedure as the create sequence leaves it: the number allocated and claimed,
    // the empty procedure database.
    std::optional<HeaderSession> create() {
        // The allocation carries the number together with the claim on it, and is handed on to the
        // session below.
        auto allocation = common::schema::AllocateProcNumber(procedures(), "CREATE");
        EXPECT_TRUE(allocation.outcome.ok) << allocation.outcome.message.toStdString();
        // Has to come before the allocation is moved from, as it still reads the number, and
        // before open, which needs the database.
        EXPECT_TRUE(common::schema::CreateProcedureDB(procedures(), allocation.number).outcome.ok);
        ctx.CurrentMode = Mode::Create;
        // Mode and name must be in ctx before open, which gets no procedure name of its own.
        ctx.CurrentProc = QStringLiteral("proc%1").arg(allocation.number);
        QString refusal;
        auto s = HeaderSession::open(ctx, std::move(allocation), &refusal);
        EXPECT_TRUE(s.has_value()) << refusal.toStdString();
        return s;
    }
    // Passes no allocation, so open itself has to obtain the claim. It can therefore be refused,
    // and callers check the result before using it.
    std::optional<HeaderSession> edit(int number, QString* refusal = nullptr) {
        ctx.CurrentMode = Mode::Edit;
        ctx.CurrentProc = QStringLiteral("proc%1").arg(number);
        return HeaderSession::open(ctx, std::nullopt, refusal);
    }
    // Changes the session's memory only; nothing reaches the disk before saveHeader.
    // IDENT_STORES_NUMBER is given a date, which the registry row later shows as IDNUMBER.
    static void fillIdentity(HeaderSession& s) {
        s.current.INSTRUMENT_DESCRIPTION = QString("Digital Multimeter");
        s.current.MANUFACTURER = QString("Maker");
        s.current.MODEL_NUMBER = QString("A_B");
        s.current.VERSION_NUMBER = QString("1.00/N");
        s.current.IDENT_STORES_NUMBER = QString("15/12/2026");
    }
    // Counts the rows numbered 1, so a first test added twice shows as 2.
    int tests(int number) {
        return countIn(procFile(number), "SELECT count(*) FROM TEST_INFORMATION WHERE TEST_NUMBER = 1");
    }
    // The registry keeps the bare number as text, without "proc", and possibly padded, hence the
    // TRIM.
    int registryRows(int number) {
        return countIn(
            registryFile(),
            QStringLiteral("SELECT count(*) FROM INSTINFO WHERE TRIM(PROCEDURE) = '%1'").arg(number));
    }
};

TEST_F(HeaderSessionTest, NextOfANewProcedureAddsTestOneAndTheRegistryRowOnce) {
    auto s = create();
    ASSERT_TRUE(s);
    const int n = s->number();
    // Already there before any save of the session.
    EXPECT_EQ(headerField(n, "RESULT_OPT").toString(), "3");
    fillIdentity(*s);
    s->stockCode = "";
    // Both saves must bear repeating: the second round may add neither another test one nor
    // another registry row.
    for (int round = 0; round < 2; ++round) { // the second Next: after the test editor handed back
        ASSERT_TRUE(s->saveHeader(true).ok);
        const auto registered = s->saveRegistry();
        ASSERT_TRUE(registered.ok) << registered.message.toStdString();
        EXPECT_EQ(tests(n), 1);
        EXPECT_EQ(registryRows(n), 1);
    }
    auto db = common::db::Database::open(registryFile());
    auto row = db.query(QStringLiteral("SELECT * FROM INSTINFO WHERE TRIM(PROCEDURE) = '%1'").arg(n)).first();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("MODEL"), "A_B");
    EXPECT_EQ(row->text("VERSION"), "1.00/N");
    EXPECT_EQ(row->text("IDNUMBER"), "15/12/2026");
    EXPECT_EQ(row->text("Stock Code"), " "); // an empty stock code of a new procedure
    EXPECT_EQ(headerField(n, "MODEL_NUMBER").toString(), "A_B");
}

TEST_F(HeaderSessionTest, AFailureAtEachSaveStepLeavesNothingHalfWritten) {
    // Each round allocates a procedure of its own, so the counts start from zero.
    for (const HeaderSaveStep failing :
         {HeaderSaveStep::Header, HeaderSaveStep::FirstTest, HeaderSaveStep::Commit}) {
        auto s = create();
        ASSERT_TRUE(s);
        const int n = s->number();
        fillIdentity(*s);
        // The hook answers true to let a step go on and false to make it fail.
        ProcedureRepository::setHeaderSaveFaultHook([&](HeaderSaveStep step) { return step != failing; });
        const auto failed = s->saveHeader(true);
        EXPECT_FALSE(failed.ok) << int(failing);
        EXPECT_FALSE(failed.message.isEmpty());
        // Holds for the Commit round too, so the header and the first test are kept or dropped
        // together.
        EXPECT_TRUE(headerField(n, "MODEL_NUMBER").isNull()) << int(failing);
        EXPECT_EQ(tests(n), 0) << int(failing);
        // saveRegistry has not been called yet; a failed header save must not touch the registry
        // by itself.
        EXPECT_EQ(registryRows(n), 0);
        // The same Next again, once the fault is gone, finishes the procedure once.
        ProcedureRepository::setHeaderSaveFaultHook({});
        // The identity is not filled in again: after a failure the session still holds the typed
        // values and still counts them as unsaved.
        ASSERT_TRUE(s->saveHeader(true).ok);
        ASSERT_TRUE(s->saveRegistry().ok);
        EXPECT_EQ(headerField(n, "MODEL_NUMBER").toString(), "A_B");
        EXPECT_EQ(tests(n), 1);
        EXPECT_EQ(registryRows(n), 1);
    }
}

TEST_F(HeaderSessionTest, OnlyChangedFieldsAreWrittenSoTheRunsStampSurvives) {
    addProcedure(3, {{"MODEL_NUMBER", "34401A"}, {"VERSION_NUMBER", "1.00"}, {"Notes", "old"}});
    auto s = edit(3);
    ASSERT_TRUE(s);
    // The run program saves a run of this procedure meanwhile.
    common::repositories::Connections runs;
    ProcedureRepository run(runs, procedures(), common::db::Database::Mode::ReadWrite);
    // The date goes into SPARE(5) and the notes replace "old", both after the session has read the
    // header.
    ASSERT_TRUE(run.stampUse("proc3", "14/12/2026").ok());
    ASSERT_TRUE(run.writeNotes("proc3", "verified by run").ok());

    s->current.VERSION_NUMBER = QString("1.00/T");
    // Changes are measured against what the session read when it opened, not against the file as
    // it is now. The run's two fields are therefore not among them and are not written back with
    // old values.
    ASSERT_EQ(s->changes().size(), 1u);
    ASSERT_TRUE(s->saveHeader(false).ok);
    ASSERT_TRUE(s->saveRegistry().ok);
    EXPECT_EQ(headerField(3, "SPARE(5)").toString(), "14/12/2026");
    EXPECT_EQ(headerField(3, "Notes").toString(), "verified by run");
    EXPECT_EQ(headerField(3, "VERSION_NUMBER").toString(), "1.00/T");
    // A successful save makes the current values the new basis for comparison.
    EXPECT_TRUE(s->changes().empty());
}

TEST_F(HeaderSessionTest, ValuesTooLongAndAMissingRegistryRowAreReported) {
    // The last argument leaves out the registry row, which the end of the test relies on.
    addProcedure(4, {{"MODEL_NUMBER", "M"}, {"VERSION_NUMBER", "1.00"}}, false);
    auto s = edit(4);
    ASSERT_TRUE(s);
    s->current.VERSION_NUMBER = QString("10.000000/N"); // 11 characters
    // Acceptable by itself; it is there to show that one bad field holds back the good ones as
    // well.
    s->current.MODEL_NUMBER = QString("N");
    const auto refused = s->saveHeader(false);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains("VERSION_NUMBER")) << refused.message.toStdString();
    EXPECT_EQ(headerField(4, "VERSION_NUMBER").toString(), "1.00");
    EXPECT_EQ(headerField(4, "MODEL_NUMBER").toString(), "M"); // nothing of the save was kept

    // Takes back the long version only. The model "N" is still pending and is written by the next
    // save.
    s->current.VERSION_NUMBER = QString("1.00");
    ASSERT_TRUE(s->saveHeader(false).ok);
    // An edited procedure has to find its row: none is added for it, as would happen for a new
    // one.
    EXPECT_EQ(s->saveRegistry().message, "ERROR - Cannot find reference file match");
}

TEST_F(HeaderSessionTest, ANameNoNameMayHoldIsRefusedAsTypedAndNothingIsWritten) {
    addProcedure(6, {{"MODEL_NUMBER", "M"}, {"VERSION_NUMBER", "1.00"}});
    auto s = edit(6);
    ASSERT_TRUE(s);
    const struct {
        const char* what;
        // Spoils one field after the others have been given good values.
        std::function<void(HeaderSession&)> type;
    } cases[] = {
        {"model number", [](HeaderSession& h) { h.current.MODEL_NUMBER = QString::fromUtf8("P\u200E1"); }},
        {"manufacturer", [](HeaderSession& h) { h.current.MANUFACTURER = QStringLiteral("Ma\nker"); }},
        {"version", [](HeaderSession& h) { h.current.VERSION_NUMBER = QString::fromUtf8("1.0\u2028"); }},
        {"stock code", [](HeaderSession& h) { h.stockCode = QString::fromUtf8("S\u200B1"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the bad value of the round before, so the message can only be about this
        // round's field. The stock code is cleared separately because fillIdentity does not set
        // it.
        fillIdentity(*s);
        s->stockCode.clear();
        c.type(*s);
        const auto refused = s->saveHeader(false);
        EXPECT_FALSE(refused.ok);
        // `what` is also the wording the message uses for the field, so changing it in the table
        // changes the expected text.
        EXPECT_EQ(refused.message,
                  QStringLiteral("The %1 holds a line break, a tab or a character that cannot be "
                                 "seen (such as a direction mark), which a name cannot hold. "
                                 "Type it again on one line, without them.")
                      .arg(QLatin1String(c.what)));
        // The good values of the round are held back too: the model stays "M" although "A_B" was
        // filled in.
        EXPECT_EQ(headerField(6, "MODEL_NUMBER").toString(), "M");
        EXPECT_EQ(headerField(6, "VERSION_NUMBER").toString(), "1.00");
    }
}

TEST_F(HeaderSessionTest, AProcedureHeldByAnotherProcessIsRefused) {
    addProcedure(5, {{"MODEL_NUMBER", "M"}});
    const QString held = at("held"), release = at("release");
    // A real second process holds the claim. Two files keep the sides in step: the child creates
    // "held" once it has the claim, and the test creates "release" when the child may end. Its
    // exit code tells what happened: 0 let go as asked, 1 claim not obtained, 2 gave up waiting.
    const pid_t child = testsupport::startChild([&] {
        auto claim = ProcedureClaim::tryTake(procedures(), "proc5");
        if (!claim)
            return 1;
        QFile(held).open(QIODevice::WriteOnly);
        return testsupport::waitUntil([&] { return QFile::exists(release); },
                                      QStringLiteral("the test to let the claim go"))
                   ? 0
                   : 2;
    });
    ASSERT_GT(child, 0);
    // Without this wait the edit below could come before the child's claim and succeed.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFile::exists(held); },
                                       QStringLiteral("the other process to claim PROC5")));
    QString refusal;
    EXPECT_FALSE(edit(5, &refusal).has_value());
    EXPECT_TRUE(refusal.contains("PROC5")) << refusal.toStdString();
    QFile(release).open(QIODevice::WriteOnly);
    // Waits for the child's end, and with it the end of its claim, before trying again.
    EXPECT_EQ(testsupport::waitForChild(child), 0);
    EXPECT_TRUE(edit(5).has_value());
}

TEST_F(HeaderSessionTest, TheListsComeFromTheStatementsAndTheRegister) {
    addProcedure(6, {{"MODEL_NUMBER", "M"}});
    // Statement index 0 appears as number 1 in the list.
    setStatement(0, "DC Volts");
    auto s = edit(6);
    ASSERT_TRUE(s);
    auto lists = s->loadLists();
    EXPECT_TRUE(lists.warnings.isEmpty()) << lists.warnings.join("|").toStdString();
    // Entry 0 stands ahead of the numbered ones, so an entry's index equals its number: 30
    // statements and entry 0 make 31.
    ASSERT_EQ(lists.statements.size(), 31u);
    EXPECT_EQ(lists.statements[1].text, "1 : DC Volts");
    EXPECT_EQ(lists.statements[2].text, "2 : [No Description]");
    ASSERT_GE(lists.standards.size(), 8u); // the seven role rows of a new setup database
    EXPECT_EQ(lists.standards[1].instNo, 1);

    QFile::remove(programs() + "/StandardUncerts.MDB");
    QFile::remove(programs() + "/ZynInit.MDB");
    // Closes the open connections, since on Linux a deleted file can still be read through a
    // handle that is open.
    ctx.Databases->closeAll();
    lists = s->loadLists();
    // Two warnings for each missing file, a short heading and then the explanation; the statements
    // file comes first.
    ASSERT_EQ(lists.warnings.size(), 4);
    EXPECT_EQ(lists.warnings[0], "Error Locating StandardUncerts.MDB");
    // The text the editor has always given, then the file with its place and how it is made.
    EXPECT_TRUE(lists.warnings[1].startsWith("Cannot Find The Uncertainty Statements File\r\r" +
                                             QDir::toNativeSeparators(programs() + "/StandardUncerts.MDB") +
                                             "\r\r"))
        << lists.warnings[1].toStdString();
    EXPECT_TRUE(lists.warnings[1].contains("Edit Uncertainty Statements in the Utilities menu"));
    EXPECT_TRUE(lists.warnings[1].contains("Bramik"));
    EXPECT_EQ(lists.warnings.mid(2),
              QStringList({"Error Locating ZynInit.MDB", "Cannot find the setup database"}));
    // Without its file a list is wholly empty, even without entry 0.
    EXPECT_TRUE(lists.statements.empty());
    EXPECT_TRUE(lists.standards.empty());

    // A file that is there but is no statements file: said so, with the engine's reason.
    testsupport::writeBytes(programs() + "/StandardUncerts.MDB", "not a database");
    ctx.Databases->closeAll();
    lists = s->loadLists();
    // At least two, because the setup database is still missing and may add its own.
    ASSERT_GE(lists.warnings.size(), 2);
    EXPECT_EQ(lists.warnings[0], "Error Reading StandardUncerts.MDB");
    // Compares the beginning only, as the engine's reason follows the path.
    EXPECT_TRUE(lists.warnings[1].startsWith("The Uncertainty Statements File cannot be read:\r\r" +
                                             QDir::toNativeSeparators(programs() + "/StandardUncerts.MDB")))
        << lists.warnings[1].toStdString();
}

} // namespace
