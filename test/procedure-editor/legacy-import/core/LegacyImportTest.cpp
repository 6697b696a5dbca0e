// Conversions of legacy slots into registered procedures, read back as the editor and the run
// program read them; failures that leave nothing behind.
#include "procedure-editor/legacy-import/core/LegacyImport.h"

#include "common/repositories/ProcedureRepository.h"
#include "common/repositories/RegistryRepository.h"
#include "procedure-editor/legacy-import/core/LegacyScan.h"

#include "ChildProcesses.h"
#include "HeaderLab.h"
#include "LegacyFolders.h"

#include <QDir>

namespace legacy_import_test {

using namespace stenrow;
using namespace stenrow::legacy;
using common::repositories::ProcedureRepository;
using stenrowtest::LegacyFolder;

// Converts slots of old data files into new procedures and checks the procedure database, the
// registry row and the messages. A test fills folder_, calls written(), scripts the dialogs it
// expects and calls convert(), which scans the folder for the slot's line and hands it to
// ConvertLegacySlot. The results are read back through load() and registryRow(), not taken from
// the converter's memory. The tests share ctx, dialogs and the temporary directory with the base
// fixture, and TearDown checks that the old files were left as they were.
class LegacyImport : public stenrowtest::HeaderLab {
public:
    // The folder is set after the base set-up, so that nothing done there to ctx can replace it.
    void SetUp() override {
        HeaderLab::SetUp();
        ctx.LegacyFolder = legacyPath();
    }
    // The comparison comes before the base cleans up, while the old files are still in place.
    void TearDown() override {
        folder_.expectUnchanged();
        HeaderLab::TearDown();
    }
    QString legacyPath() const { return temp.file(QStringLiteral("OLD")); }
    // Belongs after the last put, cut or touch and before the conversion, because it fixes the
    // state that TearDown compares with.
    void written() { folder_.keep(); }
    // The line the scan offers for slot `number` of `kind`, as the search hands it over.
    LegacyDataSet chosen(Kind kind, int number) {
        // Scans legacyPath() and not ctx.LegacyFolder, so a test can point the conversion at
        // another folder and still choose a slot here. Messages of the scan go to the same
        // scripted dialogs as those of the conversion.
        ScanResult scan = ScanLegacyFolder(kind, legacyPath(), dialogs);
        for (const OfferedSlot& slot : scan.offered)
            if (slot.number == number) {
                LegacyDataSet set;
                set.text = slot.line;
                set.line = readLegacyLine(slot.line, kind == Kind::General);
                // Dereferenced without a check: a line the scan has offered must have a position
                // in the layout of its kind.
                set.position = *legacyPosition(layoutOf(kind), set.line.number);
                return set;
            }
        // Records the failure without ending the test, so the caller goes on with an empty data
        // set.
        ADD_FAILURE() << "slot " << number << " not offered";
        return {};
    }
    // The scan runs anew on each call, and dialogs have to be scripted before it.
    OperationOutcome convert(Kind kind, int number, const ConversionOptions& options = {}) {
        ctx.CurrentMode = info(kind).mode;
        return ConvertLegacySlot(ctx, view, info(kind).mode, chosen(kind, number), options);
    }
    common::repositories::ProcedureModel load(const QString& procName) {
        ProcedureRepository procedures(*ctx.Databases, ctx.ProcPath());
        // The procedure is opened through a repository of its own, so what is checked has been
        // stored. A missing procedure fails the test but still returns an empty model; a caller
        // that indexes its tests must check their number first.
        auto model = procedures.load(procName);
        EXPECT_TRUE(model) << procName.toStdString();
        return model ? *model : common::repositories::ProcedureModel{};
    }
    std::optional<common::repositories::RegistryRecord> registryRow(int number) {
        auto db = common::db::Database::open(registryFile());
        // The registry holds the bare number, 1 for proc1, and TRIM lets the row match even if the
        // column is padded.
        auto row = db.query(QStringLiteral("SELECT * FROM INSTINFO WHERE TRIM(PROCEDURE) = '%1'").arg(number))
                       .first();
        if (!row)
            return std::nullopt;
        // Copies just the columns the tests look at; the other members of the record keep their
        // defaults.
        common::repositories::RegistryRecord r;
        r.DESCRIPTION = row->text(QStringLiteral("DESCRIPTION"));
        r.MODEL = row->text(QStringLiteral("MODEL"));
        r.MANUFACTURER = row->text(QStringLiteral("MANUFACTURER"));
        r.VERSION = row->text(QStringLiteral("VERSION"));
        r.IDNUMBER = row->text(QStringLiteral("IDNUMBER"));
        return r;
    }
    // The pattern leaves the extension open, so a leftover that begins with proc is listed as
    // well, whatever its type.
    QStringList procedureFiles() const { return QDir(procedures()).entryList({"proc*"}, QDir::Files); }

    // Can use legacyPath() in its initializer because the base class, which owns temp, is
    // constructed before the members.
    LegacyFolder folder_{legacyPath()};
    CreateView view;
};

TEST_F(LegacyImport, AGeneralSlotBecomesARegisteredProcedureWithItsFormulaNumbers) {
    // Slot 2 of data set 1: list number 2, tests from record 121.
    folder_.put(kHeader, 1, 1, {{"manufacturer", ".."}})
        .put(kHeader, 1, 2,
             {{"description", "INSULATION TESTER"},
              {"manufacturer", "MEGGER"},
              {"model", "BM11"},
              {"version", "3.1"},
              {"identity", "7781"},
              {"capacity", "001"}})
        .put(kComments, 1, 2, {{"comment1", " CHECK BATTERY "}})
        .put(kCali, 1, 121, {{"title", "INSULATION 500V"}, {"kind", "M"}, {"print", "4"}, {"delay", "2500"}})
        .put(kInst, 1, 121,
             {{"function", "OHMS"}, {"range", "20MO"}, {"value", "10MOHMS"}, {"tolerance", "1MO"}})
        .put(kCali, 1, 122, {{"title", "VISUAL"}, {"kind", "D"}})
        .put(kInst, 1, 122, {{"tolerance", "PASS"}})
        .put(kCali, 1, 123, {{"title", "RATIO"}, {"kind", "C"}, {"formula", "1"}})
        .put(kCali, 1, 124, {{"title", ".."}});
    // Slot 1 is marked empty with "..", yet slot 2 keeps its number and its records: (2 - 1) * 120
    // + 1 = 121. The title ".." in record 124 ends the tests of the slot.
    written();
    const OperationOutcome outcome = convert(Kind::General, 2);
    ASSERT_TRUE(outcome.ok()) << outcome.message.toStdString();
    EXPECT_EQ(ctx.CurrentProc, QStringLiteral("proc1"));
    EXPECT_EQ(ctx.CurrentMode, Mode::FalConv);
    EXPECT_EQ(sounds.calls().size(), 1u) << "one beep when done";

    const auto model = load(QStringLiteral("proc1"));
    ASSERT_TRUE(model.INSTRUMENT_INFORMATION);
    const auto& h = *model.INSTRUMENT_INFORMATION;
    // Header fields keep the blanks of their fixed width, here 20 characters, while the comment
    // below is stored trimmed.
    EXPECT_EQ(h.MANUFACTURER, QStringLiteral("MEGGER              "));
    EXPECT_EQ(h.COMM_1, QStringLiteral("CHECK BATTERY"));
    EXPECT_EQ(h.IDENT_STORES_NUMBER, QStringLiteral("7781"));
    // Three old records give four tests. The added one comes first, so the test from record 121 is
    // now number 2.
    ASSERT_EQ(model.TEST_INFORMATION.size(), 4u);
    EXPECT_EQ(model.TEST_INFORMATION[0].PRINT_RESULTS, QStringLiteral("6"));
    EXPECT_EQ(model.TEST_INFORMATION[1].TEST_VALUE, QStringLiteral("10MR"));
    // The old delay of 2500 is divided by 1000.
    EXPECT_EQ(model.TEST_INFORMATION[1].DELAY_BEFORE_MEASUREMENT, QStringLiteral("2.5"));
    // The VISUAL test has its result text in the tolerance field of the old record, and it moves
    // to the test value.
    EXPECT_EQ(model.TEST_INFORMATION[2].TEST_VALUE, QStringLiteral("PASS"));
    // The old formula number 1 has to follow the shift caused by the added test, hence T2. With 1
    // kept, it would point at the added test.
    EXPECT_EQ(model.TEST_INFORMATION[3].FORMULATION, QStringLiteral("X-T2"));
    EXPECT_FALSE(model.TEST_INFORMATION[3].TOLERANCE_PCT.has_value()) << "a field not written stays Null";

    const auto row = registryRow(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->DESCRIPTION->trimmed(), QStringLiteral("INSULATION TESTER"));
    EXPECT_EQ(row->MODEL->trimmed(), QStringLiteral("BM11"));
    EXPECT_EQ(row->IDNUMBER->trimmed(), QStringLiteral("7781"));
}

TEST_F(LegacyImport, AMultimeterSlotShowsItsToleranceWarningsAndConvertsWhole) {
    folder_
        .put(kCaldahe, 1, 1,
             {{"manufacturer", "THURLBY"},
              {"version", "2"},
              {"model", "1905A"},
              {"rangeLetter", "A"},
              {"capacity", "1"}})
        .put(kCaldate, 1, 1,
             {{"title", "DCV 1.5"}, {"value", "1.5V"}, {"percent", "0.1"}, {"frequency", "0"}})
        .put(kCaldaie, 1, 1, {{"code", "0"}, {"print", "1"}})
        .put(kCaldate, 1, 2, {{"title", "ACV NONE"}, {"value", "2V"}, {"percent", "0"}})
        .put(kCaldaie, 1, 2, {{"code", "1"}})
        .put(kCaldate, 1, 3, {{"title", "NOTE"}})
        .put(kCaldaie, 1, 3, {{"code", "8"}})
        .touch(kComments, 1);
    // The comment file was touched, so it exists but holds no records. The data files simply stop
    // after record 3, without a ".." title.
    written();
    // The 2V test has a percentage of 0. Its warning is shown, but the conversion goes on and the
    // test is kept.
    dialogs.expectMessage(QStringLiteral("Error - accuracy calculated as zero"));
    ASSERT_TRUE(convert(Kind::Meter, 1).ok());
    const auto model = load(ctx.CurrentProc);
    ASSERT_EQ(model.TEST_INFORMATION.size(), 3u);
    EXPECT_EQ(model.TEST_INFORMATION[0].TEST_VALUE, QStringLiteral("1.500V"));
    // 0.1 % of 1.5 V is 0.0015 V, written as 1.5mV.
    EXPECT_EQ(model.TEST_INFORMATION[0].TOLERANCE_PLUS_VALUE, QStringLiteral("1.5mV"));
    EXPECT_EQ(model.TEST_INFORMATION[1].TEST_FUNCTION, QStringLiteral("3"));
    EXPECT_EQ(model.TEST_INFORMATION[1].INST_ZERO, QStringLiteral("0mV"));
    // The record with code 8 becomes a prompt, with its title as the text.
    EXPECT_EQ(model.TEST_INFORMATION[2].BEFORE_TEST_PROMPT, QStringLiteral("NOTE"));
    EXPECT_EQ(model.INSTRUMENT_INFORMATION->CUSTOM_UNCERT, QStringLiteral("01234-----"));
    // The slot was given no description, so this text comes from the conversion.
    EXPECT_EQ(registryRow(1)->DESCRIPTION, QStringLiteral("Multimeter"));
}

TEST_F(LegacyImport, OscilloscopeSlotsGetTheirOwnNumbersOneAfterTheOther) {
    folder_.put(kOscdahe, 1, 1, {{"manufacturer", "TEKTRONIX"}, {"model", "2465"}})
        .put(kOscdahe, 1, 2, {{"manufacturer", "HAMEG"}, {"model", "HM203"}})
        .put(kOscdata, 1, 1, {{"title", "AMP 5MV"}, {"kind", "A"}, {"value", "5mV"}, {"percent", "03.00"}})
        .put(kOscdatb, 1, 1, {{"waveform", "2"}, {"graticule", "8"}, {"frequency", "3"}})
        .put(kOscdata, 1, 2, {{"title", ".."}})
        .put(kOscdata, 1, 121, {{"title", "TIMEBASE"}, {"kind", "T"}, {"value", "1mS"}})
        .put(kOscdatb, 1, 121, {{"graticule", "8"}});
    // Each slot owns 120 records, so slot 2 starts at record 121. The ".." in record 2 ends slot 1
    // after a single test.
    written();
    ASSERT_TRUE(convert(Kind::Scope, 1).ok());
    ASSERT_TRUE(convert(Kind::Scope, 2).ok());
    EXPECT_EQ(ctx.CurrentProc, QStringLiteral("proc2"));
    const auto first = load(QStringLiteral("proc1"));
    ASSERT_EQ(first.TEST_INFORMATION.size(), 1u);
    // The old value has no "/Div"; the conversion adds it. For the time base below it also turns
    // mS into ms.
    EXPECT_EQ(first.TEST_INFORMATION[0].TEST_VALUE, QStringLiteral("5mV/Div"));
    EXPECT_EQ(first.TEST_INFORMATION[0].NUMBER_OF_DECIMAL_PLACES, QStringLiteral("2"));
    EXPECT_EQ(first.TEST_INFORMATION[0].PCT_READING, QStringLiteral("3"));
    EXPECT_EQ(load(QStringLiteral("proc2")).TEST_INFORMATION[0].TEST_VALUE, QStringLiteral("1ms/Div"));
    EXPECT_EQ(registryRow(2)->MANUFACTURER->trimmed(), QStringLiteral("HAMEG"));
    // No version was put into the slot, and the registry gets dashes in its place.
    EXPECT_EQ(registryRow(2)->VERSION, QStringLiteral("---"));
}

TEST_F(LegacyImport, AFailureAtAnyStepLeavesNoDatabaseNoRegistryRowAndNamesTheDataSet) {
    // An existing procedure with a recognisable model number and no tests shows whether a failed
    // conversion writes into the wrong database.
    addProcedure(1, {{"MODEL_NUMBER", "KEEP"}});
    ctx.CurrentProc = QStringLiteral("proc1");
    folder_.put(kOscdahe, 1, 1, {{"manufacturer", "TEK"}, {"model", "2465"}})
        .put(kOscdata, 1, 1, {{"title", "AMP"}, {"kind", "A"}, {"value", "5mV"}})
        .touch(kOscdatb, 1);
    written();
    // Each step fails once, so the clean-up is tested from different depths: a failure at
    // Register, for one, has to take back a database that was already written.
    for (BuildStep failing :
         {BuildStep::Allocate, BuildStep::Create, BuildStep::Write, BuildStep::Register}) {
        SCOPED_TRACE(static_cast<int>(failing));
        ConversionOptions options;
        // The hook is asked at each step, and false makes that step fail.
        options.faultHook = [failing](BuildStep step) { return step != failing; };
        // Scripted inside the loop, since each failed conversion shows its own message.
        dialogs.expectMessage(QStringLiteral("Unrecoverable error detected"));
        const OperationOutcome outcome = convert(Kind::Scope, 1, options);
        // The outcome is Cancelled although an error was shown.
        EXPECT_EQ(outcome.kind, OperationOutcome::Kind::Cancelled) << "the search goes on with the next line";
        EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral(
            "An unrecoverable error has occurred.\rCannot convert procedure.\r\rData set 1 (file 1, "
            "slot 1)")))
            << dialogs.last().text.toStdString();
        // Only the procedure from before the loop may remain; a proc2 file here would be a
        // leftover of the failed conversion.
        EXPECT_EQ(procedureFiles(), QStringList{QStringLiteral("proc1.MDB")});
        EXPECT_FALSE(registryRow(2));
        // A creation that failed writes into no other procedure: the one CurrentProc names
        // is untouched.
        EXPECT_EQ(ctx.CurrentProc, QStringLiteral("proc1"));
        // The slot holds one test and the model 2465, so either would show here if the conversion
        // had written into proc1.
        EXPECT_TRUE(load(QStringLiteral("proc1")).TEST_INFORMATION.empty());
        EXPECT_EQ(headerField(1, QStringLiteral("MODEL_NUMBER")).toString(), QStringLiteral("KEEP"));
    }
    // The next conversion takes the number the failed ones gave back.
    ASSERT_TRUE(convert(Kind::Scope, 1).ok());
    // Had a failed attempt kept its number, this would be proc3 or higher.
    EXPECT_EQ(ctx.CurrentProc, QStringLiteral("proc2"));
}

TEST_F(LegacyImport, AMissingCommentFileIsNeverCreatedAndGivesBlankComments) {
    folder_.put(kHeader, 1, 1, {{"manufacturer", "ACME"}, {"description", "METER"}})
        .put(kCali, 1, 1, {{"title", ".."}})
        .touch(kInst, 1);
    written();
    // ICOMM1.DAT is the one file of the slot not put or touched. The answer Yes lets the
    // conversion carry on without it.
    dialogs.expectMessage(QStringLiteral("Cannot Locate The 'ICOMM1.DAT' DataFile"), common::MsgAnswer::Yes);
    ASSERT_TRUE(convert(Kind::General, 1).ok());
    EXPECT_FALSE(QFileInfo::exists(legacyPath() + QStringLiteral("/ICOMM1.DAT")));
    const auto model = load(ctx.CurrentProc);
    EXPECT_TRUE(model.TEST_INFORMATION.empty()) << "a slot whose first title is \"..\" has no tests";
    // Qt treats a null and an empty QString as equal, so the check asks for no text and does not
    // tell the two apart.
    EXPECT_EQ(model.INSTRUMENT_INFORMATION->COMM_1, QString());
    EXPECT_EQ(model.INSTRUMENT_INFORMATION->COMM_5, QString());
    EXPECT_TRUE(registryRow(1)) << "the registry row is still added";
}

TEST_F(LegacyImport, AFolderThatLostItsHeaderFileSinceTheScanIsUnrecoverable) {
    folder_.put(kOscdahe, 1, 1, {{"manufacturer", "TEK"}}).touch(kOscdata, 1).touch(kOscdatb, 1);
    folder_.flush();
    // The slot has to be chosen before the folder changes, so that the data set is valid and only
    // the files behind it are gone.
    const LegacyDataSet set = chosen(Kind::Scope, 1);
    ctx.LegacyFolder = temp.file(QStringLiteral("ELSEWHERE"));
    dialogs.expectMessage(QStringLiteral("Unrecoverable error detected"));
    // The mode is passed directly here, as the call does not go through convert().
    EXPECT_EQ(ConvertLegacySlot(ctx, view, Mode::HarnConv, set).kind, OperationOutcome::Kind::Cancelled);
    // The message must name the file that could not be read, including its number.
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("OSCDAHE1.DAT")))
        << dialogs.last().text.toStdString();
    EXPECT_TRUE(procedureFiles().isEmpty());
}

// Conversions on several workstations at once: every slot gets its own number and every
// registry row describes its own procedure.
TEST_F(LegacyImport, ConversionsAtOnceGetTheirOwnNumbersAndRows) {
    // The list of makers at the end of the test is written out for 4 and has to change with this
    // number.
    const int count = 4;
    for (int i = 1; i <= count; ++i)
        folder_.put(kOscdahe, 1, i, {{"manufacturer", QStringLiteral("MAKER%1").arg(i)}, {"model", "M"}})
            .put(kOscdata, 1, (i - 1) * 120 + 1,
                 {{"title", QStringLiteral("T%1").arg(i)}, {"kind", "C"}, {"value", "1V"}})
            .put(kOscdata, 1, (i - 1) * 120 + 2, {{"title", ".."}});
    // Slot i starts at record (i - 1) * 120 + 1, so slot 3 starts at 241; the ".." in the record
    // after it leaves each slot with one test.
    folder_.touch(kOscdatb, 1);
    written();
    std::vector<LegacyDataSet> sets;
    // All slots are chosen before the children start, so the children only convert and do not
    // scan.
    for (int i = 1; i <= count; ++i)
        sets.push_back(chosen(Kind::Scope, i));
    const auto paths = ctx.Paths;
    const QString legacy = ctx.LegacyFolder;
    // Each child builds its own context, dialogs and view. They have only the paths and the old
    // folder in common, so their numbers can be kept apart only through what is on disk. The index
    // counts from 0, and a return of 0 reports success.
    ASSERT_TRUE(testsupport::runInChildren(count, [&](int index) {
        StenrowContext own;
        own.Paths = paths;
        own.LegacyFolder = legacy;
        testsupport::ScriptedDialogs quiet;
        own.dialogs = &quiet;
        CreateView none;
        return ConvertLegacySlot(own, none, Mode::HarnConv, sets[static_cast<size_t>(index)]).ok() ? 0 : 1;
    }));
    // No number may be used twice or left over: the loop below needs proc1 to proc4 and a registry
    // row for each.
    EXPECT_EQ(procedureFiles().size(), static_cast<qsizetype>(count));
    QStringList makers;
    for (int number = 1; number <= count; ++number) {
        const auto row = registryRow(number);
        ASSERT_TRUE(row) << number;
        const auto model = load(QStringLiteral("proc%1").arg(number));
        // Which child gets which number is not fixed, so the row is compared with its own
        // procedure and not with an expected maker.
        EXPECT_EQ(model.INSTRUMENT_INFORMATION->MANUFACTURER, row->MANUFACTURER);
        ASSERT_EQ(model.TEST_INFORMATION.size(), 1u);
        // The test is the one of the slot whose header the procedure carries.
        EXPECT_EQ(model.TEST_INFORMATION[0].TEST_TITLE,
                  QStringLiteral("T") + row->MANUFACTURER->trimmed().mid(5));
        makers << row->MANUFACTURER->trimmed();
    }
    // Sorted because the order depends on which child came first; the comparison then shows that
    // every slot was converted exactly once.
    makers.sort();
    EXPECT_EQ(makers, (QStringList{"MAKER1", "MAKER2", "MAKER3", "MAKER4"}));
}

} // namespace legacy_import_test
