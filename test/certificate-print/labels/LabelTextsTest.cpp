// What a calibration label says: the due-date rule, the values of a certificate row, the ZPL
// and the Code 128 symbol of the drawn labels.
#include "certificate-print/labels/LabelTexts.h"
#include "certificate-print/labels/PainterLabelKit.h"
#include "certificate-print/PrintedDates.h"

#include "NumberLocales.h"

#include <numeric>

#include <gtest/gtest.h>

namespace {

using common::repositories::Text;

using certtest::labelDate;

// The laboratory's one form of a label's date, whatever the desktop's locale: the month's
// English abbreviation, plain ASCII that every label printer takes.
TEST(LabelDueDate, DatesPrintOneFormInEveryLocale) {
    // German, French and Japanese write March differently from "Mar", so a date formatted through
    // the current locale would fail here. The day keeps its leading zero: the 5th prints as 05.
    for (const char* name : {"C", "en_US", "de_DE", "fr_FR", "de_CH", "ja_JP"}) {
        testsupport::InLocale locale{QLocale(QLatin1String(name))};
        EXPECT_EQ(tolmere::LabelDate(QDate(2024, 3, 5)), QStringLiteral("05 Mar 2024")) << name;
        EXPECT_EQ(tolmere::LabelDate(QDate(2026, 12, 18)), QStringLiteral("18 Dec 2026")) << name;
    }
}

// With the marker set, week counts that stand for whole months are added as calendar months. Other
// counts, and all counts without the marker, become weeks times 7 days: 50 weeks are 350 days and
// end on 15 January 2025 even with the marker.
TEST(LabelDueDate, WeeksAsDaysOrWholeMonthsWithTheMarker) {
    struct Case {
        Text calInt;
        bool exactMonths;
        QString due;
    };
    // From the 31st, adding 3 months has to fall back to 30 April. The span also crosses 29
    // February 2024, so 12 months are 366 days and differ from 52 weeks, 364 days, by two days.
    const QDate cal(2024, 1, 31);
    const Case cases[] = {
        {QStringLiteral("52"), true, labelDate(2025, 1, 31)},  // 12 months
        {QStringLiteral("52"), false, labelDate(2025, 1, 29)}, // 364 days
        {QStringLiteral("50"), true, labelDate(2025, 1, 15)},  // not a whole-month interval: 350 days
        {QStringLiteral("13"), true, labelDate(2024, 4, 30)},  // 3 months, the month's last day
        {QStringLiteral("26"), true, labelDate(2024, 7, 31)},
        {QStringLiteral("104"), true, labelDate(2026, 1, 31)},   // 24 months
        {QStringLiteral("208"), true, labelDate(2028, 1, 31)},   // 48 months
        {QStringLiteral("91"), true, labelDate(2025, 10, 29)},   // not in the list: 637 days
        {QStringLiteral("182"), true, labelDate(2027, 7, 28)},   // 1274 days
        {QStringLiteral(" 52 "), false, labelDate(2025, 1, 29)}, // read as a number
        {QStringLiteral("0.5"), false, labelDate(2024, 2, 4)},   // 3.5 days: halves to even
        {QStringLiteral("1.5"), false, labelDate(2024, 2, 10)},  // 10.5 days: halves to even
        {QStringLiteral("0"), true, tolmere::kNoDueDate},
        {QStringLiteral("-4"), true, tolmere::kNoDueDate},
        {QStringLiteral("weekly"), false, tolmere::kNoDueDate},
        {std::nullopt, true, tolmere::kNoDueDate},
        {QStringLiteral("5200"), false, labelDate(2123, 9, 29)},
        {QStringLiteral("5201"), false, tolmere::kNoDueDate}, // beyond any real interval
        {QStringLiteral("1e300"), false, tolmere::kNoDueDate},
        {QStringLiteral("1e999"), true, tolmere::kNoDueDate},
    };
    // A null interval has no text to show, so the failure message prints "(null)" for it.
    for (const Case& c : cases)
        EXPECT_EQ(tolmere::DueDate(cal, c.calInt, c.exactMonths), c.due)
            << c.calInt.value_or(QStringLiteral("(null)")).toStdString() << " exact " << c.exactMonths;
}

// An empty result means that printing may go on. Zero, negative and non-numeric intervals pass
// here although they give no due date; only a number above 5200 is refused, and 5200 itself is
// still accepted.
TEST(LabelDueDate, AnIntervalBeyondAnyRealOneIsRefusedNamingTheCertificate) {
    for (const char* fine : {"52", "0.5", "0", "-4", "weekly", "5200"})
        EXPECT_EQ(tolmere::IntervalProblem(QString::fromLatin1(fine), QStringLiteral("1201")), QString())
            << fine;
    EXPECT_EQ(tolmere::IntervalProblem(std::nullopt, QStringLiteral("1201")), QString());
    // 1e999 is too large for a double and must be refused like 5201, not pass as text that is no
    // number. The message repeats the interval as stored, while the certificate number loses its
    // surrounding blanks.
    for (const char* huge : {"1e300", "1e999", "5201"})
        EXPECT_EQ(
            tolmere::IntervalProblem(QString::fromLatin1(huge), QStringLiteral(" 1201 ")),
            QStringLiteral("The calibration interval \"%1\" of certificate 1201 is not a number of weeks "
                           "up to 5200: correct the certificate's interval and print its label again.")
                .arg(QString::fromLatin1(huge)))
            << huge;
}

// Blanks around the stored values are dropped and the date is read as day.month.year. The last
// argument is the whole-month marker: with false, 52 weeks are 364 days, so 5 March 2024 leads to
// 4 March 2025, where 12 months would give the 5th.
TEST(LabelValues, ReadFromTheCertificateRow) {
    common::repositories::CalibrationRecord row;
    row.Cal_Date = QStringLiteral(" 05.03.2024 ");
    row.Cal_Int = QStringLiteral("52");
    row.Cal_By = QStringLiteral(" J Smith ");
    row.Lab_Number = QStringLiteral(" 0123 ");
    row.Calibration_Required = QStringLiteral("B");
    const auto label = tolmere::LabelValuesOf(row, QStringLiteral(" SN-1 "), QStringLiteral("1201"),
                                              QStringLiteral("U1"), false);
    EXPECT_EQ(label.serial, QLatin1String("SN-1"));
    EXPECT_EQ(label.calDate, labelDate(2024, 3, 5));
    EXPECT_EQ(label.dueDate, labelDate(2025, 3, 4));
    EXPECT_EQ(label.calBy, QLatin1String("J Smith"));
    EXPECT_EQ(label.labNumber, QLatin1String("0123"));
    EXPECT_EQ(label.certType, QLatin1String("B"));

    // A row without a date leaves the calibration date empty, but the due date becomes the no-date
    // text, so a label still shows something in that place.
    const auto undated =
        tolmere::LabelValuesOf({}, QString(), QStringLiteral("1"), QStringLiteral("U1"), true);
    EXPECT_EQ(undated.calDate, QString());
    EXPECT_EQ(undated.dueDate, tolmere::kNoDueDate);
    EXPECT_EQ(undated.calBy, QString());
}

// The label has a due date set, and the exact comparison proves that it does not reach the
// printer. The whole format from ^XA to ^XZ is repeated, which makes two labels.
TEST(ZebraLabel, SerialDateAndCertificateAtTheirPositionsSentTwiceWithoutTheDueDate) {
    tolmere::LabelValues label;
    label.serial = QStringLiteral("SN-1");
    label.calDate = QStringLiteral("05 Mar 2024");
    label.certNo = QStringLiteral("1201");
    label.dueDate = QStringLiteral("04 Mar 2025");
    const QByteArray once = "^XA^CF^FWN^AD^FO80,1^FDSN-1^FS^CF^FWN^AD^FO80,17^FD05 Mar 2024^FS"
                            "^CF^FWN^AD^FO80,35^FD1201^FS^XZ";
    EXPECT_EQ(tolmere::ZebraLabelBytes(label), once + once);
}

// In ZPL, ^ and ~ start commands. A field holding them is sent as hexadecimal escapes with ^FH
// before ^FD: ^ becomes _5E and ~ becomes _7E. The underscore introduces an escape, so it must be
// escaped too: "12_01~" becomes "12_5F01_7E". A field with none of these, such as the date, goes
// without ^FH.
TEST(ZebraLabel, CommandCharactersInStoredTextArePrintedNotObeyed) {
    tolmere::LabelValues label;
    label.serial = QStringLiteral("SN1^FS^XZ^XA^FO0,0^FDEXTRA^FS^XZ~JR");
    label.calDate = QStringLiteral("05 Mar 2024");
    label.certNo = QStringLiteral("12_01~");
    const QByteArray once = "^XA^CF^FWN^AD^FO80,1^FH^FDSN1_5EFS_5EXZ_5EXA_5EFO0,0_5EFDEXTRA_5EFS_5EXZ_7EJR^FS"
                            "^CF^FWN^AD^FO80,17^FD05 Mar 2024^FS"
                            "^CF^FWN^AD^FO80,35^FH^FD12_5F01_7E^FS^XZ";
    const QByteArray sent = tolmere::ZebraLabelBytes(label);
    EXPECT_EQ(sent, once + once);
    // One label each time: a single start and end of format.
    EXPECT_EQ(sent.count("^XA"), 2);
    EXPECT_EQ(sent.count("^XZ"), 2);
    // A tilde left raw in the data would begin a command even inside a field, so none may remain
    // in the bytes.
    EXPECT_EQ(sent.count('~'), 0);
}

// Each control character becomes one blank, so carriage return, line feed and escape leave three
// blanks between "SN1" and "E". The layout's own leading byte and line ends stay, since only the
// stored values are cleaned.
TEST(SerialLabel, ControlCharactersInStoredTextBecomeBlanks) {
    tolmere::LabelValues label;
    // The literal is split because E is a hexadecimal digit: written together, \x1bE would be read
    // as one longer escape.
    label.serial = QStringLiteral("SN1\r\n\x1b"
                                  "E");
    label.certNo = QStringLiteral("1201\x0c");
    label.calDate = QStringLiteral("05 Mar 2024");
    label.dueDate = tolmere::kNoDueDate;
    const QByteArray bytes = tolmere::SerialLabelBytes(label);
    EXPECT_EQ(bytes,
              QByteArray("\x0f     Serial No. : SN1   E\r\n     Cert. No.  : 1201 \r\n"
                         "     Calibrated : 05 Mar 2024\r\n     Cal. Due   : ________\r\n\r\n\r\n\r\n"));
}

TEST(Code128, SymbolsOfElevenModulesStartCheckAndStop) {
    // Check character of "PJJ123C": (104 + 1*48 + 2*42 + 3*42 + 4*17 + 5*18 + 6*19 + 7*35) % 103 = 55.
    const std::vector<int> modules = tolmere::Code128Modules(QStringLiteral("PJJ123C"));
    // start, 7 characters, check: 9 symbols of 6 bars and spaces; the stop has 7.
    ASSERT_EQ(modules.size(), 9u * 6 + 7);
    // Widths are counted in modules, bars and spaces in turn. The loop leaves out the stop, whose
    // seven widths add up to 13 and not 11.
    for (size_t symbol = 0; symbol < 9; ++symbol)
        EXPECT_EQ(std::accumulate(modules.begin() + static_cast<long>(symbol * 6),
                                  modules.begin() + static_cast<long>(symbol * 6 + 6), 0),
                  11)
            << symbol;
    const std::vector<int> start(modules.begin(), modules.begin() + 6);
    EXPECT_EQ(start, (std::vector<int>{2, 1, 1, 2, 1, 4})); // start B
    // The check symbol follows the start and seven characters, 8 symbols of 6 widths, so it begins
    // at index 48. In code set B a character's value is its ASCII code less 32, for example 80 -
    // 32 = 48 for P, and the sum starts with 104 for the start symbol.
    const std::vector<int> check(modules.begin() + 48, modules.begin() + 54);
    EXPECT_EQ(check, (std::vector<int>{3, 1, 1, 3, 2, 1})); // symbol 55
    const std::vector<int> stop(modules.end() - 7, modules.end());
    EXPECT_EQ(stop, (std::vector<int>{2, 3, 3, 1, 1, 1, 2}));
}

} // namespace
