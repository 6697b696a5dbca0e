// The conversion of older procedures, each beside its floor:
//  - converting one general slot of 120 tests (records read, converted, the new procedure
//    built in one transaction and registered) against reading the same records with
//    RecordFile and inserting the same rows raw into a new procedure database in one
//    transaction: within 2x, and under 50 ms;
//  - converting 100 slots one after the other, as Accept All does, against 100 raw inserts
//    of the same procedures: under 10 s.
#include "bench/support/BenchDialogs.h"
#include "bench/support/BenchTargets.h"
#include "common/files/FileLayer.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "procedure-editor/legacy-import/core/LegacyImport.h"
#include "procedure-editor/legacy-import/core/LegacyScan.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace stenrow;
using namespace stenrow::legacy;
namespace schema = common::schema;

// Both sides of the record arithmetic depend on this count: LegacyLab writes this many test
// records for each slot, and rawSlot steps over the same number to reach the next slot.
constexpr int kTests = 120;
constexpr int kSlots = 100; // five general data sets of 20 slots

// Builds one fixed-width record: a line of spaces as long as the layout, with each named value
// laid over its own columns. Fields that are not named stay blank. Each name must exist in the
// layout, because the looked-up field is used without a test for null.
QString field(const RecordLayout& layout, std::initializer_list<std::pair<const char*, QString>> values) {
    QString text(layout.length, QLatin1Char(' '));
    for (const auto& [name, value] : values) {
        const Field* f = layout.field(QLatin1String(name));
        // The value is padded or cut to exactly the field's width, so the replacement never
        // changes the record's length and later fields keep their offsets. A value that is too
        // long loses its end.
        text.replace(f->offset, f->width, value.leftJustified(f->width, QLatin1Char(' '), true));
    }
    return text;
}

// A general folder of `sets` data sets, every slot full: 120 measurement tests each.
struct LegacyLab {
    // Owns the folder on disk and removes it when the lab is destroyed, so the lab has to outlive
    // whatever still works in its folders.
    QTemporaryDir dir;
    QString legacy, procedures;
    // True only once the folders, the registry and every data set are written. The constructor
    // reports a failure in no other way, so the benchmarks test it before they convert or insert.
    bool ok = false;

    explicit LegacyLab(int sets) {
        legacy = dir.filePath(QStringLiteral("FALWICK"));
        procedures = dir.filePath(QStringLiteral("Procedures"));
        ok = QDir().mkpath(legacy) && QDir().mkpath(procedures) && schema::CreateProcRegistry(procedures).ok;
        // One slot's worth of test records, built once and repeated for every slot. Only the
        // header records differ between slots.
        QByteArray cali, inst;
        for (int j = 1; j <= kTests; ++j) {
            // The formula field is filled from the second test on and left blank in the first.
            cali +=
                common::files::toWindows1252(field(kCali, {{"title", QStringLiteral("DC VOLTS %1").arg(j)},
                                                           {"kind", "M"},
                                                           {"delay", "0500"},
                                                           {"print", "1"},
                                                           {"formula", j > 1 ? "1" : ""},
                                                           {"decimals", "3"},
                                                           {"beforeTest", "CONNECT THE LEADS"}}));
            inst += common::files::toWindows1252(field(kInst, {{"function", "DCV"},
                                                               {"range", "20V"},
                                                               {"value", "10V"},
                                                               {"tolerance", "0.01V"},
                                                               {"command1", "F1R2"}}));
        }
        // A failed write ends the loop through `ok`, and no further data set is begun.
        for (int k = 1; ok && k <= sets; ++k) {
            QByteArray header, allCali, allInst;
            for (int i = 1; i <= 20; ++i) {
                header += common::files::toWindows1252(
                    field(kHeader, {{"description", "DIGITAL MULTIMETER"},
                                    {"manufacturer", QStringLiteral("MAKER %1").arg(i)},
                                    {"model", QStringLiteral("M%1").arg(k * 100 + i)},
                                    {"capacity", "001"}}));
                // The slots' tests lie one after the other, so test j of slot i is record (i - 1)
                // * 120 + j, counted from 1. A full set holds 20 * 120 = 2,400 records in each of
                // the two test files.
                allCali += cali;
                allInst += inst;
            }
            const auto put = [&](const RecordLayout& layout, const QByteArray& bytes) {
                return common::files::writeAtomically(
                    common::files::join(legacy, Folder::fileName(layout, k)), bytes);
            };
            // The writes stop at the first that fails. The comments file is all spaces, 350 for
            // each of the 20 slots.
            ok = put(kHeader, header) && put(kCali, allCali) && put(kInst, allInst) &&
                 put(kComments, QByteArray(350 * 20, ' '));
        }
    }
};

// The floor: the slot's records read with RecordFile and the same rows inserted raw.
bool rawSlot(const LegacyLab& lab, int number, int k, int i) {
    const auto created = schema::CreateProcedureDB(lab.procedures, number);
    if (!created.outcome.ok)
        return false;
    const common::files::RecordFile header(common::files::join(lab.legacy, Folder::fileName(kHeader, k)),
                                           kHeader.length);
    const common::files::RecordFile cali(common::files::join(lab.legacy, Folder::fileName(kCali, k)),
                                         kCali.length);
    const common::files::RecordFile inst(common::files::join(lab.legacy, Folder::fileName(kInst, k)),
                                         kInst.length);
    const QString h = header.read(i);
    auto db = schema::openProcedureDatabase(lab.procedures, number);
    // Declared after the connection, so it is destroyed before it. All the rows go into this one
    // transaction, so the floor pays for a single commit rather than one for each of its 121 rows.
    auto t = db.transaction();
    schema::insertRow(db, schema::kInstrumentInformationTable,
                      {{QStringLiteral("INSTRUMENT_DESCRIPTION"), h.mid(0, 20)},
                       {QStringLiteral("MANUFACTURER"), h.mid(20, 20)},
                       {QStringLiteral("MODEL_NUMBER"), h.mid(40, 10)}});
    for (int j = 1; j <= kTests; ++j) {
        // Record numbers start at 1: for slot 2, test 1 is record (2 - 1) * 120 + 1 = 121. The
        // test record and the instrument record of a test share the same number.
        const QString c = cali.read((i - 1) * kTests + j);
        const QString s = inst.read((i - 1) * kTests + j);
        // The columns are cut out by fixed positions, not looked up by field name, so a change to
        // the kCali or kInst layout has to be followed here by hand.
        schema::insertRow(db, schema::kTestInformationTable,
                          {{QStringLiteral("TEST_NUMBER"), j},
                           {QStringLiteral("TEST_TITLE"), c.left(20).trimmed()},
                           {QStringLiteral("TEST_VALUE"), s.mid(63, 12).trimmed()},
                           {QStringLiteral("BEFORE_TEST_PROMPT"), c.mid(51, 60).trimmed()},
                           {QStringLiteral("IEEE_TO_INST(1)"), s.left(6)}});
    }
    t.commit();
    return schema::RegisterProcedure(lab.procedures, number, h.mid(40, 10), h.mid(20, 20), h.mid(0, 20),
                                     h.mid(50, 10))
        .ok;
}

// The number must be one that legacyPosition can place in this mode, since its result is
// dereferenced unchecked.
LegacyDataSet slotOf(int number) {
    LegacyDataSet set;
    set.line.number = number;
    set.position = *legacyPosition(Mode::FalConv, number);
    return set;
}

// Each call starts with a fresh view and sets the context's mode to the one passed to the
// conversion; the context itself is kept from one slot to the next.
OperationOutcome convertSlot(StenrowContext& ctx, int number) {
    CreateView none;
    ctx.CurrentMode = Mode::FalConv;
    return ConvertLegacySlot(ctx, none, Mode::FalConv, slotOf(number));
}

// The context keeps only a pointer to `dialogs`, so callers declare the dialogs before the context
// and they outlive it.
StenrowContext contextFor(const LegacyLab& lab, bench::BenchDialogs& dialogs) {
    StenrowContext ctx;
    ctx.Paths.ProcPath = lab.procedures;
    ctx.LegacyFolder = lab.legacy;
    ctx.dialogs = &dialogs;
    return ctx;
}

void BM_ConvertSlot120(benchmark::State& state) {
    LegacyLab lab(1);
    bench::BenchDialogs dialogs(common::MsgAnswer::Ok, true);
    StenrowContext ctx = contextFor(lab, dialogs);
    int slot = 0;
    for (auto _ : state) {
        // The single data set has 20 slots, so the number goes round: iterations 0 to 19 take
        // slots 1 to 20, and iteration 20 takes slot 1 again.
        if (!lab.ok || !convertSlot(ctx, slot % 20 + 1).ok()) {
            state.SkipWithError("the conversion failed");
            return;
        }
        ++slot;
    }
}
BENCHMARK(BM_ConvertSlot120)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RawSlot120(benchmark::State& state) {
    LegacyLab lab(1);
    int number = 0;
    for (auto _ : state) {
        // The procedure number keeps rising, so every iteration creates its own database, while
        // the slot read goes round: number 21 reads slot 1.
        ++number;
        if (!lab.ok || !rawSlot(lab, number, 1, (number - 1) % 20 + 1)) {
            state.SkipWithError("the raw insert failed");
            return;
        }
    }
}
BENCHMARK(BM_RawSlot120)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_AcceptAll100(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // 100 / 20 = 5 data sets, built anew in each round with the timing paused, so the
        // conversions start from an empty procedures folder.
        LegacyLab lab(kSlots / 20);
        bench::BenchDialogs dialogs(common::MsgAnswer::Ok, true);
        StenrowContext ctx = contextFor(lab, dialogs);
        state.ResumeTiming();
        for (int n = 1; n <= kSlots; ++n)
            if (!lab.ok || !convertSlot(ctx, n).ok()) {
                state.SkipWithError("a conversion failed");
                return;
            }
        // The context's databases are reset with the timing paused, so this step is not counted
        // with the conversions.
        state.PauseTiming();
        ctx.Databases.reset();
        state.ResumeTiming();
    }
}
// One iteration is already 100 conversions, so the count is fixed at one and the run is repeated
// three times to show the spread.
BENCHMARK(BM_AcceptAll100)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_RawInserts100(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        LegacyLab lab(kSlots / 20);
        state.ResumeTiming();
        // The running number is split into data set and slot: 20 gives set 1, slot 20; 21 gives
        // set 2, slot 1; 100 gives set 5, slot 20.
        for (int n = 1; n <= kSlots; ++n)
            if (!lab.ok || !rawSlot(lab, n, (n - 1) / 20 + 1, (n - 1) % 20 + 1)) {
                state.SkipWithError("a raw insert failed");
                return;
            }
    }
}
BENCHMARK(BM_RawInserts100)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

// The targets above, judged by rounds of CPU time (BenchTargets.h).
static const int registeredTargets = bench::addTargets({
    {"BM_ConvertSlot120", "BM_RawSlot120", 2},
});
