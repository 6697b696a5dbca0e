// The register of standards over a local setup database and its server copy.
#include "setup/core/ServerCopyFixture.h"

#include "common/repositories/SetupRepository.h"
#include "setup/core/TracRegister.h"
#include "setup/core/TracRules.h"

using bramik::TracRegister;
using common::repositories::SetupRepository;
using common::repositories::text;
using namespace bramiktest;

namespace {

// Fixture for tests that change rows by SQL through localDb() and serverDb() and then look at them
// through a TracRegister. A row must be changed before load() if the register is to show it.
class Register : public ServerCopyFixture {
protected:
    // The results folder alone decides whether a register is linked: serverResults() gives one
    // with the server copy, a local folder such as "C:\\Runval\\Certificates" gives one without.
    TracRegister reg(const QString& results) { return TracRegister(*ctx.Databases, programs(), results); }
};

TEST_F(Register, LocalAndServerRows) {
    // Gives the local row a serial number of its own, so the serial shown later tells which
    // database the detail came from: "SRV-8600" from the server, "LOCAL" from here.
    localDb().exec("UPDATE TRACEABILITY SET Location = 'S', SERIAL_NO = 'LOCAL' WHERE INST_NO = '03'");
    TracRegister linked = reg(serverResults());
    ASSERT_TRUE(linked.serverAvailable());
    bool warn = false;
    ASSERT_TRUE(linked.load(&warn).ok());
    EXPECT_FALSE(warn);
    ASSERT_EQ(linked.entries().size(), 7u);
    EXPECT_TRUE(linked.entries()[2].fromServer);
    EXPECT_EQ(text(linked.entries()[2].detail.SERIAL_NO), "SRV-8600");
    EXPECT_TRUE(linked.listLine(2).endsWith("S"));
    EXPECT_EQ(linked.listLine(3), bramik::RegisterListLine(4, "", "", "", ""));

    // Without the link the local details are shown, still marked "S", and the load warns.
    TracRegister local = reg("C:\\Runval\\Certificates");
    // warn is still false from the linked load, so a true value here can only come from this load.
    ASSERT_TRUE(local.load(&warn).ok());
    EXPECT_TRUE(warn);
    EXPECT_FALSE(local.entries()[2].fromServer);
    EXPECT_EQ(text(local.entries()[2].detail.SERIAL_NO), "LOCAL");
    EXPECT_TRUE(local.listLine(2).endsWith("S"));
}

TEST_F(Register, SaveWritesTheDetailRowAndCompletesTheRoles) {
    // Five role rows are left. The count of 7 further down shows that '06' and '07' were put back
    // by the time slot 2 had been saved.
    localDb().exec("DELETE FROM TRACEABILITY WHERE INST_NO IN ('06', '07')"); // an older register
    localDb().exec("UPDATE TRACEABILITY SET Location = 'S' WHERE INST_NO = '03'");
    TracRegister r = reg(serverResults());
    ASSERT_TRUE(r.load().ok());
    // The apostrophe would end a quoted SQL text early, so reading "C'7" back whole shows that the
    // value is written as data.
    r.slot(2).detail.CERT_NO = "C'7";
    ASSERT_TRUE(r.save(2).ok());
    // The server row took the detail; the local row kept only its link.
    EXPECT_EQ(
        serverDb().query("SELECT CERT_NO FROM TRACEABILITY WHERE INST_NO = '03'").first()->text("CERT_NO"),
        "C'7");
    EXPECT_TRUE(
        localDb().query("SELECT CERT_NO FROM TRACEABILITY WHERE INST_NO = '03'").first()->isNull("CERT_NO"));
    EXPECT_EQ(localDb().scalar("SELECT COUNT(*) FROM TRACEABILITY").toInt(), 7);

    // Switching to local reloads the local details.
    r.slot(2).location = "L";
    // The new location is saved before the detail is read again. Slot 2 still holds what was
    // loaded from the server until reloadDetail() replaces it and clears fromServer.
    ASSERT_TRUE(r.save(2).ok());
    ASSERT_TRUE(r.reloadDetail(2).ok());
    EXPECT_FALSE(r.entries()[2].fromServer);
    EXPECT_EQ(text(r.entries()[2].detail.INST_DESCRIPTION), "DEMO MODE");
}

TEST_F(Register, AddCreatesTheNextKeyInBothDatabases) {
    TracRegister r = reg(serverResults());
    ASSERT_TRUE(r.load().ok());
    // Inserted after load(), so the register has no entry for '08' when add() picks that key and
    // meets a row already in the server copy.
    serverDb().exec("INSERT INTO TRACEABILITY (INST_NO, SERIAL_NO) VALUES ('08', 'KEEP')");
    const auto added = r.add();
    ASSERT_TRUE(added.ok());
    // add() returns the index of the new entry, not its number: index 7 holds key "08".
    EXPECT_EQ(added.value(), 7);
    EXPECT_EQ(r.entries()[7].key, "08");
    EXPECT_EQ(
        localDb().query("SELECT Location FROM TRACEABILITY WHERE INST_NO = '08'").first()->text("Location"),
        "L");
    // The row the server copy had is left as it was.
    EXPECT_EQ(serverDb().scalar("SELECT COUNT(*) FROM TRACEABILITY WHERE INST_NO = '08'").toInt(), 1);
    EXPECT_EQ(serverDb()
                  .query("SELECT SERIAL_NO FROM TRACEABILITY WHERE INST_NO = '08'")
                  .first()
                  ->text("SERIAL_NO"),
              "KEEP");
    // Four more slots after "08" are 09, 10, 11 and 12, which takes the two-digit key over the
    // step from "09" to "10".
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(r.add().ok());
    EXPECT_EQ(r.entries().back().key, "12");
    EXPECT_EQ(r.entries().back().number, 12);
}

// A register with a gap between its role slots and its own standards (01-07, 10, 11): each
// line and each rule goes by the slot's number, and a new slot never takes a key in use.
TEST_F(Register, ARegisterWithAGapShowsAndAddsBySlotNumber) {
    localDb().exec("INSERT INTO TRACEABILITY (INST_NO, INST_DESCRIPTION, SERIAL_NO, Location) "
                   "VALUES ('10', 'Standard resistor', 'R-10', 'L'), ('11', 'Current shunt', 'S-11', 'L')");
    TracRegister r = reg(serverResults());
    ASSERT_TRUE(r.load().ok());
    ASSERT_EQ(r.entries().size(), 9u);
    // From the gap on, index and number no longer differ by one: index 7 is number 10 and index 8
    // is number 11.
    EXPECT_EQ(r.entries()[7].number, 10);
    EXPECT_EQ(r.listLine(7), bramik::RegisterListLine(10, "Standard resistor", "R-10", "", "L"));
    EXPECT_TRUE(r.listLine(8).startsWith("11  Current shunt"));
    EXPECT_TRUE(r.listLine(6).startsWith("7   "));

    const auto added = r.add();
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(added.value(), 9);
    // The next key follows the highest one in use. Counting entries instead would give 9 + 1 = 10,
    // the key of the resistor's row.
    EXPECT_EQ(r.entries()[9].key, "12");
    EXPECT_EQ(r.entries()[9].number, 12);
    EXPECT_EQ(localDb().scalar("SELECT COUNT(*) FROM TRACEABILITY WHERE INST_NO = '10'").toInt(), 1);
    EXPECT_EQ(text(r.entries()[7].detail.SERIAL_NO), "R-10") << "the resistor's row is left alone";
}

TEST_F(Register, CommandRules) {
    // A rule returns the message to show, or no value when the command is allowed. The cases sit
    // on both sides of each limit: 5 and 6 for clearing, 10 and 11 for copying.
    EXPECT_TRUE(bramik::ClearRefused(3).has_value());
    EXPECT_EQ(bramik::ClearRefused(5)->text, "Cannot Clear - Items 1 to 5 Are Fixed");
    EXPECT_FALSE(bramik::ClearRefused(6).has_value());
    EXPECT_EQ(bramik::CopyRefused(10)->text, "Instruments 1 to 10 cannot be copied.");
    EXPECT_FALSE(bramik::CopyRefused(11).has_value());
    bramik::InstrumentCopyBuffer empty;
    // Slot 11 may be pasted over, so only the empty buffer can cause this refusal; below, the
    // buffer is full and slot 8 is the cause.
    EXPECT_EQ(bramik::PasteRefused(11, empty)->text, "There is nothing to paste (copy buffer empty)");
    // The values are given in the order in which the paste question lists them. The sixth, the
    // address, is blank to show that its line stays in the question with nothing after the colon.
    bramik::InstrumentCopyBuffer full{"Shunt", "S1", "C1", "01/02/03", "52", "", "10 mOhm"};
    EXPECT_EQ(bramik::PasteRefused(8, full)->text, "Instruments 1 to 10 cannot be pasted over.");
    EXPECT_FALSE(bramik::PasteRefused(12, full).has_value());
    EXPECT_EQ(bramik::ClearQuestion(""), "Clear all data for - ?????\nAre you sure?");
    EXPECT_EQ(bramik::PasteQuestion(full),
              "Overwrite the following traceable instrument : \n\n"
              "Description     : Shunt\nSerial Number : S1\nCert. Number  : C1\n"
              "Cal. Date        : 01/02/03\nCal. Period      : 52\nGPIB/Com.     : \n"
              "Value              : 10 mOhm\n\nAre you sure?");
}

} // namespace
