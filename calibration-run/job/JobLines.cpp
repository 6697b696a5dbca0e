/*
 * Holds the job's lines as texts in their stored form and derives the totals from them. Typed text
 * is checked and converted in the setters, and a stock item fills a line in one go; both end in
 * CalcTotalCost when the amounts may have changed. Loading takes the stored totals and the lines
 * separately and computes nothing, so the totals read from the job row stand until the first such
 * change. Line numbers count from 1 and are not range-checked here.
 */
#include "calibration-run/job/JobLines.h"

#include "common/services/DialogService.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>
#include <limits>

namespace runval {

using common::repositories::FieldTexts;
using common::repositories::FieldValues;
using common::repositories::StockType;

namespace {

const QChar kLineCR(u'\r');

// The order must match the array of values in addFields, which pairs the two by index.
const QStringList& lineKinds() {
    static const QStringList kinds{QStringLiteral("Count"), QStringLiteral("Desc"), QStringLiteral("Cost"),
                                   QStringLiteral("Code"),  QStringLiteral("Cat"),  QStringLiteral("Nom")};
    return kinds;
}

} // namespace

QString jobLineField(int line, const QString& kind) {
    return line <= kJobPartsLines ? QStringLiteral("P%1_%2").arg(kind).arg(line)
                                  : QStringLiteral("S%1_%2").arg(kind).arg(line - kJobPartsLines);
}

// 1234567.89 fills the ten characters exactly; 12345678.9 would need eleven ("12345678.90") and
// gives the "#" text instead.
QString formatJobTotal(double value) {
    const QString text = common::text::FormatNumber(value, QStringLiteral("####0.00"), QLocale::c());
    return text.size() > 10 ? QString(10, QLatin1Char('#')) : text;
}

QString jobPriceText(double value) {
    return common::text::FormatNumber(value, QStringLiteral("#####0.00"), QLocale::c());
}

// Blank text is a valid 0 and not a refusal, which lets the user empty a box; nullopt is kept for
// text that cannot be used.
std::optional<double> jobNumber(const QString& text, const QLocale& locale) {
    if (text.trimmed().isEmpty())
        return 0.0;
    const common::text::NumberReading read =
        common::text::ReadTypedNumber(text, common::text::AfterNumber::Nothing, locale);
    return read.whole() ? std::optional<double>(read.value) : std::nullopt;
}

// Refuses nothing itself, so the setters call jobNumber first and come here only with text that
// passed.
QString storedJobNumber(const QString& text, const QLocale& locale) {
    return common::text::ReadTypedNumber(text, common::text::AfterNumber::Nothing, locale).stored();
}

double storedJobValue(const QString& stored) {
    return common::text::ReadStoredNumber(stored, common::text::AfterNumber::Nothing).value;
}

// Only a text of no characters becomes null; blanks are stored as they are.
QVariant jobFieldValue(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

JobLines::JobLines(common::DialogService& dialogs) : dialogs_(dialogs) {}

// Kept as texts, without a check against the lines. The next CalcTotalCost replaces all three.
void JobLines::setStoredTotals(const QString& parts, const QString& repair, const QString& calibration) {
    partsCost_ = parts;
    repairCost_ = repair;
    calCost_ = calibration;
}

// A field that is absent and one that is null both give an empty text. The totals are not
// recomputed here.
void JobLines::bind(const FieldTexts& details) {
    const auto text = [&details](const QString& field) {
        const auto it = details.find(field);
        return it == details.end() ? QString() : it->second.value_or(QString());
    };
    for (int n = 1; n <= kJobLines; ++n) {
        JobLine& l = lines_[static_cast<size_t>(n - 1)];
        l.quantity = text(jobLineField(n, QStringLiteral("Count")));
        l.description = text(jobLineField(n, QStringLiteral("Desc")));
        l.price = text(jobLineField(n, QStringLiteral("Cost")));
        l.code = text(jobLineField(n, QStringLiteral("Code")));
        l.category = text(jobLineField(n, QStringLiteral("Cat")));
        l.nominal = text(jobLineField(n, QStringLiteral("Nom")));
    }
}

// The text is checked before the line is touched, so a refusal has nothing to undo. True also
// covers a negative quantity, where the old one stays.
bool JobLines::setQuantity(int n, const QString& text) {
    const auto value = jobNumber(text);
    if (!value) {
        dialogs_.show(QStringLiteral("Quantity Not Valid"),
                      QStringLiteral("The quantity '%1' of line %2 is not a number.").arg(text).arg(n) +
                          kLineCR + QStringLiteral("The line and the totals are unchanged."),
                      common::MsgIcon::Exclamation);
        return false;
    }
    JobLine& l = lines_[static_cast<size_t>(n - 1)];
    if (*value < 0)
        return true; // a negative quantity changes nothing
    l.quantity = storedJobNumber(text);
    // Zero or an emptied box takes the line out of the job: its description and price go too, and
    // its amount becomes 0.
    if (*value == 0) {
        l.description.clear();
        l.price.clear();
    }
    CalcTotalCost();
    return true;
}

// Describing a line without a quantity makes it count once, so a price already there enters the
// totals. Emptying the description leaves the quantity alone.
void JobLines::setDescription(int n, const QString& text) {
    JobLine& l = lines_[static_cast<size_t>(n - 1)];
    l.description = text.left(kJobDescriptionLength);
    if (storedJobValue(l.quantity) == 0 && !l.description.isEmpty()) {
        l.quantity = QStringLiteral("1");
        CalcTotalCost();
    }
}

bool JobLines::setPrice(int n, const QString& text) {
    const auto value = jobNumber(text);
    if (!value) {
        dialogs_.show(QStringLiteral("Price Not Valid"),
                      QStringLiteral("The unit price '%1' of line %2 is not a number.").arg(text).arg(n) +
                          kLineCR + QStringLiteral("The line and the totals are unchanged."),
                      common::MsgIcon::Exclamation);
        return false;
    }
    // Cut before the totals are computed, so they agree with the price text that is stored.
    lines_[static_cast<size_t>(n - 1)].price = storedJobNumber(text).left(kJobPriceLength);
    CalcTotalCost();
    return true;
}

void JobLines::CalcTotalCost() {
    using common::text::ToSingle;
    const auto amount = [this](int n) {
        const JobLine& l = line(n);
        return ToSingle(ToSingle(storedJobValue(l.quantity)) * ToSingle(storedJobValue(l.price)));
    };
    double parts = 0;
    for (int n = 1; n <= kJobPartsLines; ++n)
        parts = ToSingle(parts + amount(n));
    partsCost_ = formatJobTotal(parts);
    repairCost_ = formatJobTotal(amount(kJobRepairLine));
    calCost_ = formatJobTotal(amount(kJobCalibrationLine));
}

// Drops the stock code, category and nominal as well, so nothing of the old item is stored with
// the line.
void JobLines::clear(int n) {
    lines_[static_cast<size_t>(n - 1)] = JobLine{};
    CalcTotalCost();
}

// Appends 15 times 6 entries and leaves those already in the list. Empty texts go in as null, so
// saving a cleared line also clears its stored fields.
void JobLines::addFields(FieldValues& details) const {
    for (int n = 1; n <= kJobLines; ++n) {
        const JobLine& l = line(n);
        const std::array<const QString*, 6> values{&l.quantity, &l.description, &l.price,
                                                   &l.code,     &l.category,    &l.nominal};
        for (int k = 0; k < 6; ++k)
            details.push_back(
                {jobLineField(n, lineKinds()[k]), jobFieldValue(*values[static_cast<size_t>(k)])});
    }
}

StockType JobLines::stockTypeFor(int n) {
    if (n <= kJobPartsLines)
        return StockType::SparePart;
    if (n == kJobCalibrationLine)
        return StockType::Calibration;
    if (n == kJobRepairLine)
        return StockType::Repair;
    return StockType::AllServices;
}

// The code is checked before anything is written, so a refused item leaves the line as it was. An
// accepted one replaces all six fields and sets the quantity to 1.
bool JobLines::fillFromStock(int n, const common::repositories::StockItem& item, PriceBasis basis) {
    const QString code = item.code.trimmed();
    if (code.isEmpty()) {
        dialogs_.show(QStringLiteral("Stock Item Incomplete"),
                      QStringLiteral("Could not add product - check stock item is complete in database."),
                      common::MsgIcon::Exclamation);
        return false;
    }
    std::optional<double> price;
    // `basis` matters on the calibration line only. There, None leaves the price empty, so the
    // line adds 0 to its total.
    if (n != kJobCalibrationLine)
        price = item.price(false);
    else if (basis != PriceBasis::None)
        price = item.price(basis == PriceBasis::Standard);
    JobLine& l = lines_[static_cast<size_t>(n - 1)];
    l.quantity = QStringLiteral("1");
    l.code = code;
    l.description = item.description.value_or(QString()).trimmed().left(kJobDescriptionLength);
    l.price = price ? jobPriceText(*price) : QString();
    l.category = item.category.value_or(QString());
    l.nominal = item.nominalCode.value_or(QString());
    CalcTotalCost();
    return true;
}

} // namespace runval
