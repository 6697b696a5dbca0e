// Value and unit texts ("10.5mV", "100kR4", "1,5V", "25'C"): the run's reader, the editor's
// reader and the editor's check. No text makes a number that is not finite out of a value the
// editor's check accepts, in the width its field stores; the formatted forms name no such
// number.
#include "FuzzSupport.h"

#include "common/text/EngValue.h"
#include "procedure-editor/editor/core/ValueScanner.h"
#include "procedure-editor/library/core/ValueScanning.h"

using namespace fuzzsupport;

namespace {
// TEST_VALUE holds 20 characters.
constexpr int kValueWidth = 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString value = text(data, size);
    QString unit;
    const double run = common::text::ParseEngValue(value, unit);
    (void)common::text::LeadingNumberValue(value);
    (void)common::text::ValComma(value);
    (void)common::text::UnitOf(value);
    (void)common::text::PrefixScale(unit);
    const QString eng = common::text::EngValueText(value);
    const stenrow::SplitValue split = stenrow::SplitValueUnits(value);
    const float resolution = stenrow::ScaledResolution(value, static_cast<int>(size % 12), 5);
    require(isFinite(resolution), "a resolution that is not finite");
    for (const char* type : {"1", "2", "3"})
        for (const char* function : {"1", "5", "25", "27"}) {
            const stenrow::ValueScan scan =
                stenrow::SCANVALUE(value, QLatin1String(type), QLatin1String(function));
            if (!scan.refused && value.size() <= kValueWidth) {
                require(isFinite(split.number), "an accepted value read as a number that is not finite");
                require(isFinite(run), "an accepted value read by the run as a number that is not finite");
            }
        }
    if (isFinite(run) && !namesNonFinite(value))
        require(!namesNonFinite(eng), "a finite value written as one that is not");
    return 0;
}
