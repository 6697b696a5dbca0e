#pragma once
// The fifteen priced lines of a job (parts 1 to 10, calibration 11, repair 12, further
// services 13 to 15) and the three totals they give. The job sheet binds them from the job's
// details row and stores them there.

#include "common/repositories/ResultsRepository.h"
#include "common/repositories/StockRepository.h"

#include <array>
#include <optional>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace common {
class DialogService;
} // namespace common

namespace runval {

inline constexpr int kJobLines = 15;      // lines 1..15
inline constexpr int kJobPartsLines = 10; // lines 1..10
inline constexpr int kJobCalibrationLine = 11;
inline constexpr int kJobRepairLine = 12;
inline constexpr int kJobDescriptionLength = 30;
inline constexpr int kJobPriceLength = 10;
inline constexpr int kJobTimeLength = 10;
inline constexpr int kJobCommentLength = 80;

// The six fields of a line in the details row: "PCount_3" for the quantity of parts line 3,
// "SCost_1" for the unit price of line 11. `kind`: Count, Desc, Cost, Code, Cat or Nom.
QString jobLineField(int line, const QString& kind);

// A total as stored: "####0.00" with the decimal sign "." whatever the locale, or ten "#" when
// that text is longer than ten characters. The job sheet shows it in the locale's sign.
QString formatJobTotal(double value);
// A unit price as stored ("#####0.00", the decimal sign ".").
QString jobPriceText(double value);
// The number typed in a quantity or price box in `locale` (ReadTypedNumber, the number alone):
// empty text counts 0; nullopt when the text is not one number of the locale.
std::optional<double> jobNumber(const QString& text, const QLocale& locale = QLocale());
// A quantity or price typed in `locale` as stored: its number in the one form ("1234.5" for
// "1.234,5" in German); a text that is no number trimmed, as typed (refused before it is kept).
// Stored lines hold this form; the job sheet shows them in the locale's sign.
QString storedJobNumber(const QString& text, const QLocale& locale = QLocale());
// The number of a stored quantity or price (ReadStoredNumber): 0 for an empty field or one that
// holds no number read whole.
double storedJobValue(const QString& stored);
// A job field as stored: null for an empty text.
QVariant jobFieldValue(const QString& text);

struct JobLine {
    QString quantity, description, price; // quantity and price in their stored form
    QString code, category, nominal;      // set only from the stock catalogue; not shown
};

// Which price a stock item gives a line: the calibration line follows the picker's
// certificate type, every other line takes the accredited (selling) price.
enum class PriceBasis { None, Accredited, Standard };

class JobLines {
public:
    explicit JobLines(common::DialogService& dialogs);

    const JobLine& line(int n) const { return lines_[static_cast<size_t>(n - 1)]; }
    // Line rules. A quantity or price that is not a number is refused with a box naming it;
    // the line and the totals stay as they were (false).
    bool setQuantity(int n, const QString& text);
    void setDescription(int n, const QString& text);
    bool setPrice(int n, const QString& text);
    // Fills line `n` from a picked stock item; false (box shown) when its code is empty.
    bool fillFromStock(int n, const common::repositories::StockItem& item, PriceBasis basis);
    // Empties line `n` and recomputes the totals.
    void clear(int n);
    // The type group the picker opens on for line `n`.
    static common::repositories::StockType stockTypeFor(int n);

    // Recomputes Parts_Cost (lines 1..10), Repair_cost (line 12) and Cal_Cost (line 11).
    void CalcTotalCost();
    const QString& partsCost() const { return partsCost_; }
    const QString& repairCost() const { return repairCost_; }
    const QString& calCost() const { return calCost_; }

    // Binding: every line empty, the totals as the job row stores them, the lines of the
    // details row; and the details row's six fields per line for storing.
    void emptyLines() { lines_ = {}; }
    void setStoredTotals(const QString& parts, const QString& repair, const QString& calibration);
    void bind(const common::repositories::FieldTexts& details);
    void addFields(common::repositories::FieldValues& details) const;

private:
    common::DialogService& dialogs_;
    std::array<JobLine, kJobLines> lines_{};
    QString partsCost_, repairCost_, calCost_;
};

} // namespace runval
