/*
 * Checks how the register of standards turns a slot number into a description, a value, a model
 * code and an instrument address. Each test writes register rows into a temporary lab and then
 * calls StandardsRegister on the run context, which both supplies the folder paths and receives
 * the results. The context is therefore shared state: a selection stays in it until another one
 * replaces it, and several checks rely on that.
 */
#include "../../run-flow/procedure/ProcedureLab.h"
#include "calibration-run/uncertainty/standards/Standards.h"

#include <QDir>

using proclab::ProcedureLab;
using runval::StandardsRegister;

namespace {

// Different models share one code: 8441A, 8405 and 7410 give 8400, while 7500 and 8500A give 8500.
// A description whose start is not recognised comes back whole, as "HP3458A Meter" and the
// three-digit "844" do.
TEST(StandardsRegisterTest, ModelCodesOfDescriptions) {
    const struct {
        const char* description;
        const char* code;
    } cases[] = {
        {"8441A Multi Calibrator", "8400"},
        {"8405 Calibrator", "8400"},
        {"7410 Unit", "8400"},
        {"7500 Source", "8500"},
        {"8500A", "8500"},
        {"34401A DMM", "34401"},
        {"6517B Electrometer", "6517"},
        {"1992 DMM", "1992"},
        {"5075 Bridge", "5075"},
        {"HP3458A Meter", "HP3458A Meter"},
        {"844", "844"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StandardsRegister::modelCodeFor(QString::fromLatin1(c.description)),
                  QString::fromLatin1(c.code))
            << c.description;
}

// Slot keys are padded to two digits, and of a longer number the last five are kept, so 123456
// gives "23456". An address is the number after an optional COM prefix; text that holds no usable
// number gives 0.
TEST(StandardsRegisterTest, SlotKeysAndAddressNumbers) {
    EXPECT_EQ(StandardsRegister::slotKey(3), "03");
    EXPECT_EQ(StandardsRegister::slotKey(15), "15");
    EXPECT_EQ(StandardsRegister::slotKey(123456), "23456");
    EXPECT_EQ(StandardsRegister::addressNumber("COM3"), 3);
    EXPECT_EQ(StandardsRegister::addressNumber("COM12"), 12);
    EXPECT_EQ(StandardsRegister::addressNumber("22"), 22);
    EXPECT_EQ(StandardsRegister::addressNumber("abc"), 0);
    EXPECT_EQ(StandardsRegister::addressNumber("1e9"), 0); // out of the 16-bit range
}

TEST(StandardsRegisterTest, SelectStandardReadsValueAndMakesItCurrent) {
    ProcedureLab p;
    p.setRegisterRow("03", {{"INST_DESCRIPTION", "8441A Calibrator"},
                            {"VALUE", "10.000V"},
                            {"IEEE\\RS232", "COM3"},
                            {"Location", "L"}});
    // The value is made of blanks while the address is filled in, so the two can be told apart
    // when the slot is selected.
    p.setRegisterRow("15", {{"INST_DESCRIPTION", "HP3458A"}, {"VALUE", "  "}, {"IEEE\\RS232", "22"}});
    StandardsRegister reg(p.ctx);

    // Not current: nothing changes.
    EXPECT_EQ(reg.SelectStandard(3, false), "10.000V");
    EXPECT_EQ(p.ctx.Tests.CurrentTest.ModelCode, "OTHER");
    EXPECT_EQ(p.ctx.Program.Roles.MeterAddress, 0);

    EXPECT_EQ(reg.SelectStandard(3, true), "10.000V");
    EXPECT_EQ(p.ctx.Tests.CurrentTest.ModelCode, "8400");
    EXPECT_EQ(p.ctx.Program.Roles.MeterAddress, 3);

    // A blank value gives "*", the standard still becomes current.
    EXPECT_EQ(reg.SelectStandard(15, true), "*");
    EXPECT_EQ(p.ctx.Tests.CurrentTest.ModelCode, "HP3458A");
    EXPECT_EQ(p.ctx.Program.Roles.MeterAddress, 22);

    // A slot missing from the register changes nothing.
    EXPECT_EQ(reg.SelectStandard(44, true), "*");
    EXPECT_EQ(p.ctx.Tests.CurrentTest.ModelCode, "HP3458A");
    EXPECT_EQ(p.ctx.Program.Roles.MeterAddress, 22);
}

// A local row with Location "S" only points to the row of the same slot in the server's database.
// The local texts differ from the server's, so a value taken from the wrong side shows up.
TEST(StandardsRegisterTest, SharedCopyRowsAreReadFromTheServerDatabase) {
    ProcedureLab p;
    // A shared lab elsewhere: <root>/Server/Certificates and its Programs/ZynInit.MDB.
    const QString serverRoot = p.lab.root() + "/Server";
    ASSERT_TRUE(QDir().mkpath(serverRoot + "/Programs"));
    ASSERT_TRUE(common::schema::CreateSetupFile(serverRoot + "/Programs").ok);
    // The server's root is derived from the text before "certificates", in any letter case. The
    // folder itself is not created here, so it need not exist for the lookup.
    p.ctx.Program.Paths.ResultsPath = serverRoot + "/CERTIFICATES/";

    p.setRegisterRow("12", {{"INST_DESCRIPTION", "local text"}, {"VALUE", "1V"}, {"Location", "S"}});
    ProcedureLab::setRegisterRow(
        serverRoot + "/Programs", "12",
        {{"INST_DESCRIPTION", "3440 Shared DMM"}, {"VALUE", "2.5V"}, {"IEEE\\RS232", "9"}});
    p.setRegisterRow("13", {{"INST_DESCRIPTION", "local"}, {"VALUE", "1V"}, {"Location", "S"}});
    ProcedureLab::setRegisterRow(serverRoot + "/Programs", "13",
                                 {{"INST_DESCRIPTION", "7500 Shared"}, {"VALUE", " "}});

    StandardsRegister reg(p.ctx);
    EXPECT_EQ(reg.SelectStandard(12, true), "2.5V");
    // The server's description "3440 Shared DMM" leads to the code 34401; the local text would
    // have given another.
    EXPECT_EQ(p.ctx.Tests.CurrentTest.ModelCode, "34401");
    EXPECT_EQ(p.ctx.Program.Roles.MeterAddress, 9);

    EXPECT_EQ(reg.SelectStandard(13, true), "*");
    EXPECT_EQ(p.ctx.Tests.CurrentTest.ModelCode, "8500");

    QString value = "old";
    EXPECT_EQ(reg.GetStandardValue(12, value), "3440 Shared DMM");
    EXPECT_EQ(value, "2.5V");

    // Server row missing, or no "certificates" in the path: as if the slot were empty.
    p.setRegisterRow("14", {{"INST_DESCRIPTION", "x"}, {"VALUE", "3V"}, {"Location", "S"}});
    EXPECT_EQ(reg.SelectStandard(14, false), "*");
    // Without "certificates" in the path no server root can be derived, so slot 12, read
    // successfully above, now counts as empty.
    p.ctx.Program.Paths.ResultsPath = p.lab.root() + "/Results";
    EXPECT_EQ(reg.SelectStandard(12, false), "*");
    EXPECT_EQ(StandardsRegister::serverSetupDatabasePath(p.lab.root() + "/Results"), "");
}

// The role number is also the slot number. Whether the address begins with COM decides between the
// port field and the address field for roles 1 and 3; role 2 stores both spellings in
// MeterAddress.
TEST(StandardsRegisterTest, LoadStandardAddressStoresEachRole) {
    ProcedureLab p;
    const struct {
        int role;
        const char* text;
        // Names the one field the case may change; the remaining fields are compared with their
        // defaults.
        int runval::StandardRoles::*changed;
        int expected;
    } cases[] = {
        {1, "COM3", &runval::StandardRoles::CalibratorComPort, 3},
        {1, "7", &runval::StandardRoles::CalibratorAddress, 7},
        {2, "COM9", &runval::StandardRoles::MeterAddress, 9},
        {2, "16", &runval::StandardRoles::MeterAddress, 16},
        {3, "COM2", &runval::StandardRoles::OscCalComPort, 2},
        {3, "4", &runval::StandardRoles::OscCalAddress, 4},
        {4, "COM5", &runval::StandardRoles::TesterComPort, 5},
        {5, "17", &runval::StandardRoles::BridgeAddress, 17},
        {6, "COM6", &runval::StandardRoles::Dpi515ComPort, 6},
        {7, "COM7", &runval::StandardRoles::Dpi415ComPort, 7},
    };
    for (const auto& c : cases) {
        // Reset for each case, or the number stored by the previous one would look like an
        // unwanted change.
        p.ctx.Program.Roles = runval::StandardRoles{};
        p.setRegisterRow(StandardsRegister::slotKey(c.role),
                         {{"INST_DESCRIPTION", "x"}, {"IEEE\\RS232", c.text}});
        StandardsRegister(p.ctx).LoadStandardAddress(c.role);
        runval::StandardRoles expected;
        expected.*(c.changed) = c.expected;
        const auto& r = p.ctx.Program.Roles;
        EXPECT_EQ(r.CalibratorAddress, expected.CalibratorAddress) << c.role << c.text;
        EXPECT_EQ(r.CalibratorComPort, expected.CalibratorComPort) << c.role << c.text;
        EXPECT_EQ(r.MeterAddress, expected.MeterAddress) << c.role << c.text;
        EXPECT_EQ(r.OscCalAddress, expected.OscCalAddress) << c.role << c.text;
        EXPECT_EQ(r.OscCalComPort, expected.OscCalComPort) << c.role << c.text;
        EXPECT_EQ(r.TesterComPort, expected.TesterComPort) << c.role << c.text;
        EXPECT_EQ(r.BridgeAddress, expected.BridgeAddress) << c.role << c.text;
        EXPECT_EQ(r.Dpi515ComPort, expected.Dpi515ComPort) << c.role << c.text;
        EXPECT_EQ(r.Dpi415ComPort, expected.Dpi415ComPort) << c.role << c.text;
    }
    // No address, a missing row, or a role outside 1..7: nothing changes.
    p.ctx.Program.Roles.MeterAddress = 5;
    // The meter address was set to 5 just before. The row without an address, the removed row and
    // the roles 8 and 0 must leave that 5 in place.
    p.setRegisterRow("02", {{"INST_DESCRIPTION", "x"}});
    StandardsRegister reg(p.ctx);
    reg.LoadStandardAddress(2);
    p.lab.removeStandard(2);
    reg.LoadStandardAddress(2);
    reg.LoadStandardAddress(8);
    reg.LoadStandardAddress(0);
    EXPECT_EQ(p.ctx.Program.Roles.MeterAddress, 5);
}

// `value` is an in-out argument: a stored value replaces it trimmed (" 1.0mV " gives "1.0mV"),
// while a row without a value and a missing slot leave the caller's text as it was.
TEST(StandardsRegisterTest, GetStandardValueAndAMissingSetupDatabase) {
    ProcedureLab p;
    p.setRegisterRow("05", {{"INST_DESCRIPTION", "5500A Cal"}, {"VALUE", " 1.0mV "}});
    p.setRegisterRow("06", {{"INST_DESCRIPTION", "No value"}});
    StandardsRegister reg(p.ctx);
    QString value = "old";
    EXPECT_EQ(reg.GetStandardValue(5, value), "5500A Cal");
    EXPECT_EQ(value, "1.0mV");
    value = "kept";
    EXPECT_EQ(reg.GetStandardValue(6, value), "No value");
    EXPECT_EQ(value, "kept");
    EXPECT_EQ(reg.GetStandardValue(99, value), "");

    // The same register object is used after the data folder has moved, so this also shows that
    // the path is read at each call and not kept from construction.
    p.ctx.Program.Paths.DataPath = p.lab.root() + "/Nowhere";
    EXPECT_EQ(reg.SelectStandard(5, true), "*");
    EXPECT_EQ(reg.GetStandardValue(5, value), "");
    EXPECT_EQ(value, "kept");
}

} // namespace
