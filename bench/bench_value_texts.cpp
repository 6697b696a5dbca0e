// Value texts are read and written for every reading of a test: each call must stay well
// under a microsecond.
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <benchmark/benchmark.h>

using namespace common::text;

static void BM_ReadStoredNumber(benchmark::State& state) {
    const QString texts[] = {QStringLiteral("12.3mV"), QStringLiteral("10kR"), QStringLiteral("100R4"),
                             QStringLiteral("1,5V")};
    QString unit;
    size_t i = 0;
    for (auto _ : state) {
        // The mask i & 3 walks the four texts in turn (0, 1, 2, 3, 0 and so on) without a
        // division. It fits only an array of four entries, so a fifth text would never be read.
        benchmark::DoNotOptimize(ReadStoredNumber(texts[i++ & 3]).scaled(unit));
        benchmark::DoNotOptimize(unit);
    }
}
BENCHMARK(BM_ReadStoredNumber);

static void BM_ReadTypedNumber(benchmark::State& state) {
    // Built before the loop, so that making the locale is not timed. In German the point groups
    // digits and the comma marks decimals: "1.000,5" is 1000.5 there.
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString texts[] = {QStringLiteral("1.000,5"), QStringLiteral("12,345"), QStringLiteral("-0,5"),
                             QStringLiteral("1000")};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTypedNumber(texts[i++ & 3], AfterNumber::Nothing, german).value);
}
BENCHMARK(BM_ReadTypedNumber);

static void BM_FormatFixedDigits(benchmark::State& state) {
    const QString mV = QStringLiteral("mV");
    const double values[] = {0.00123, 1000.0, 1.0, 0.0456789};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatFixedDigits(values[i++ & 3], mV, 4));
}
BENCHMARK(BM_FormatFixedDigits);

static void BM_FormatLocal(benchmark::State& state) {
    const QString pattern = QStringLiteral("0000000.00");
    const QString texts[] = {QStringLiteral("12.5"), QStringLiteral("-3.14159"), QStringLiteral("0.005"),
                             QStringLiteral("1234.5678")};
    size_t i = 0;
    for (auto _ : state) {
        // A fresh, non-const copy each pass keeps the source texts unchanged for later passes.
        // QString shares its data, so the copy itself adds little more than a reference count to
        // the time.
        QString text = texts[i++ & 3];
        benchmark::DoNotOptimize(FormatLocal(text, pattern));
    }
}
BENCHMARK(BM_FormatLocal);

static void BM_FormatLocalComma(benchmark::State& state) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString pattern = QStringLiteral("0000000.00");
    const QString source = QStringLiteral("12.5");
    for (auto _ : state) {
        QString text = source;
        benchmark::DoNotOptimize(FormatLocal(text, pattern));
    }
    // The default locale belongs to the whole process: left German, it would carry over into
    // benchmarks run after this one.
    QLocale::setDefault(QLocale::c());
}
BENCHMARK(BM_FormatLocalComma);
