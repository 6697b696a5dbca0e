// Value and unit texts ("10.5mV", "100kR4", "1,5V", "25'C"): the two readers of a number (a
// typed one in each locale reads back whole as stored; a text not read whole is named), the
// editor's reader and the editor's check. No text makes a number that is not finite out of a value the
// editor's check accepts, in the width its field stores; the formatted forms name no such
// number.
#include "FuzzSupport.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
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
    const common::text::NumberReading stored = common::text::ReadStoredNumber(value);
    const double run = stored.scaled(unit);
    require(stored.whole() || stored.value == 0, "a number of a text not read whole");
    require(isFinite(stored.value), "a number read that is not finite");
    require(stored.refused() != isFinite(stored.valueForCheck()), "a refusal whose check reads a number");
    for (const char* name : {"C", "en_US", "de_DE", "fr_FR", "de_CH", "sv_SE", "pt_BR", "ja_JP"}) {
        const QLocale locale = QLatin1String(name) == QLatin1String("C") ? QLocale::c() : QLocale(name);
        for (const auto lone : {common::text::LoneSign::Groups, common::text::LoneSign::Decimal}) {
            const common::text::NumberReading typed =
                common::text::ReadTypedNumber(value, common::text::AfterNumber::Unit, locale, lone);
            require(isFinite(typed.value), "a typed number that is not finite");
            if (typed.whole()) {
                // Its one form reads back as the same number, stored.
                const common::text::NumberReading again = common::text::ReadStoredNumber(typed.stored());
                require(again.whole() && again.value == typed.value,
                        "a typed number's one form reads otherwise");
                require(!typed.number.contains(QLatin1Char(',')), "a number kept with a comma");
            } else {
                require(typed.stored() == value.trimmed(), "a text not read whole changed");
                require(typed.refusal().contains(typed.text), "a refusal that does not name the text");
            }
        }
    }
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
