// How the pages print values: digit groups, environmental values, the ohm sign, texts kept
// inside the page and the laboratory's text files.
#include "certificate-print/pages/ValueTexts.h"
#include "common/canvas/RecordingCanvas.h"

#include "TempDir.h"
#include "NumberLocales.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

using namespace tolmere;
using namespace common::canvas;

namespace {

// Pins the texts a certificate page prints, from the value as stored to what lands on the canvas.
// Table rows feed groupDigits and formatEnvValue and compare the returned strings, while the ohm
// sign and fitting tests draw on a RecordingCanvas and read its items back, since piece
// boundaries, raise and width show only there. The last test goes through real files in a
// temporary folder. Each test builds its own canvas or folder, so no order between them matters.
TEST(GroupDigits, EnglishAndAnotherLanguage) {
    struct Case {
        const char* value;
        const char* english;
        const char* other; // a language that puts a blank before the unit
    };
    // Whole digits group in threes from the decimal sign leftwards and decimals rightwards, so
    // 1234.56789 becomes 1 234.567 89. Surrounding blanks are dropped, and a text starting with a
    // letter, "<", ">" or the decimal point comes back as it is.
    const Case cases[] = {
        {"1234.56789V", "1 234.567 89V", "1 234.567 89 V"},
        {"1234.56789mV", "1 234.567 89mV", "1 234.567 89 mV"},
        {"1234.5mV", "1 234.5mV", "1 234.5 mV"},
        {"+5.000V", "+5.000V", "+5.000 V"},
        {"+1234V", "+1 234V", "+1 234 V"},
        {"1234", "1 234", "1 234"},
        {"1000000", "1 000 000", "1 000 000"},
        {"123", "123", "123"},
        {"  12345.6  ", "12 345.6", "12 345.6"},
        {"0.0012345", "0.001 234 5", "0.001 234 5"},
        {"10.000R", "10.000R", "10.000 R"},
        {"1,5V", "1,5V", "1,5 V"},
        {"-12.5V", "-12.5V", "-12.5V"},
        {"-1.5mV", "-1.5mV", "-1.5mV"},
        {"<0.001V", "<0.001V", "<0.001V"},
        {">999", ">999", ">999"},
        {".5V", ".5V", ".5V"},
        {"", "", ""},
        {"   ", "", ""},
        {"OPEN", "OPEN", "OPEN"},
        {"V1234", "V1234", "V1234"},
        // The scientific form, an overload's reading among them, is printed whole.
        {"1E+20V", "1E+20V", "1E+20 V"},
        {"1E+15V", "1E+15V", "1E+15 V"},
        {"+1.5E-06A", "+1.5E-06A", "+1.5E-06 A"},
        {"1.2345679E+17V", "1.2345679E+17V", "1.2345679E+17 V"},
        {"9,9E+37V", "9,9E+37V", "9,9E+37 V"},
        {"1E+20", "1E+20", "1E+20"},
        // Negative exponents too: a small reading keeps its exponent, never "1EV".
        {"1E-06V", "1E-06V", "1E-06 V"},
        {"1.0000000E-12F", "1.0000000E-12F", "1.0000000E-12 F"},
        {"2,5E-03A", "2,5E-03A", "2,5E-03 A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The third argument is left out here, which is why the negative rows expect no blank
        // before the unit in either language.
        EXPECT_EQ(groupDigits(c.value, true), c.english);
        EXPECT_EQ(groupDigits(c.value, false), c.other);
    }
}

// With the third argument true a minus value is treated like a positive one: "-1.5mV" gains its
// blank, where the table above keeps it closed up. "<0.001V" stays untouched even then, and an
// exponent form is never split, only parted from its unit.
TEST(GroupDigits, NegativeValuesRegroupedWhenAsked) {
    EXPECT_EQ(groupDigits("-1234.5V", true, true), "-1 234.5V");
    EXPECT_EQ(groupDigits("-1.5mV", false, true), "-1.5 mV");
    EXPECT_EQ(groupDigits("<0.001V", true, true), "<0.001V");
    EXPECT_EQ(groupDigits("-1E+20V", true, true), "-1E+20V");
    EXPECT_EQ(groupDigits("-1E+20V", false, true), "-1E+20 V");
    EXPECT_EQ(groupDigits("-1E+20V", true, false), "-1E+20V");
}

// The unit is repeated after the tolerance. "+/-" gets a blank on both sides however it was
// stored, but a plain "+" stays joined to its number, so "50+5" gives "50% +5%". An empty value
// leaves the unit alone.
TEST(FormatEnvValue, ValueUnitAndTolerance) {
    struct Case {
        const char* value;
        const char* unit;
        const char* printed;
    };
    const Case cases[] = {
        {"23", "\u00B0C", "23\u00B0C"},
        {" 20+/-2 ", "\u00B0C", "20\u00B0C +/- 2\u00B0C"},
        {"20 +/- 2", "\u00B0C", "20\u00B0C +/- 2\u00B0C"},
        {"50+5", "%", "50% +5%"},
        {"45", "%", "45%"},
        {"230+/-10", "V", "230V +/- 10V"},
        {"50", "Hz", "50Hz"},
        {"", "V", "V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatEnvValue(QString::fromUtf8(c.value), QString::fromUtf8(c.unit)),
                  QString::fromUtf8(c.printed));
    }
    // Its numbers in the locale's decimal sign, whichever sign a bench stored them with.
    for (const char* stored : {"21.5+/-0.5", "21,5+/-0,5"})
        EXPECT_EQ(formatEnvValue(QString::fromLatin1(stored), QString::fromUtf8("\u00B0C")),
                  testsupport::Shown(QString::fromUtf8("21.5\u00B0C +/- 0.5\u00B0C")))
            << stored;
    EXPECT_EQ(formatEnvValue(QStringLiteral("49,9"), QStringLiteral("Hz")), testsupport::Shown("49.9Hz"));
    // Text that is no number is kept and still gets the unit.
    EXPECT_EQ(formatEnvValue(QStringLiteral("n/a"), QStringLiteral("V")), "n/aV");
}

// The texts drawn, "^" marking a raised one.
QString drawnTexts(const RecordingCanvas& canvas) {
    QStringList out;
    for (const CanvasItem& item : canvas.items())
        if (item.kind == CanvasItem::Kind::Text)
            out << (item.raise > 0 ? QStringLiteral("^") : QString()) + item.text;
    // The bar shows where one drawn piece ends and the next begins, so "100R RANGE" must come out
    // as three pieces.
    return out.join(QLatin1Char('|'));
}

TEST(OhmSign, TitlesAndValues) {
    struct Case {
        const char* text;
        bool title;
        const char* drawn;
    };
    // In a title, R turns into the sign after a digit or a multiplier such as k or M, wherever
    // that word stands; "R100" and "RANGE" keep theirs. In a value only a final R counts, so the
    // trailing blank in " 1.5 R " leaves the whole text as it was, leading blank included.
    const Case cases[] = {
        {"100R RANGE", true, "100|^\u03A9| RANGE"},
        {"4.7kR WIRE", true, "4.7k|^\u03A9| WIRE"},
        {"10MR 1GR 5uR 2mR", true, "10M|^\u03A9| 1G|^\u03A9| 5u|^\u03A9| 2m|^\u03A9"},
        {"RANGE", true, "RANGE"},
        {"R100", true, "R100"},
        {"", true, ""},
        {"10.000R", false, "10.000|^\u03A9"},
        {" 1.5 R ", false, " 1.5 R "},
        {" 1.5 R", false, "1.5 |^\u03A9"},
        {"PASS", false, "PASS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingCanvas canvas;
        if (c.title)
            drawTitleText(canvas, {9, 53}, c.text);
        else
            drawValueText(canvas, {9, 53}, c.text);
        EXPECT_EQ(drawnTexts(canvas), QString::fromUtf8(c.drawn));
        // Needs at least one item, so even the empty title has to record one.
        const CanvasItem& first = canvas.items().front();
        ASSERT_TRUE(first.at);
        EXPECT_EQ(*first.at, QPointF(9, 53));
        // drawnTexts marks any raise above zero alike; the exact height is checked here.
        for (const CanvasItem& item : canvas.items())
            EXPECT_EQ(item.raise, item.text == QString::fromUtf8("\u03A9") ? 0.3 : 0);
    }
}

TEST(FitText, LongTextsEndInsideThePage) {
    RecordingCanvas canvas;
    const QString shortText = QStringLiteral("Calibrated");
    fitText(canvas, {9, 100}, shortText);
    const QString longText = QString(400, QLatin1Char('W'));
    fitText(canvas, {55, 104}, longText);
    canvas.text({9, 108}, QStringLiteral("Label : "));
    // Without a position the text continues after the label, so the room left is what the label
    // has not used.
    fitText(canvas, longText);
    const auto& items = canvas.items();
    EXPECT_EQ(items[0].text, shortText);
    // Items 1 and 3 are the long texts; 0 is the short one and 2 the label.
    for (size_t k : {size_t{1}, size_t{3}}) {
        EXPECT_TRUE(items[k].text.endsWith("...")) << k;
        EXPECT_LE(items[k].pos.x() + items[k].width, kPageRightEdge);
        // The cut must not come too early either: the shortened text still reaches within 10 of
        // the edge.
        EXPECT_GT(items[k].pos.x() + items[k].width, kPageRightEdge - 10);
    }
}

TEST(TextFiles, FirstLinesTrimmedAnyLineEnd) {
    testsupport::TempDir dir;
    // The name differs in case from the one asked for below, and the bytes mix all three line ends
    // with a lone E9, which is not valid UTF-8 yet must read as é.
    testsupport::writeBytes(dir.file("conformance.TXT"),
                            QByteArray("  one \r\ntwo\rthree\n\nfive\n caf\xE9\n"));
    const auto lines = readTextLines(dir.path(), "Conformance.txt", 8);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, QStringList({"one", "two", "three", "", "five", QString::fromUtf8("caf\u00E9")}));
    // The last argument caps the lines: six are in the file, two come back.
    EXPECT_EQ(readTextLines(dir.path(), "Conformance.txt", 2)->size(), 2);
    // A missing file gives no value, while the empty one written next gives an empty list; callers
    // can tell the two apart.
    EXPECT_FALSE(readTextLines(dir.path(), "StdFooter.txt", 4));
    testsupport::writeBytes(dir.file("StdFooter.txt"), QByteArray());
    EXPECT_EQ(readTextLines(dir.path(), "StdFooter.txt", 4), QStringList());
}

} // namespace
