// Converting procedures between standard and accredited: versions, uncertainties, statement
// codes, the registry's version, and what stops a conversion.
#include "procedure-editor/library/core/Accreditation.h"

#include "ProcedureBuilder.h"
#include "StenrowFixture.h"

#include "common/repositories/RegistryRepository.h"
#include "procedure-editor/library/core/ProcedureFiles.h"

namespace accreditationtest {

using stenrow::AccreditationDirection;
using stenrow::ConversionOutcome;
using testsupport::columnOf;
using testsupport::headerField;

const QString kInfo = QStringLiteral("INSTRUMENT_INFORMATION");
const QString kTests = QStringLiteral("TEST_INFORMATION");

// Works on procedure 12 in a temporary lab. The helpers read the files back after a conversion, so
// the tests check what was stored and not only the returned outcome.
class AccreditationTest : public stenrowtest::StenrowFixture {
protected:
    void SetUp() override {
        StenrowFixture::SetUp();
        makeLabWithRegistry();
        // convert() passes only ctx and the name "proc12", so the folder to look in comes from
        // these paths.
        ctx.Paths.ProcPath = procedures();
        ctx.Paths.DataPath = programs();
        const auto& rows = common::schema::systemUncertDefaults();
        // Rows are labelled from 1 while the table is indexed from 0. The expected uncertainties
        // in the tests come from these default rows, so a change to the schema's defaults changes
        // them too.
        for (size_t i = 0; i < rows.size(); ++i)
            ctx.SysUncertTable[i] = {QString::number(i + 1), QString::fromLatin1(rows[i].percentOfReading),
                                     QString::fromLatin1(rows[i].zero)};
    }

    // Procedure 12: a meter's D.C. voltage and four-wire resistance tests, a measured current,
    // a scope amplitude, a pass/fail and a comment line.
    void makeMeterProcedure(const QVariant& version) {
        using V = QVariant;
        // Tests 4 and 5 start with the uncertainties "old" and "kept", which shows whether a
        // conversion wrote to them: "old" has to be replaced and "kept" has to survive. Tests 1 to
        // 3 and the comment line start with Null.
        testsupport::makeProcedure(
            procedures(), 12,
            {{"MODEL_NUMBER", "DMM-1"},
             {"VERSION_NUMBER", version},
             {"Uncert_State", "0003------------------------------------"}},
            {
                {{"TEST_NUMBER", 1},
                 {"TEST_TYPE", "2"},
                 {"TEST_FUNCTION", "1"},
                 {"TEST_VALUE", "10mV"},
                 {"TOLERANCE(+VALUE)", "1mV"}},
                {{"TEST_NUMBER", 2},
                 {"TEST_TYPE", "2"},
                 {"TEST_FUNCTION", "5"},
                 {"TEST_VALUE", "10kR4"},
                 {"TOLERANCE(+VALUE)", "1R"}},
                {{"TEST_NUMBER", 3},
                 {"TEST_TYPE", "3"},
                 {"TEST_FUNCTION", "2"},
                 {"TEST_VALUE", "1.5A"},
                 {"TOLERANCE(+VALUE)", "1mA"}},
                {{"TEST_NUMBER", 4},
                 {"TEST_TYPE", "1"},
                 {"TEST_FUNCTION", "1"},
                 {"%READING", "3"},
                 {"UNCERTAINTIES", "old"}},
                {{"TEST_NUMBER", 5}, {"TEST_TYPE", "5"}, {"TEST_FUNCTION", V()}, {"UNCERTAINTIES", "kept"}},
                {{"TEST_NUMBER", 6}, {"TEST_TYPE", "6"}, {"PRINT_RESULTS", "4"}},
            });
        // The registry starts with the same version as the header, so a later difference between
        // the two can only come from the conversion. A Null version is registered as an empty
        // string.
        ASSERT_TRUE(common::schema::RegisterProcedure(procedures(), 12, "DMM-1", "Maker", "Meter",
                                                      version.isNull() ? QString() : version.toString())
                        .ok);
    }

    // Looks at the first row only, which is enough because a test registers a single procedure. A
    // failed read, an empty registry and a Null version all give a null QVariant, and the failed
    // read is also reported.
    QVariant registryVersion() {
        common::repositories::RegistryRepository registry(*ctx.Databases, procedures());
        const auto rows = registry.all();
        EXPECT_TRUE(rows.ok());
        return rows.ok() && !rows->empty() && rows->front().VERSION ? QVariant(*rows->front().VERSION)
                                                                    : QVariant();
    }
    // The tests' UNCERTAINTIES, "(Null)" for Null.
    QStringList uncertainties() {
        QStringList out;
        // Null and the empty string have to stay apart here: converting to standard writes Null,
        // while a calculation that could not be done leaves "".
        for (const QVariant& v : columnOf(procedures(), 12, kTests, "UNCERTAINTIES"))
            out << (v.isNull() ? QStringLiteral("(Null)") : v.toString());
        return out;
    }

    // "proc12" has to match the number 12 used by makeMeterProcedure and by the calls that read
    // the columns.
    ConversionOutcome convert(AccreditationDirection direction) {
        return stenrow::ConvertAccreditation(ctx, QStringLiteral("proc12"), direction);
    }
};

// Converts to accredited twice and then back to standard on the same procedure, so each step
// starts from what the one before it stored.
TEST_F(AccreditationTest, ConvertsBothWaysWithUncertaintiesAndStatementCodes) {
    makeMeterProcedure(QStringLiteral("1.00"));

    const auto accredited = convert(AccreditationDirection::ToAccredited);
    ASSERT_TRUE(accredited.converted());
    EXPECT_TRUE(accredited.messages.isEmpty());
    EXPECT_EQ(headerField(procedures(), 12, "VERSION_NUMBER"), QVariant("1.00/N"));
    EXPECT_EQ(registryVersion(), QVariant("1.00/N"));
    EXPECT_EQ(headerField(procedures(), 12, "CUSTOM_UNCERT"), QVariant("----------"));
    // One entry per test, in test order. The four measured tests get a value, and the amplitude's
    // "old" is replaced; the pass/fail and the comment line stay as they were.
    EXPECT_EQ(uncertainties(), (QStringList{"3uV", "500mR", "750.1uA", "0.75%", "kept", "(Null)"}));

    // Converting again leaves the version and works the uncertainties out again.
    ASSERT_TRUE(convert(AccreditationDirection::ToAccredited).converted());
    // No second "/N" is added to a version that already has one.
    EXPECT_EQ(headerField(procedures(), 12, "VERSION_NUMBER"), QVariant("1.00/N"));

    const auto standard = convert(AccreditationDirection::ToStandard);
    ASSERT_TRUE(standard.converted());
    // Going back takes the "/N" off again, in the header and in the registry alike.
    EXPECT_EQ(headerField(procedures(), 12, "VERSION_NUMBER"), QVariant("1.00"));
    EXPECT_EQ(registryVersion(), QVariant("1.00"));
    // D.C. voltage 0, D.C. current 1, resistance 4, scope amplitude 7, in ascending order.
    EXPECT_EQ(headerField(procedures(), 12, "CUSTOM_UNCERT"), QVariant("0147------"));
    // A pass/fail test is not touched.
    EXPECT_EQ(uncertainties(), (QStringList{"(Null)", "(Null)", "(Null)", "(Null)", "kept", "(Null)"}));
    // The selection of the header editor is not the conversion's.
    EXPECT_EQ(headerField(procedures(), 12, "Uncert_State"),
              QVariant("0003------------------------------------"));
}

// Checks the rules as plain functions, with no procedure files.
TEST(AccreditationRules, VersionsAndStatementLines) {
    using common::repositories::Text;
    struct Case {
        Text version;
        const char* accredited; // "" : too long, asked for
        Text standard;
    };
    // A missing version counts as "1.00" when accredited but stays Null as standard. "2.0/N/C"
    // already holds "/N", so nothing is added although it does not end in it. "12345678/N" is
    // exactly ten characters, the longest that fits.
    const Case cases[] = {
        {std::nullopt, "1.00/N", std::nullopt},
        {QStringLiteral("1.00"), "1.00/N", QStringLiteral("1.00")},
        {QStringLiteral("1.00/N"), "1.00/N", QStringLiteral("1.00")},
        {QStringLiteral("1.00/C"), "1.00/C/N", QStringLiteral("1.00/C")},
        {QStringLiteral("2.0/N/C"), "2.0/N/C", QStringLiteral("2.0/N")}, // the last two characters go
        {QStringLiteral("1.00/C/AB"), "", QStringLiteral("1.00/C/AB")},  // nine characters + "/N" is too long
        {QStringLiteral("12345678"), "12345678/N", QStringLiteral("12345678")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.value_or(QStringLiteral("(Null)")).toStdString());
        // QString treats null and empty as equal, so the "" of the too-long case matches either.
        EXPECT_EQ(stenrow::accreditedVersion(c.version), QString::fromUtf8(c.accredited));
        EXPECT_EQ(stenrow::standardVersion(c.version), c.standard);
    }
    // An empty answer means the version is accepted. The next two are refused for different
    // reasons: "1.0/C" does not end in "/N", and "1.00/C/AB/N" has eleven characters.
    EXPECT_TRUE(stenrow::manualVersionProblem(QStringLiteral("1.0/C/N")).isEmpty());
    EXPECT_FALSE(stenrow::manualVersionProblem(QStringLiteral("1.0/C")).isEmpty());
    EXPECT_FALSE(stenrow::manualVersionProblem(QStringLiteral("1.00/C/AB/N")).isEmpty());

    struct Line {
        const char* type;
        const char* function;
        int line;
    };
    // The result is the digit that the test contributes to CUSTOM_UNCERT, or -1 for none. Several
    // pairs can share a line: 1/3, 1/5 and 3/8 all give 9. Type 4 and an empty function give none.
    const Line lines[] = {{"1", "1", 7},  {"1", "2", 8},  {"1", "3", 9},  {"1", "5", 9},
                          {"1", "6", -1}, {"2", "1", 0},  {"3", "5", 4},  {"2", "7", 6},
                          {"3", "8", 9},  {"2", "9", -1}, {"4", "1", -1}, {"2", "", -1}};
    for (const Line& l : lines)
        EXPECT_EQ(stenrow::statementLineOf(QString::fromUtf8(l.type), QString::fromUtf8(l.function)), l.line)
            << l.type << "/" << l.function;
    // Digits are sorted and a repeated one is written once, then dashes fill the field to ten
    // characters: {4, 0, 4} gives "04" and eight dashes.
    EXPECT_EQ(stenrow::standardCustomUncert({4, 0, 4}), QStringLiteral("04--------"));
    EXPECT_EQ(stenrow::standardCustomUncert({}), QStringLiteral("----------"));
}

TEST_F(AccreditationTest, ATooLongVersionIsAskedForUntilItEndsInSlashNAndFits) {
    makeMeterProcedure(QStringLiteral("1.00/C/AB"));
    // "1.00/C/AB" plus "/N" has eleven characters, so the operator is asked. The first answer is
    // too long, the second lacks the "/N" and the third is accepted, which makes three boxes.
    dialogs
        .expectInput(QStringLiteral("Please Manually Enter a Version Number"), QStringLiteral("1.00/C/AB/N"))
        .expectInput(QStringLiteral("Please Manually Enter a Version Number"), QStringLiteral("1.0/C"))
        .expectInput(QStringLiteral("Please Manually Enter a Version Number"), QStringLiteral("1.0/C/N"));
    const auto outcome = convert(AccreditationDirection::ToAccredited);
    ASSERT_TRUE(outcome.converted());
    EXPECT_EQ(outcome.version, QStringLiteral("1.0/C/N"));
    EXPECT_EQ(headerField(procedures(), 12, "VERSION_NUMBER"), QVariant("1.0/C/N"));
    EXPECT_EQ(registryVersion(), QVariant("1.0/C/N"));
    const auto& shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].defaultText, QStringLiteral("1.00/C/AB/N"));
    // The reason for refusing an answer appears in the box that follows, so box 1 explains the
    // first answer and box 2 the second.
    EXPECT_TRUE(shown[1].text.contains(QStringLiteral("longer than 10 characters")));
    EXPECT_TRUE(shown[2].text.contains(QStringLiteral("does not end with '/N'")));
}

TEST_F(AccreditationTest, CancellingTheManualVersionLeavesTheProcedureUnconverted) {
    makeMeterProcedure(QStringLiteral("1.00/C/AB"));
    // std::nullopt stands for the operator cancelling the input box.
    dialogs.expectInput(QStringLiteral("Please Manually Enter a Version Number"), std::nullopt);
    EXPECT_EQ(convert(AccreditationDirection::ToAccredited).kind, ConversionOutcome::Kind::Cancelled);
    EXPECT_EQ(headerField(procedures(), 12, "VERSION_NUMBER"), QVariant("1.00/C/AB"));
    EXPECT_TRUE(headerField(procedures(), 12, "CUSTOM_UNCERT").isNull());
    // Index 3 is the scope amplitude, the one test with an earlier value that a conversion would
    // replace, so "old" shows that the tests were not written either.
    EXPECT_EQ(uncertainties()[3], QStringLiteral("old"));
}

TEST_F(AccreditationTest, AProcedureOpenElsewhereIsRefusedAndLeftAsItWas) {
    makeMeterProcedure(QStringLiteral("1.00"));
    // Stands for another holder of the procedure. The claim is kept in a variable so that it lasts
    // through the convert call below.
    auto held = stenrow::ProcedureClaim::tryTake(procedures(), QStringLiteral("proc12"));
    ASSERT_TRUE(held);
    dialogs.expectMessage(QStringLiteral("Procedure Conversion"));
    EXPECT_EQ(convert(AccreditationDirection::ToAccredited).kind, ConversionOutcome::Kind::InUse);
    EXPECT_EQ(headerField(procedures(), 12, "VERSION_NUMBER"), QVariant("1.00"));
    EXPECT_EQ(registryVersion(), QVariant("1.00"));
}

TEST_F(AccreditationTest, WithoutTheSystemTableEveryTestGetsNoUncertaintyAndOneBox) {
    makeMeterProcedure(QStringLiteral("1.00"));
    // Empties the table that SetUp filled, so no uncertainty can be worked out.
    ctx.SysUncertTable = {};
    dialogs.expectMessage(QStringLiteral("Uncertainty Calculation Error"));
    const auto outcome = convert(AccreditationDirection::ToAccredited);
    ASSERT_TRUE(outcome.converted());
    // Four tests fail to get a value, but the operator sees a single message.
    EXPECT_EQ(outcome.messages.size(), 1);
    // The four measured tests get an empty string and not Null, so even the old amplitude value is
    // gone. The conversion still goes through, with the version changed.
    EXPECT_EQ(uncertainties(), (QStringList{"", "", "", "", "kept", "(Null)"}));
    EXPECT_EQ(headerField(procedures(), 12, "VERSION_NUMBER"), QVariant("1.00/N"));
}

TEST_F(AccreditationTest, MissingProcedureOrHeaderWritesNothing) {
    // No procedure has been made at this point, so the conversion fails on a file that does not
    // exist.
    dialogs.expectMessage(QStringLiteral("Procedure Conversion"));
    EXPECT_EQ(convert(AccreditationDirection::ToAccredited).kind, ConversionOutcome::Kind::Failed);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Error Code = 3024")));

    // The empty header list makes a procedure that has a test but no header record. No box is
    // scripted for this case: the outcome alone reports it.
    testsupport::makeProcedure(procedures(), 12, {}, {{{"TEST_NUMBER", 1}, {"TEST_TYPE", "2"}}});
    EXPECT_EQ(convert(AccreditationDirection::ToAccredited).kind, ConversionOutcome::Kind::NoHeader);
    // Still Null, where a conversion would have written a value or an empty string, so the test
    // was left alone.
    EXPECT_EQ(uncertainties(), QStringList{"(Null)"});
}

} // namespace accreditationtest
