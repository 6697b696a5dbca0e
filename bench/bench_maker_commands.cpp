// Building the token sequence of one output of the maker's calibrators, from the test's
// texts to the tokens: a source output, a power output with its current, a scope output
// and an electrical test mode. Target: under 10 microseconds each.

#include "calibration-run/instruments/drivers/ElectricalTestCommands.h"
#include "calibration-run/instruments/drivers/MultiProductCommands.h"

#include <benchmark/benchmark.h>

namespace {

using namespace runval;

// The request is built once, before the loop, so the timed part is the planning alone and each
// iteration plans from the same unchanged texts.
void BM_MultiProductSourceOutput(benchmark::State& state) {
    // The values are matched to the request's fields by position. Several neighbours are strings,
    // so two swapped texts would still compile and time a different output.
    const MultiProductRequest request{QStringLiteral("1.5A"),
                                      QStringLiteral("2"),
                                      QStringLiteral("50"),
                                      1,
                                      false,
                                      QString(),
                                      6,
                                      QStringLiteral("R3"),
                                      false};
    // DoNotOptimize makes the compiler treat the result as used; without it the planning could be
    // dropped from the loop as dead work.
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanMultiProductOutput(request));
}
// No unit is set, so times are reported in nanoseconds: the 10 microsecond target reads as 10000
// ns.
BENCHMARK(BM_MultiProductSourceOutput);

void BM_MultiProductThermocouple(benchmark::State& state) {
    const MultiProductRequest request{QStringLiteral("100\u00b0C"),
                                      QStringLiteral("13"),
                                      QStringLiteral("0"),
                                      1,
                                      false,
                                      QString(),
                                      6,
                                      QString(),
                                      true};
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanMultiProductOutput(request));
}
BENCHMARK(BM_MultiProductThermocouple);

void BM_MultiProductPower(benchmark::State& state) {
    const MultiProductPowerRequest request{QStringLiteral("1kW"),
                                           QStringLiteral("24"),
                                           QStringLiteral("50"),
                                           QStringLiteral("100V"),
                                           QStringLiteral("60"),
                                           1,
                                           6,
                                           QString()};
    // The planner takes a callback with a yes or no answer. This one returns true at once, so no
    // wait for a reply can enter the time.
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanMultiProductPower(request, [] { return true; }));
}
BENCHMARK(BM_MultiProductPower);

void BM_MultiProductScope(benchmark::State& state) {
    // The second value is a number, 0.001, while the values around it are passed as text.
    const MultiProductScopeRequest request{QStringLiteral("2"),      1e-3, QStringLiteral("8"),
                                           QStringLiteral("SQUARE"), 6,    QString()};
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanMultiProductScope(request));
}
BENCHMARK(BM_MultiProductScope);

void BM_ElectricalTestBondResistance(benchmark::State& state) {
    // The list has 141 empty strings, indexes 0 to 140, so that the cells filled below exist
    // before they are assigned by index.
    QStringList data(141);
    // Eleven cells get distinct whole numbers as text, from 506145 in cell 41 (41 * 12345) to
    // 629595 in cell 51; the others stay empty.
    for (int cell = 41; cell <= 51; ++cell)
        data[cell] = QString::number(cell * 12345);
    // The request is given the address of the list, so the list must stay alive and in place until
    // the loop ends.
    const ElectricalTestRequest request{common::schema::TestKind::BondRes, QStringLiteral("0.6049R"),
                                        QString(), QStringLiteral("0.6049R"), &data};
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanElectricalTestOutput(request));
}
BENCHMARK(BM_ElectricalTestBondResistance);

void BM_ElectricalTestTripCurrent(benchmark::State& state) {
    // This mode is planned without a list of cells: the last value is null.
    const ElectricalTestRequest request{common::schema::TestKind::TripCurrent, QStringLiteral("30mA"),
                                        QStringLiteral("0.04"), QString(), nullptr};
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanElectricalTestOutput(request));
}
BENCHMARK(BM_ElectricalTestTripCurrent);

} // namespace
