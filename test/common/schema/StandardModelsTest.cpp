// The suite's model table: each named question answered yes by exactly its models, over the
// texts the programs ask it of, and every model code the register's slots give is one of it.
#include "common/schema/StandardModels.h"
#include "common/schema/StandardSlots.h"

#include <functional>
#include <gtest/gtest.h>

using namespace common::schema;

namespace {

TEST(StandardModels, EachQuestionIsAnsweredYesByExactlyItsModels) {
    struct Case {
        const char* question;
        std::function<bool(const QString&)> ask;
        QStringList yes;
    };
    const Case cases[] = {
        {"has an oscilloscope option", HasOscilloscopeOption, {"8400", "7400", "8430"}},
        {"linked oscilloscope module", IsLinkedOscilloscopeModule, {"8400", "7400", "5500"}},
        {"begins with a linked module", BeginsWithLinkedOscilloscopeModule, {"8400", "7400", "5500"}},
        {"deviates a resistance", DeviatesResistance, {"5500", "9100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        QStringList answered;
        for (const StandardModel& m : StandardModels())
            if (c.ask(QString::fromLatin1(m.number)))
                answered << QString::fromLatin1(m.number);
        EXPECT_EQ(answered, c.yes);
    }
}

TEST(StandardModels, QuestionsReadTheTextsTheProgramsAskThemOf) {
    // The editor asks of a reference line, which carries the slot and the description.
    EXPECT_TRUE(HasOscilloscopeOption("03 : 8400 Oscilloscope Calibration Module : 1234"));
    EXPECT_TRUE(HasOscilloscopeOption("Velmontrix 8430"));
    EXPECT_FALSE(HasOscilloscopeOption("03 : 8600 Oscilloscope Calibrator : 1234"));
    EXPECT_FALSE(HasOscilloscopeOption(""));
    // The register's module anywhere in the description; the run's check only at its start.
    EXPECT_TRUE(IsLinkedOscilloscopeModule("Fluke 5500 Oscilloscope Calibration Module"));
    EXPECT_FALSE(BeginsWithLinkedOscilloscopeModule("Fluke 5500 Oscilloscope Calibration Module"));
    EXPECT_TRUE(BeginsWithLinkedOscilloscopeModule("7400 Oscilloscope Calibration Module"));
    // Only the register's own module entries are modules; a 5500 calibrator is a standard.
    EXPECT_TRUE(IsCalibratorScopeModuleEntry("5500 Oscilloscope Calibration Module"));
    EXPECT_FALSE(IsCalibratorScopeModuleEntry("5500 Multifunction Calibrator"));
    EXPECT_FALSE(IsCalibratorScopeModuleEntry("8600 Oscilloscope Calibration Module"));
    // A resistance is deviated by the model number exactly.
    EXPECT_FALSE(DeviatesResistance("9100 "));
    EXPECT_FALSE(DeviatesResistance("91000"));
}

TEST(StandardModels, TheDownloadLetterOfEachCalibratorThatGivesItsIdentity) {
    const std::pair<int, const char*> cases[] = {{1, "U"}, {3, "t"}, {4, "t"}};
    for (const auto& [slot, letter] : cases)
        EXPECT_EQ(DownloadCommandLetter(DownloadCalibratorName(slot)), letter) << slot;
    EXPECT_EQ(DownloadCommandLetter("Velmontrix 8400"), "U");
    EXPECT_EQ(DownloadCommandLetter(""), "t");
}

TEST(StandardModels, TheMakersInstrumentsAreKnownByTheirTypeCodes) {
    for (const char* type : {"840", "844", "845", "850", "860", "741", "744", "745"})
        EXPECT_TRUE(IsMakerExchangeType(QString::fromLatin1(type))) << type;
    for (const char* other : {"8405", "84", "550", "", "750", "746", "DEM"})
        EXPECT_FALSE(IsMakerExchangeType(QString::fromLatin1(other))) << other;
}

TEST(StandardModels, EveryCodeTheSlotsGiveIsAModelOfTheTable) {
    for (int slot = 1; slot <= kTraceabilityRoleRows; ++slot)
        for (const SlotModelCode& entry : SlotModelCodes(slot))
            EXPECT_TRUE(IsStandardModelCode(entry.model)) << slot << " " << entry.model.toStdString();
    EXPECT_FALSE(IsStandardModelCode(kNoModel));
    EXPECT_FALSE(IsStandardModelCode("8400 "));
}

} // namespace
