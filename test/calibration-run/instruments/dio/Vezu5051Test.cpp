/*
 * Checks the 5051 from its data files through to the bytes and counts that reach the simulated
 * card. The tests start with loading the tables, go on to start-up and trims, outputs, levels and
 * the return to rest, then the meter, oscilloscope and calibration steps. Most of them write a
 * fixture's files, load them, set the state a call depends on and compare the recorded latch and
 * DAC writes. Refusals are checked by what is absent as much as by the message: an output or level
 * that cannot be set must write nothing to the ports.
 */
#include "calibration-run/instruments/dio/CalStep5051.h"
#include "calibration-run/instruments/dio/Files5051.h"
#include "calibration-run/instruments/dio/Wiring5051.h"
#include "Fixture5051.h"
#include "NumberLocales.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QFile>

using runval::dio::File5051;
using runval::dio::Files5051;
using runval::dio::Tables5051;
using runval::dio::Test5051;
using testsupport::Files5051Fixture;
using testsupport::Sim5051;

namespace {

// The defaults describe a sourcing test at DC. The four decimals of the pattern decide how a
// rewritten nominal looks, as in +1.0012kR.
Test5051 testFor(const QString& nominal, double frequency = 0) {
    Test5051 t;
    t.NominalText = nominal;
    t.Frequency = frequency;
    t.kind = common::schema::TestKind::Dorvanex;
    t.ValuePattern = QStringLiteral("0.0000");
    return t;
}

} // namespace

// ---- files

TEST(Files5051, LatchRecordsAddThirtyTwoToLatchOneOfTheFirstOutputRowsOnly) {
    Files5051Fixture fx;
    // One file holds both tables: record 1 is output row 1, record 36 is meter row 1 and record 60
    // is output row 36. The byte 12 lacks the bit worth 32, so the addition shows as 44 where it
    // is made and 12 stays 12 elsewhere.
    for (int record : {1, 36, 60}) {
        fx.latch[record][0] = 227;
        fx.latch[record][1] = 12;
        fx.latch[record][2] = 0;
    }
    fx.write();
    Tables5051 t;
    const auto result = Files5051(fx.programs()).load(t);
    ASSERT_EQ(result.failed, File5051::None) << result.error.toStdString();
    EXPECT_EQ(t.Latch5051Table[1][0], 227);
    EXPECT_EQ(t.Latch5051Table[1][1], 44);      // output row 1: 12 + 32
    EXPECT_EQ(t.MeterLatchTable5051[1][1], 12); // record 36: meter row 1
    EXPECT_EQ(t.Latch5051Table[36][1], 12);     // record 60: output row 36
    EXPECT_EQ(t.Latch5051Table[36][0], 227);
}

TEST(Files5051, OptionCharacterSevenChoosesTheBoard) {
    // Only a "1" as the seventh character gives board 2 when the file exists; a "0" or a blank
    // gives board 1. A file that is absent also gives board 2, but sets a flag so that the caller
    // can warn of it.
    struct Case {
        const char* option;
        bool write;
        int board;
    } cases[] = {{"OPTION1", true, 2}, {"OPTION0", true, 1}, {"OPTION ", true, 1}, {"", false, 2}};
    for (const auto& c : cases) {
        Files5051Fixture fx;
        fx.option = QString::fromLatin1(c.option);
        fx.writeOption = c.write;
        fx.write();
        Tables5051 t;
        const auto result = Files5051(fx.programs()).load(t);
        EXPECT_EQ(t.OptionBoard5051, c.board) << c.option;
        EXPECT_EQ(result.optionFileMissing, !c.write) << c.option;
    }
}

TEST(Files5051, AMissingOrShortFileStopsTheReadingThere) {
    Files5051Fixture fx;
    fx.writeCalFact = false;
    fx.write();
    Tables5051 t;
    auto result = Files5051(fx.programs()).load(t);
    EXPECT_EQ(result.failed, File5051::CalFactors);
    EXPECT_TRUE(result.error.contains(QStringLiteral("CALFACT.DAT")));
    // The tables are filled as the files are read, so a failed load leaves the earlier ones
    // changed. Record 1, latch 0 is 7 in the fixture, while the frequencies come after the factor
    // file and stay 0.
    EXPECT_NE(t.Latch5051Table[1][0], 0);       // read before the stop
    EXPECT_EQ(t.FreqTable5051[1].frequency, 0); // never reached

    QFile f(fx.folder() + QStringLiteral("/FREQDATA.DAT"));
    fx.writeCalFact = true;
    fx.write();
    // Thirty records of 12 bytes are one short of the 31 needed. The cut must follow write(),
    // which would otherwise restore the full length.
    ASSERT_TRUE(f.resize(12 * 30));
    result = Files5051(fx.programs()).load(t);
    EXPECT_EQ(result.failed, File5051::Frequencies);
}

// A factor row is written field by field as every stored text is: a field the code page
// holds keeps its one byte a character, any other character is kept in UTF-8 within its ten
// bytes; no "?" in place of one, and the other rows as they were.
TEST(Files5051, AFactorRowKeepsEveryCharacterOfItsFields) {
    Files5051Fixture fx;
    fx.write();
    const QString path = fx.folder() + QStringLiteral("/CALFACT.DAT");
    const QByteArray before = testsupport::readBytes(path);
    Tables5051 t;
    ASSERT_EQ(Files5051(fx.programs()).load(t).failed, File5051::None);
    // The last text needs 12 bytes in UTF-8 for a field of ten. It is cut between characters,
    // leaving three of them in nine bytes and one blank.
    t.CalFactTable[5] = {QString(), QStringLiteral("-0.25"), QStringLiteral("µ3"), QStringLiteral("Ω2"),
                         QStringLiteral("東京計測")};
    ASSERT_TRUE(Files5051(fx.programs()).writeCalFact(t, 5));
    const QByteArray after = testsupport::readBytes(path);
    ASSERT_EQ(after.size(), before.size());
    // Row 5 occupies bytes 320 to 399. The comparisons before it, after it and beyond its fortieth
    // byte show that the row is rewritten in place.
    EXPECT_EQ(after.left(4 * 80), before.left(4 * 80));
    EXPECT_EQ(after.mid(5 * 80), before.mid(5 * 80));
    EXPECT_EQ(after.mid(4 * 80 + 40, 40), before.mid(4 * 80 + 40, 40)); // past the four fields
    // The literal is split after the escape because a hexadecimal escape takes in each hex digit
    // that follows, so the 3 would become part of it.
    EXPECT_EQ(after.mid(4 * 80, 40), QByteArray("-0.25     \xB5"
                                                "3        ") +
                                         QStringLiteral("Ω2").toUtf8() + QByteArray(7, ' ') +
                                         QStringLiteral("東京計").toUtf8() + ' ');
    // Reading into fresh tables shows that both encodings can stand in one record: the single byte
    // B5 comes back as µ beside fields in UTF-8. The padding is removed and the character that was
    // cut off is gone.
    Tables5051 read;
    ASSERT_EQ(Files5051(fx.programs()).load(read).failed, File5051::None);
    EXPECT_EQ(read.CalFactTable[5],
              (std::array<QString, 5>{QString(), QStringLiteral("-0.25"), QStringLiteral("µ3"),
                                      QStringLiteral("Ω2"), QStringLiteral("東京計")}));
}

TEST(Files5051, CorrectionBlocksFollowTheAcRowOrder) {
    // Each corrected row owns 20 records. Rows 8 to 12 start at (row - 8) * 20 + 1 and rows 19 to
    // 24 at (row - 19) * 20 + 101, so row 24 starts at 201. A result of 0 means that the row has
    // no correction.
    struct Case {
        int row;
        int first;
    } cases[] = {{8, 1}, {10, 41}, {12, 81}, {19, 101}, {24, 201}, {9, 21}, {1, 0}, {18, 0}, {25, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Files5051::freqCalFirstRecord(c.row), c.first) << c.row;

    Files5051Fixture fx;
    // Row 10 starts at record 41, so records 41 and 60 are its points 1 and 20, the two ends of
    // the block.
    fx.freqCal[41] = {60.0F, 1.5F};
    fx.freqCal[60] = {20000.0F, 2.5F};
    fx.write();
    const auto points = Files5051(fx.programs()).readFreqCal(10);
    ASSERT_TRUE(points);
    EXPECT_FLOAT_EQ((*points)[1].factor, 1.5F);
    EXPECT_FLOAT_EQ((*points)[20].x, 20000.0F);
}

// ---- start-up and trims

TEST(Vezu5051, StartUpBalancesZeroAndGainAndReportsProgress) {
    Sim5051 s;
    // The zero trim balances on input 227 and the gain trim on input 226. Distinct counts for them
    // show if a trim is made on the wrong input.
    s.sim.target = [](int input) { return input == 227 ? 1000L : input == 226 ? 435000L : 0L; };
    s.make();
    std::vector<int> progress;
    const auto result = s.unit->Init5051([&](int p) { progress.push_back(p); });
    ASSERT_EQ(result.failed, File5051::None);
    EXPECT_EQ(progress, (std::vector<int>{20, 40, 60, 80, 90, 100}));
    // The fine searches land on the exact balance (the first count that reads 0).
    EXPECT_FLOAT_EQ(s.unit->state().DacOffset, 1000);
    EXPECT_FLOAT_EQ(s.unit->state().DacGainTrim, 435000);
    // The gain is the span between the two trims over its nominal span: 434000 / 433869.29 is
    // about 1.0003. It therefore depends on the zero trim as well as on the gain trim.
    EXPECT_NEAR(s.unit->state().DacGain, (435000 - 1000) / 433869.29151999997, 1e-6);
    EXPECT_TRUE(s.sound.calls().empty());
    // The first writes set the 8255 up before anything else.
    ASSERT_GE(s.sim.writes.size(), 4U);
    EXPECT_EQ(s.sim.writes[0], (testsupport::PortWrite{771, 137}));
    EXPECT_EQ(s.sim.input, 231); // the trims end on the normal input
}

TEST(Vezu5051, StartUpStopsAtAMissingFactorFileAndWarnsOfTheOptionFile) {
    Sim5051 s;
    // The two absent files are treated differently: without the option file the loading goes on
    // with a default board and a box, while without the factor file it stops before any progress
    // is reported.
    s.files.writeCalFact = false;
    s.files.writeOption = false;
    s.make();
    s.dialogs.expectMessage(QStringLiteral("Data file not found"));
    std::vector<int> progress;
    const auto result = s.unit->Init5051([&](int p) { progress.push_back(p); });
    s.showBoxes();
    EXPECT_EQ(result.failed, File5051::CalFactors);
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(s.unit->tables().OptionBoard5051, 2);
    EXPECT_EQ(s.dialogs.last().text,
              QStringLiteral("Cannot find the 5051 option data file -\rdefaulting to R/C/L o/p board."));
}

TEST(Vezu5051, FineTrimOutsideThreeToThirtyEightStepsBeepsAndSearchesAgain) {
    struct Case {
        long balanceAfter; // steps above the start count
        bool fallback;
    } cases[] = {{2, true}, {3, false}, {38, false}, {39, true}, {60, true}};
    for (const auto& c : cases) {
        Sim5051 s;
        s.load();
        // An offset of 500 makes the fine search start 20 counts lower, at 480. Balances from 483
        // to 518 are accepted as found; one outside them causes a beep and a coarser search from
        // 0.
        s.unit->state().DacOffset = 500;
        // Start count 480: the comparator reads 0 from count 480 + balanceAfter.
        s.sim.target = [&](int) { return 480 + c.balanceAfter; };
        s.unit->DioZeroFineSearch();
        EXPECT_EQ(s.sound.calls().size(), c.fallback ? 1U : 0U) << c.balanceAfter;
        if (!c.fallback)
            EXPECT_FLOAT_EQ(s.unit->state().DacOffset, 480 + c.balanceAfter) << c.balanceAfter;
        else // the halving search from 0 ends within its last step of the balance
            EXPECT_NEAR(s.unit->state().DacOffset, 480 + c.balanceAfter, 2) << c.balanceAfter;
    }
}

TEST(Vezu5051, DacWriteRoundsHalvesToEvenAndZeroesCountsBeyondRange) {
    // A raw value is only rounded, while another is first scaled: 100 * 2 + 150 = 350. A count
    // beyond 600000 in either direction is sent as 0 and not as the nearest limit.
    struct Case {
        double value;
        bool raw;
        long count;
    } cases[] = {{-1, true, -1},    {2.5, true, 2},     {3.5, true, 4},    {600000, true, 600000},
                 {600001, true, 0}, {-600001, true, 0}, {100, false, 350}, {-1048576, true, 0}};
    for (const auto& c : cases) {
        Sim5051 s;
        s.load();
        s.unit->state().DacGain = 2;
        s.unit->state().DacOffset = 150;
        s.unit->DioDacWrite(c.value, c.raw);
        ASSERT_EQ(s.sim.dacWrites.size(), 1U) << c.value;
        EXPECT_EQ(s.sim.dacWrites[0], c.count) << c.value;
    }
    // -1: twenty-one one-bits, bit 1 raised from the eleventh, one extra write after the tenth.
    Sim5051 s;
    s.load();
    s.unit->DioDacWrite(-1, true);
    const auto a = s.sim.valuesOf(768);
    // The count is one write before the data, three for each of the 21 bits, the extra one after
    // the tenth bit and four to finish: 1 + 63 + 1 + 4 = 69. In each group of three the 1 is the
    // clock, as in 36, 37, 36.
    ASSERT_EQ(a.size(), 1U + 68U);
    EXPECT_EQ((std::vector<int>(a.begin() + 1, a.begin() + 4)), (std::vector<int>{36, 37, 36}));
    EXPECT_EQ(a[31], 32 + 2 + 4);
    EXPECT_EQ((std::vector<int>(a.begin() + 32, a.begin() + 35)), (std::vector<int>{38, 39, 38}));
    EXPECT_EQ((std::vector<int>(a.end() - 4, a.end())), (std::vector<int>{32, 33, 32, 160}));
}

// ---- output

TEST(Vezu5051, OutputRowFollowsTheNominalAndFrequency) {
    // The unit, size, sign and frequency choose the row, and for components the board does too.
    // 150V takes row 4, its negative row 6 and 50 Hz row 11, while 10MR is row 30 on board 1 and
    // row 42 on board 2.
    struct Case {
        const char* nominal;
        double frequency;
        int board;
        int row;
    } cases[] = {
        {"150V", 0, 2, 4},  {"-150V", 0, 2, 6}, {"150V", 50, 2, 11}, {"1000V", 0, 2, 5},  {"-1000V", 0, 2, 7},
        {"100mV", 0, 2, 1}, {"1V", 1000, 2, 9}, {"100uA", 0, 2, 13}, {"1A", 400, 2, 23},  {"10A", 0, 2, 18},
        {"100R", 0, 1, 25}, {"10MR", 0, 1, 30}, {"1nF", 0, 1, 31},   {"500pF", 0, 2, 44}, {"5nF", 0, 1, 32},
        {"50pF", 0, 2, 43}, {"1mH", 0, 2, 51},  {"5H", 0, 2, 61},    {"1kHz", 0, 2, 35},  {"10R", 0, 2, 36},
        {"10MR", 0, 2, 42},
    };
    for (const auto& c : cases) {
        Sim5051 s;
        s.files.option = c.board == 2 ? QStringLiteral("OPTION1") : QStringLiteral("OPTION0");
        s.load();
        auto test = testFor(QString::fromLatin1(c.nominal), c.frequency);
        const auto out = s.unit->SetOutput5051(test);
        EXPECT_TRUE(out.ok) << c.nominal;
        EXPECT_EQ(out.row, c.row) << c.nominal;
        EXPECT_EQ(s.unit->state().Source5051Range, c.row) << c.nominal;
        // Latches 0..13 but 5, each from the row's table.
        std::vector<std::pair<int, int>> expected;
        // The whole list is compared, so the latches must go out in rising order, once each, with
        // nothing in between on other latches.
        for (int i = 0; i <= 13; ++i)
            if (i != 5)
                expected.emplace_back(i, s.unit->tables().Latch5051Table[c.row][i]);
        EXPECT_EQ(s.sim.latchWrites(), expected) << c.nominal;
    }
}

TEST(Vezu5051, DataTheFiveOhFiveOneCannotOutputAreRefusedWithNothingWritten) {
    // Board 1 is chosen because some of these depend on it: 1mH is refused here but takes row 51
    // on board 2. The rest are too large, fall between the fixed standards or have an unknown
    // unit.
    for (const char* nominal : {"1020V", "25A", "150R", "2uF", "1mH", "5Q"}) {
        Sim5051 s;
        s.files.option = QStringLiteral("OPTION0");
        s.load();
        s.dialogs.expectMessage(QStringLiteral("Test Data Error"));
        auto test = testFor(QString::fromLatin1(nominal));
        const auto out = s.unit->SetOutput5051(test);
        s.showBoxes();
        EXPECT_FALSE(out.ok) << nominal;
        EXPECT_TRUE(s.unit->state().TestDataInvalid) << nominal;
        // The check comes before any latch is touched, so a refusal leaves the previous
        // connections as they were.
        EXPECT_TRUE(s.sim.writes.empty()) << nominal;
        EXPECT_EQ(s.dialogs.last().text,
                  QStringLiteral("WARNING - Invalid Test Data - Unable to set output on calibrator."));
    }
}

// A formula that fails leaves a row that could take the value, but nothing may be set on it:
// the data are invalid and no latch is written. No box: the formula's own error was shown.
TEST(Vezu5051, AFailedFormulaRefusesTheOutputWithoutWritingOrABox) {
    Sim5051 s;
    s.load();
    auto test = testFor(QStringLiteral("1V"));
    test.Formulation = QStringLiteral("X*2");
    // The value is left at a valid 1 V, so the error flag alone must cause the refusal.
    test.evaluateFormula = [](double&, int& errorFlag) { errorFlag = 1; };
    const auto out = s.unit->SetOutput5051(test);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(s.unit->state().TestDataInvalid);
    EXPECT_TRUE(s.sim.writes.empty());
    EXPECT_TRUE(s.unit->takeBoxes().empty());
}

TEST(Vezu5051, FixedStandardsTakeTheirTrueValueAsNominal) {
    Sim5051 s;
    s.files.option = QStringLiteral("OPTION0");
    s.files.calFact[25][1] = QStringLiteral("0.1000123"); // kilohms
    s.load();
    auto test = testFor(QStringLiteral("100R"));
    ASSERT_TRUE(s.unit->SetOutput5051(test).ok);
    // The call rewrites the test's own nominal, so later comparisons use the true value: 0.1000123
    // kilohms becomes 100.0123 ohms.
    EXPECT_EQ(test.NominalText, testsupport::Shown("+100.0123R"));
}

TEST(Vezu5051, EachFixedStandardReadsItsOwnFactorRowInItsOwnUnit) {
    // Board 1 reads the factor of the output row; board 2 the row 29 further on. The true
    // value is written in the unit of its decade and the test's value pattern.
    struct Case {
        // Factors are kept in kilohms, nanofarads and millihenries whatever the nominal's unit.
        // The 5H standard on board 2 has output row 61, so its factor is in row 61 + 29 = 90,
        // where 5001.2 is shown as +5.0012H.
        int board;
        const char* nominal;
        int factorRow;
        const char* factor;
        const char* shown;
    } cases[] = {
        {1, "1kR", 26, "1.0012", "+1.0012kR"},    {1, "1MR", 29, "1001.2", "+1.0012MR"},
        {1, "1nF", 31, "1.0012", "+1.0012nF"},    {1, "1uF", 34, "1001.2", "+1.0012uF"},
        {2, "10R", 65, "0.0100123", "+10.0123R"}, {2, "1kR", 67, "1.0012", "+1.0012kR"},
        {2, "1MR", 70, "1001.2", "+1.0012MR"},    {2, "50pF", 72, "0.0501234", "+50.1234pF"},
        {2, "5nF", 74, "5.0012", "+5.0012nF"},    {2, "0.5uF", 78, "500.1", "+0.5001uF"},
        {2, "1mH", 80, "1.0012", "+1.0012mH"},    {2, "5H", 90, "5001.2", "+5.0012H"},
    };
    for (const auto& c : cases) {
        Sim5051 s;
        s.files.option = c.board == 2 ? QStringLiteral("OPTION1") : QStringLiteral("OPTION0");
        s.files.calFact[static_cast<size_t>(c.factorRow)][1] = QString::fromLatin1(c.factor);
        s.load();
        auto test = testFor(QString::fromLatin1(c.nominal));
        ASSERT_TRUE(s.unit->SetOutput5051(test).ok) << c.nominal;
        EXPECT_EQ(test.NominalText, testsupport::Shown(QString::fromLatin1(c.shown)))
            << c.board << " " << c.nominal;
    }
}

TEST(Vezu5051, VariableResistanceSetsTheOptionBoardLevel) {
    Sim5051 s;
    // With column 2 at 0 and column 3 at 1 the level is the plain percentage of full scale.
    s.files.calFact[38 + 29][2] = QStringLiteral("0");
    s.files.calFact[38 + 29][3] = QStringLiteral("1");
    s.load();
    auto test = testFor(QStringLiteral("500R"));
    test.CalInstrument = true;
    const auto out = s.unit->SetOutput5051(test);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.row, 38);
    // Full scale code 9 (4096 ohms): 500 / 4096 = 12.207 % -> level 2000.
    std::vector<int> data;
    int latch9 = -1;
    for (const auto& [latch, byte] : s.sim.latchWrites()) {
        if (latch == 14)
            data.push_back(byte);
        if (latch == 9)
            latch9 = byte;
    }
    // 12.207 per cent times 163.83 rounds to 2000, which is sent as 7 and 208, high byte first.
    const int level = static_cast<int>(std::nearbyint(100.0 * 500 / 4096 * 163.83));
    EXPECT_EQ(data, (std::vector<int>{level / 256, level % 256}));
    // The mask 253 clears the bit worth 2 before 50 is added in, and the other bits of the row's
    // byte are kept. The loop holds the last write to latch 9, so an earlier plain byte does not
    // matter.
    EXPECT_EQ(latch9, (s.unit->tables().Latch5051Table[38][9] & 253) | 50);
}

TEST(Vezu5051, AlternativeTerminalsSetBitFiveAndClearBitSixOfLatchesEightAndTen) {
    Sim5051 s;
    s.load();
    // The table is changed after load(), which would overwrite it, and in row 4 because 150V uses
    // that row. The added 1 and 2 show that the remaining bits survive the exchange of 64 for 32.
    s.unit->tables().Latch5051Table[4][8] = 64 + 1;
    s.unit->tables().Latch5051Table[4][10] = 64 + 2;
    auto test = testFor(QStringLiteral("150V"));
    test.Uut5051Term = QStringLiteral("AMMMMM");
    ASSERT_TRUE(s.unit->SetOutput5051(test).ok);
    std::map<int, int> bytes;
    for (const auto& [latch, byte] : s.sim.latchWrites())
        bytes[latch] = byte;
    EXPECT_EQ(bytes[8], 32 + 1);
    EXPECT_EQ(bytes[10], 32 + 2);
}

TEST(Vezu5051, LevelAppliesFactorsAcCorrectionAndTheHighVoltageRamp) {
    Sim5051 s;
    s.files.calFact[9] = {QString(), QStringLiteral("1000"), QStringLiteral("1.0"), QStringLiteral("1.0"),
                          QString()};
    s.load();
    // 45 Hz on row 9 is corrected as 60 Hz (point 1, factor 1.0001) but sent as 45.
    ASSERT_TRUE(s.unit->Set5051OutputLevel(1.0, 9, 45));
    EXPECT_NEAR(s.unit->state().FreqFactor, 1.0001, 1e-6);
    // Column 1 is an offset in millionths, so 1000 adds 0.001 before the frequency factor is
    // applied. At 250000 counts a volt this gives 1.001 * 1.0001 * 250000, about 250275 counts.
    const double level = (1.0 + 0.001) * 1.0001 * 250000;
    EXPECT_NEAR(s.unit->state().DacLevel, level, 0.1);
    ASSERT_EQ(s.sim.dacWrites.size(), 1U); // no ramp below 205 V
    std::vector<int> a = s.sim.valuesOf(768);
    // The 16-bit write of 45: bits 1, 0, 1, 1, 0, 1 first.
    EXPECT_EQ((std::vector<int>(a.begin() + 1, a.begin() + 4)), (std::vector<int>{32, 160, 32}));
    EXPECT_EQ((std::vector<int>(a.begin() + 4, a.begin() + 7)), (std::vector<int>{0, 128, 0}));

    // Between points the factor is interpolated; above the last it is extrapolated.
    s.sim.clear();
    // The point at 60 Hz has factor 1.0001 and the one at 2000 Hz has 1.0002. 1500 Hz is 1440 /
    // 1940 of the way, which gives about 1.000174.
    ASSERT_TRUE(s.unit->Set5051OutputLevel(1.0, 9, 1500)); // between 1000 (k=1: 60 Hz) and 2000
    EXPECT_NEAR(s.unit->state().FreqFactor, 1.0001 + (1.0002 - 1.0001) * (1500 - 60) / (2000 - 60), 1e-6);
    // The last point is 20000 Hz with factor 1.0020. The slope of 0.0001 per 1000 Hz is carried on
    // for 5000 Hz more, giving 1.0025.
    ASSERT_TRUE(s.unit->Set5051OutputLevel(1.0, 9, 25000));
    EXPECT_NEAR(s.unit->state().FreqFactor, 1.0020 + 0.0001 * 5, 1e-5);

    // 150 V at 50 Hz: the ramp, 0 then 19 twentieths, then the level; 0.6 + 0.6 + 1.9 s.
    s.sim.clear();
    // The virtual clock adds up the waits, so the difference covers this call alone, and a changed
    // ramp pause or settling time shows as a changed total.
    const double before = s.clock.waitedSeconds();
    ASSERT_TRUE(s.unit->Set5051OutputLevel(150, 11, 50));
    EXPECT_EQ(s.sim.dacWrites.size(), 21U);
    EXPECT_NEAR(s.clock.waitedSeconds() - before, 3.1, 1e-9);
}

TEST(Vezu5051, LevelWithoutItsFactorsOrCorrectionFileWritesNothing) {
    Sim5051 s;
    // A gain of 0 counts as no factor at all, so the level is refused and not set to nothing.
    s.files.calFact[2][2] = QStringLiteral("0");
    s.load();
    QString error;
    EXPECT_FALSE(s.unit->Set5051OutputLevel(1.0, 2, 0, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("CALFACT.DAT")));
    // The file is removed after the tables were loaded and the call still fails, because the
    // correction points are read when an AC level is set and not at start-up.
    ASSERT_TRUE(QFile::remove(s.files.folder() + QStringLiteral("/FREQCAL.DAT")));
    EXPECT_FALSE(s.unit->Set5051OutputLevel(1.0, 9, 1000, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("FREQCAL.DAT")));
    EXPECT_TRUE(s.sim.writes.empty());
}

TEST(Vezu5051, FrequenciesSnapToTheTableAndProgramTheCounterChip) {
    // The nearest table frequency wins by plain difference. 1500 is as far from 1000 as from 2000
    // and takes the lower, while 1600 takes 2000. An exact match keeps its text as typed; a moved
    // one is rewritten with sign and unit.
    struct Case {
        const char* text;
        const char* snapped;
        int row;
    } cases[] = {{"1000000", "1000000", 1}, {"1000", "1000", 10},       {"1100", "+1.0000kHz", 10},
                 {"1600", "+2.0000kHz", 9}, {"1500", "+1.0000kHz", 10}, {"900000", "+1.0000MHz", 1},
                 {"0", "+1.0000Hz", 31}};
    for (const auto& c : cases) {
        Sim5051 s;
        s.load();
        // With zeros read back from the chip, the mode word sent is the table's bits alone. Row 10
        // holds 160, sent as 160 and 0, and row 31 holds 496, sent as 240 and 1.
        s.sim.chipReads = {0, 0};
        QString text = QString::fromLatin1(c.text);
        double nominal = -1;
        s.unit->Select5051Frequency(text, QStringLiteral("0.0000"), &nominal);
        EXPECT_EQ(text, testsupport::Shown(QString::fromLatin1(c.snapped))) << c.text;
        const int mode = s.unit->tables().FreqTable5051[c.row].masterMode;
        EXPECT_EQ(s.sim.valuesOf(773), (std::vector<int>{255, 1, 1, 23, 23})) << c.text;
        EXPECT_EQ(s.sim.valuesOf(772), (std::vector<int>{96, 1, 96, 1, mode % 256, mode / 256})) << c.text;
    }
}

TEST(Vezu5051, ZeroingRampsDownAHighVoltageStepAndClearsTheLatches) {
    Sim5051 s;
    s.load();
    // The range and the last output value decide the ramp, so both are set by hand here in place
    // of a real output.
    s.unit->state().Cal5051Range = 4;
    s.unit->state().CalibratorOutputValue = 2000;
    // Bytes with each bit set show exactly which bits zeroing clears: 32 in latch 1 and the low
    // five in latch 3.
    s.unit->tables().Latch5051Table[4][1] = 0xFF;
    s.unit->tables().Latch5051Table[4][3] = 0xFF;
    s.unit->Zero5051Output();
    ASSERT_EQ(s.sim.dacWrites.size(), 21U);
    // The value falls by a twentieth, here 100 counts, at each step. It goes from 1900 to 0 in
    // twenty writes, and a last write leaves the DAC at -100.
    EXPECT_EQ(s.sim.dacWrites.front(), 1900);
    EXPECT_EQ(s.sim.dacWrites[19], 0);
    EXPECT_EQ(s.sim.dacWrites.back(), -100);
    std::map<int, int> bytes;
    for (const auto& [latch, byte] : s.sim.latchWrites())
        bytes[latch] = byte;
    EXPECT_EQ(bytes.size(), 10U); // 0..10 but 5
    EXPECT_EQ(bytes[1], 0xFF & ~32);
    EXPECT_EQ(bytes[3], 0xE0);
    EXPECT_EQ(bytes[8], 0);
}

TEST(Vezu5051, RestAfterATestRampsDownUnlessTrippedAndReturnsTheLatches) {
    using common::schema::TestKind;
    // A ramp needs a sourcing test, an output that has not tripped and a high-voltage row such as
    // 4. Without the ramp, a sourcing test still puts the DAC at rest and sends 0 V twice; the
    // other kinds write nothing to the DAC.
    struct Case {
        TestKind kind;
        bool outputOk;
        int row;
        bool ramp;
        size_t dacWrites; // ramp + rest + 0 V twice
    } cases[] = {{TestKind::Dorvanex, true, 4, true, 20 + 1 + 2},
                 {TestKind::Dorvanex, false, 6, false, 1 + 2}, // tripped: no ramp, still 0 V twice
                 {TestKind::Dorvanex, true, 2, false, 1 + 2},
                 {TestKind::Harnlode, true, 4, false, 0},
                 {TestKind::Value, true, 2, false, 0}};
    for (const auto& c : cases) {
        Sim5051 s;
        s.load();
        s.unit->state().Source5051Range = c.row;
        s.unit->state().CalibratorOutputValue = 4000;
        std::vector<bool> ramp;
        // The callback gets true when the ramp begins and false when it ends, and is not called
        // when there is no ramp.
        s.unit->Rest5051(c.kind, c.outputOk, [&](bool start) { ramp.push_back(start); });
        const std::vector<bool> shown = c.ramp ? std::vector<bool>{true, false} : std::vector<bool>{};
        EXPECT_EQ(ramp, shown) << c.row;
        EXPECT_EQ(s.sim.dacWrites.size(), c.dacWrites) << c.row;
        if (c.ramp) {
            // The first step is nineteen twentieths of the set value: 4000 * 19 / 20 = 3800.
            EXPECT_EQ(s.sim.dacWrites.front(), 3800) << c.row;
        }
        const bool chip = c.kind == TestKind::Dorvanex || c.kind == TestKind::Harnlode;
        const auto commands = s.sim.valuesOf(768 + 5);
        EXPECT_EQ(!commands.empty() && commands.front() == 238, chip) << c.row;
        // The last eleven latch writes: 0..10 but 5, 8..10 at 0.
        const auto latches = s.sim.latchWrites();
        ASSERT_GE(latches.size(), 10U);
        const std::vector<std::pair<int, int>> rest(latches.end() - 10, latches.end());
        // The row is read after the call because resting can change it, so the expected bytes come
        // from the row the 5051 ended on and not from the case.
        const int restRow = s.unit->state().Source5051Range;
        for (const auto& [latch, byte] : rest) {
            int expected = 0;
            if (latch <= 7) {
                // A sourcing test returns to the output table, with the bit worth 32 cleared in
                // latch 1 and the lowest bit set in latch 6. Other kinds take the meter table's
                // bytes unchanged.
                if (c.kind == TestKind::Dorvanex) {
                    expected = s.unit->tables().Latch5051Table[restRow][latch];
                    expected = latch == 1 ? expected & ~32 : latch == 6 ? expected | 1 : expected;
                } else {
                    expected = s.unit->tables().MeterLatchTable5051[restRow][latch];
                }
            }
            EXPECT_EQ(byte, expected) << c.row << " latch " << latch;
        }
    }
}

// ---- meter and oscilloscope option

TEST(Vezu5051, MeterRangesChooseRowsAndRefuseUnknownTexts) {
    // An unknown text still gives a row, so callers must look at the flag and not at the number:
    // DCV with 500V gives row 5, the same as the valid 300V. Blanks around the range are ignored.
    struct Case {
        const char* function;
        const char* range;
        int row;
        bool valid;
    } cases[] = {{"DCV", "300V", 5, true},   {"DCV", "500V", 5, false},  {"DCV", "0.2V", 2, true},
                 {"ACV", "20V", 10, true},   {"ACV", "5V", 12, false},   {"DCI", "100uA", 13, true},
                 {"ACI", "1A", 23, true},    {"OHMS", "10kR", 27, true}, {"OHMS", "5R", 30, false},
                 {"FREQ", "1kHz", 5, false}, {"DCV", " 10V ", 3, true}};
    for (const auto& c : cases) {
        bool valid = false;
        EXPECT_EQ(runval::dio::wiring5051::meterRowFor(QString::fromLatin1(c.function),
                                                       QString::fromLatin1(c.range), &valid),
                  c.row)
            << c.function << " " << c.range;
        EXPECT_EQ(valid, c.valid) << c.function << " " << c.range;
    }
    Sim5051 s;
    s.load();
    Test5051 t;
    t.MeterFunction = QStringLiteral("OHMS");
    t.MeterRange = QStringLiteral("10kR");
    s.unit->SetRange5051(t);
    EXPECT_EQ(s.unit->state().Source5051Range, 27);
    auto latches = s.sim.latchWrites();
    ASSERT_EQ(latches.size(), 13U);
    // Latch 5 is skipped, so latch 8 is at index 7. Resistance ranges borrow the latches of meter
    // row 2 and add 128 to latch 8.
    EXPECT_EQ(latches[8 - 1].second, s.unit->tables().MeterLatchTable5051[2][8] | 128);
    // Row 27 is also the relay number, and (27 - 25) * 32 = 64.
    EXPECT_EQ(s.sim.input, 64); // relay code of row 27

    s.dialogs.expectMessage(QStringLiteral("Vezu Vuvirezivid 5051"));
    t.MeterFunction = QStringLiteral("DCV");
    t.MeterRange = QStringLiteral("500V");
    t.ProcName = QStringLiteral("proc12");
    s.unit->SetRange5051(t);
    s.showBoxes();
    EXPECT_EQ(
        s.dialogs.last().text,
        QStringLiteral("Function / Range Not Valid. \r\rThe following settings are not valid for the Vezu "
                       "Vuvirezivid 5051.\r\rFunction : DCV\rRange    : 500V\r\rPlease check test procedure "
                       "proc12"));
}

TEST(Vezu5051, MeterReadingBalancesTheDacAndTracksAfterTwoReadings) {
    Sim5051 s;
    // Meter factors are 34 rows further on, so meter row 2 uses row 36. An offset of 0 and gains
    // of 1 make the reading the bare count times its step.
    s.files.calFact[2 + 34] = {QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                               QString()};
    s.load();
    s.unit->state().Source5051Range = 2;
    long input = 174763; // about 1 V on row 2: count x 5.722 / 1e6
    s.sim.target = [&](int) { return input; };
    const QString first = s.unit->Read5051Meter();
    // The search may stop a count or so from the balance, so two steps of 5.722 microvolts are
    // allowed. A positive reading has a blank where the sign would be.
    EXPECT_NEAR(first.toDouble(), input * 5.722 / 1000000, 2 * 5.722 / 1000000);
    EXPECT_TRUE(first.startsWith(QLatin1Char(' ')));
    s.unit->Read5051Meter();
    EXPECT_EQ(s.unit->state().MeterTrackCount, 2);
    // The third reading starts from the last count: no full search from 0.
    s.sim.clear();
    // The input moves by five counts so that a repeated old reading would fail. The first DAC
    // write must already be near the last count, which shows that tracking has taken over from the
    // full search.
    input += 5;
    const QString third = s.unit->Read5051Meter();
    ASSERT_FALSE(s.sim.dacWrites.empty());
    EXPECT_GT(s.sim.dacWrites.front(), 100000);
    EXPECT_NEAR(third.toDouble(), input * 5.722 / 1000000, 2 * 5.722 / 1000000);
}

TEST(Vezu5051, TimeMarkersAndAmplitudesUseTheirTables) {
    Sim5051 s;
    s.load();
    Test5051 t = testFor(QStringLiteral("50ns"));
    t.kind = common::schema::TestKind::Harnlode;
    t.Function = QStringLiteral("2");
    // 50 ns is marker row 25, and the last two latch writes, 13 and then 14, select it.
    t.NominalNumber = 50e-9;
    s.unit->SetScope5051(t);
    EXPECT_EQ(s.unit->state().ScopeRow5051, 25);
    auto latches = s.sim.latchWrites();
    ASSERT_GE(latches.size(), 2U);
    EXPECT_EQ(latches[latches.size() - 2], std::pair(13, 64));
    EXPECT_EQ(latches.back(), std::pair(14, 6));

    struct Case {
        // The rows run from long to short times, three to a decade: 1 s is row 3, 1 ms row 12 and
        // 1 µs row 21. Times above 5 s stay on row 1.
        double seconds;
        int row;
    } rows[] = {{5e-9, 27}, {1e-6, 21}, {1e-3, 12}, {1.0, 3}, {5.0, 1}, {10.0, 1}};
    for (const auto& c : rows)
        EXPECT_EQ(runval::dio::wiring5051::timeMarkerRow(c.seconds, 1), c.row) << c.seconds;

    // 0.05 V: multiplier 100 and column 4; with a frequency column 8.
    for (const auto& [frequency, column] : {std::pair{0.0, 4}, std::pair{1000.0, 8}}) {
        Sim5051 a;
        a.load();
        a.sim.chipReads = {0, 0};
        Test5051 amp = testFor(QStringLiteral("50mV"), frequency);
        amp.kind = common::schema::TestKind::Harnlode;
        amp.Function = QStringLiteral("1");
        amp.NominalNumber = 0.05;
        amp.NominalUnit = QStringLiteral("mV");
        a.unit->SetScope5051(amp);
        // The call changes the test's nominal in place: 0.05 V times 100 is 5.
        EXPECT_NEAR(amp.NominalNumber, 5, 1e-9);
        const auto written = a.sim.latchWrites();
        ASSERT_GE(written.size(), 4U);
        // Only the last four writes are compared, because setting the amplitude writes other
        // latches before 12 to 15.
        const std::vector<std::pair<int, int>> tail(written.end() - 4, written.end());
        for (int latch = 12; latch <= 15; ++latch)
            EXPECT_EQ(tail[latch - 12],
                      std::pair(latch, runval::dio::wiring5051::scopeAmpByte(latch, column)))
                << frequency;
    }
}

TEST(Vezu5051, DeviationScalesFromTheSetLevelAndRefusesAZeroNominal) {
    Sim5051 s;
    s.load();
    s.unit->state().CalibratorOutputValue = 100000;
    Test5051 t = testFor(QStringLiteral("1V"));
    // The new count is the set level times the ratio of the two values: 100000 * 1.01 / 1.0 =
    // 101000. The stored level stays at 100000, so repeated deviations start from the nominal and
    // do not add up.
    s.unit->Deviate5051(t, 0, 1.0, 1.01, 0);
    ASSERT_EQ(s.sim.dacWrites.size(), 1U);
    EXPECT_EQ(s.sim.dacWrites[0], 101000);
    EXPECT_FLOAT_EQ(s.unit->state().CalibratorOutputValue, 100000);

    s.dialogs.expectMessage(QStringLiteral("Deviation not allowed with zero output."));
    // A nominal of 0 has no ratio to scale by, so the call leaves a box and writes nothing; the
    // count of DAC writes stays at one.
    s.unit->Deviate5051(t, 0, 0, 0.01, 0);
    s.showBoxes();
    EXPECT_EQ(s.sim.dacWrites.size(), 1U);

    // After refused test data there is no valid level to deviate from, so this call must not write
    // either.
    s.unit->state().TestDataInvalid = true;
    s.unit->Deviate5051(t, 0, 1.0, 1.02, 0);
    EXPECT_EQ(s.sim.dacWrites.size(), 1U);
}

// ---- the calibration step

TEST(Vezu5051, CalibrationStepsAdjustOnlyWithinTheirBands) {
    // A step reads value/row/kind/frequency/letter. D corrects column 2 and E column 3 by the
    // ratio of reading to value, so 1.902 for 1.9 gives about 1.00105. B corrects the offset in
    // column 1 in millionths, so a reading of 0.001 gives -1000. A reading too far off, such as
    // 2.2 for 1.9, leaves the factor alone.
    struct Case {
        const char* step;
        double reading;
        int column;
        double expected; // the column afterwards
        bool changed;
    } cases[] = {
        {"1.9/2/1/0/D", 1.902, 2, 1 + (1.902 / 1.9 - 1), true},
        {"1.9/2/1/0/D", 2.2, 2, 1, false},
        {"-1.9/2/1/0/E", -1.91, 3, 1 + (1.91 / 1.9 - 1), true},
        {"0/2/1/0/E", 0.001, 3, 1, false}, // a zero value has no ratio
        {"0/2/1/0/D", 0.001, 2, 1, false},
        {"0/2/1/0/B", 0.001, 1, 0 - 1000000 * 0.001, true},
        {"0/2/1/0/B", 0.3, 1, 0, false},
    };
    for (const auto& c : cases) {
        Sim5051 s;
        s.load();
        runval::dio::CalStep5051 step(*s.unit, s.clock);
        step.Parse5051CalSpec(QString::fromLatin1(c.step));
        EXPECT_EQ(s.unit->state().Cal5051Range, 2);
        EXPECT_EQ(step.Adjust5051Factor(c.reading), c.changed) << c.step << " " << c.reading;
        EXPECT_NEAR(s.unit->tables().calFact(2, c.column), c.expected, 1e-6) << c.step << " " << c.reading;
        // The state records whether there is something to save: 1 after a changed factor row, 0
        // when the reading was outside its band.
        EXPECT_EQ(s.unit->state().Cal5051AdjustState, c.changed ? 1 : 0) << c.step;
    }
}

TEST(Vezu5051, TrueValueStepStoresTheReadingAndRewritesOnlyItsRecord) {
    Sim5051 s;
    s.files.option = QStringLiteral("OPTION0");
    s.load();
    runval::dio::CalStep5051 step(*s.unit, s.clock);
    const QString path = s.files.folder() + QStringLiteral("/CALFACT.DAT");
    const QByteArray before = testsupport::readBytes(path);
    QString nominal;
    // Kind 5 with letter H stores the reading itself as the true value, so no ratio to the 10000
    // in the text is taken.
    step.Parse5051CalSpec(QStringLiteral("10000/27/5/0/H"), &nominal);
    EXPECT_TRUE(step.Adjust5051Factor(10001.23456));
    // The reading in ohms is kept in kilohms and rounded to five decimals: 10001.23456 becomes
    // 10.00123.
    EXPECT_EQ(s.unit->tables().CalFactTable[27][1], QStringLiteral("10.00123"));
    ASSERT_TRUE(step.Write5051Factors());
    const QByteArray after = testsupport::readBytes(path);
    ASSERT_EQ(after.size(), before.size());
    // Row 27 starts at byte 26 * 80. The records before and after it are compared so that saving
    // one factor cannot disturb another.
    EXPECT_EQ(after.left(26 * 80), before.left(26 * 80));
    EXPECT_EQ(after.mid(27 * 80), before.mid(27 * 80));
    EXPECT_EQ(after.mid(26 * 80, 10), QByteArray("10.00123  "));
    EXPECT_TRUE(s.sim.writes.empty()); // kind 5 makes no output of its own
}

TEST(Vezu5051, AcFactorStepWritesItsCorrectionPointWithoutTheRamp) {
    Sim5051 s;
    s.files.calFact[11] = {QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                           QString()};
    s.load();
    runval::dio::CalStep5051 step(*s.unit, s.clock);
    step.Parse5051CalSpec(QStringLiteral("1/11/1/1000/G"));
    ASSERT_TRUE(step.Set5051LevelFromTest());
    EXPECT_EQ(s.sim.dacWrites.size(), 20U); // the first output ramps
    s.sim.clear();
    // The reading is 101, which the scale of 0.01 turns into 1.01 against a value of 1, so the
    // correction multiplier is 1.01.
    EXPECT_TRUE(step.Adjust5051Factor(1.01 / 0.01)); // scale 0.01: m = 1.01
    // State 2 marks a changed frequency correction, whereas 1 marks a changed factor row.
    // Write5051Factors then saves to FREQCAL.DAT.
    EXPECT_EQ(s.unit->state().Cal5051AdjustState, 2);
    EXPECT_EQ(s.sim.dacWrites.size(), 1U); // adjusted: no ramp
    ASSERT_TRUE(step.Write5051Factors());
    // The points are read back from disk through a new reader, so the check covers what was saved
    // and not what the unit holds in memory.
    Files5051 files(s.files.programs());
    const auto points = files.readFreqCal(11);
    ASSERT_TRUE(points);
    // 1000 Hz lies between point 1 (60 Hz) and point 2 (2000 Hz): record 62 + 1 - 1.
    const int k = s.unit->state().FreqCalRecord - 1 - (Files5051::freqCalFirstRecord(11) - 1);
    EXPECT_NEAR((*points)[k].factor, s.unit->state().FreqFactor * s.unit->state().FreqFactorMultiplier, 1e-5);
}

TEST(Vezu5051, AStepRowNoWholeNumberCanHoldIsNamedAndCountsAsNoRow) {
    // No text reads as not-a-number; huge, negative and infinite rows stand for the rest.
    for (const char* row : {"1e30", "-1e30", "1e999", "99999999999999999999"}) {
        SCOPED_TRACE(row);
        Sim5051 s;
        s.load();
        runval::dio::CalStep5051 step(*s.unit, s.clock);
        const auto factors = s.unit->tables().CalFactTable;
        const QString text = QStringLiteral("1.9/%1/1/0/D").arg(QLatin1String(row));
        QString error;
        EXPECT_FALSE(step.Parse5051CalSpec(text, nullptr, &error));
        EXPECT_EQ(error,
                  QStringLiteral("The field row of the 5051 calibration step \"%1\" holds \"%2\", which is "
                                 "not a number that can be used here.")
                      .arg(text, QLatin1String(row)));
        // Row 0 means no row, so a later adjustment finds no factor to change even if the caller
        // ignores the failed parse.
        EXPECT_EQ(s.unit->state().Cal5051Range, 0);
        step.Adjust5051Factor(1.9);
        EXPECT_EQ(s.unit->tables().CalFactTable, factors); // no row's factor changes
        EXPECT_TRUE(s.sim.dacWrites.empty());
    }
    Sim5051 s;
    s.load();
    runval::dio::CalStep5051 step(*s.unit, s.clock);
    QString error;
    // A negative whole number can be held, so parsing accepts -3 and reports no error. Whether the
    // table has such a row is a separate question from whether the text is a usable number.
    EXPECT_TRUE(step.Parse5051CalSpec(QStringLiteral("1.9/-3/1/0/D"), nullptr, &error));
    EXPECT_EQ(s.unit->state().Cal5051Range, -3);
    EXPECT_TRUE(error.isEmpty());
}

TEST(Vezu5051, MalformedStepTextsAdjustNothingAndWriteNothing) {
    // These fail in different ways: missing fields, words for numbers, a missing letter and a row
    // past the 90 in the table. Their parse result is not looked at; what counts is that the later
    // calls do nothing.
    for (const char* text : {"abc", "", "1.9/", "x/y/z/w/Q", "1.9/2/1/0/", "1.9/99/1/0/D"}) {
        Sim5051 s;
        s.load();
        runval::dio::CalStep5051 step(*s.unit, s.clock);
        const QString path = s.files.folder() + QStringLiteral("/CALFACT.DAT");
        const QByteArray before = testsupport::readBytes(path);
        // A copy is taken before parsing, so a change by either the parse or the adjustment would
        // show in the comparison.
        const auto factors = s.unit->tables().CalFactTable;
        step.Parse5051CalSpec(QString::fromLatin1(text));
        EXPECT_FALSE(step.Adjust5051Factor(1.0)) << text;
        EXPECT_EQ(s.unit->tables().CalFactTable, factors) << text;
        // Having nothing to save counts as success, so the file is compared byte for byte to show
        // that it was not rewritten with other contents.
        EXPECT_TRUE(step.Write5051Factors()) << text;
        EXPECT_EQ(testsupport::readBytes(path), before) << text;
        EXPECT_TRUE(s.sim.dacWrites.empty()) << text; // no row to output
    }
}
