// The register's field rules, each as a table of cases.
#include "setup/core/TracRules.h"

#include <gtest/gtest.h>

using namespace bramik;

namespace {

TEST(TracRules, ListLineColumns) {
    const QString line = RegisterListLine(3, "8600 Oscilloscope Calibrator", "SN-1", "COM2", "");
    EXPECT_EQ(line.size(), 81);
    EXPECT_EQ(line.left(4), "3   ");
    EXPECT_EQ(line.mid(4, 40), QString("8600 Oscilloscope Calibrator").leftJustified(40));
    EXPECT_EQ(line.mid(44, 3), "   ");
    EXPECT_EQ(line.mid(47, 20), QString("SN-1").leftJustified(20));
    EXPECT_EQ(line.mid(70, 4), "COM2");
    EXPECT_EQ(line.mid(74, 6), "      ");
    EXPECT_EQ(line.right(1), "L"); // blank location reads as local
    EXPECT_EQ(RegisterListLine(12, QString(50, 'd'), QString(25, 's'), "12345", "S").size(), 81);
    EXPECT_EQ(RegisterListLine(12, "x", "", "", "S").right(1), "S");
    EXPECT_EQ(RegisterLineDescription(line), "8600 Oscilloscope Calibrator");
}

TEST(TracRules, DatesAndIntervalsAsStored) {
    const std::pair<const char*, const char*> dates[] = {
        {"01/02/03", "01/02/03"},
        {"1/2/03", "1/2/03"},
        {"01/02/2003", "01/02/03"},
        {"01.02.2003", "01.02.03"},
        {"1.2.2003", "1.2.2003"},
        {"31/02/03", "31/02/03"},
        {"", ""},
        {"soon", "soon"},
        {"next year", "next yar"},
    };
    for (const auto& [typed, stored] : dates)
        EXPECT_EQ(StoredCalDate(typed), stored) << typed;
    EXPECT_EQ(ShownCalDate("01/02/03"), "01/02/03");
    EXPECT_EQ(ShownCalDate("01.02.03"), "01.02.03"); // not a date here: unchanged
    const std::pair<const char*, const char*> periods[] = {{"1040", "104"}, {"52", "52"}, {"", ""}};
    for (const auto& [typed, stored] : periods)
        EXPECT_EQ(StoredCalPeriod(typed), stored) << typed;
    EXPECT_EQ(CalPeriodChoices(), (QStringList{"13", "26", "52", "104", "156", "208"}));
    EXPECT_EQ(AddressChoices().size(), 1 + 8 + 31);
}

TEST(TracRules, AddressCheck) {
    const std::pair<const char*, AddressCheck> cases[] = {
        {"", AddressCheck::Ok},
        {"   ", AddressCheck::Ok},
        {"COM1", AddressCheck::Ok},
        {"COM8", AddressCheck::Ok},
        {"COM9", AddressCheck::ComPort},
        {"COM0", AddressCheck::ComPort},
        {"COM", AddressCheck::ComPort},
        {"COMX", AddressCheck::ComPort},
        {"COM10", AddressCheck::ComPort}, // wider than the 4-character field
        {"0", AddressCheck::Ok},
        {"22", AddressCheck::Ok},
        {"30", AddressCheck::Ok},
        {"31", AddressCheck::GpibAddress},
        {"-1", AddressCheck::GpibAddress},
        {"A", AddressCheck::GpibAddress}, // no longer read as 0
        {"5x", AddressCheck::GpibAddress},
        {"2.5", AddressCheck::GpibAddress},
        {"com3", AddressCheck::GpibAddress}, // "COM" is matched with its case
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(CheckAddress(address), expected) << address;

    const AddressMessage com = AddressProblemMessage(AddressCheck::ComPort, "COM9");
    EXPECT_EQ(com.title, "COM Port Setting Problem");
    EXPECT_EQ(com.text,
              "The COM Port selection should be from COM1 to COM8\n\nCOM9 is currently selected.\n\n"
              "Please check the COM Port Setting.");
    const AddressMessage gpib = AddressProblemMessage(AddressCheck::GpibAddress, "31");
    EXPECT_EQ(gpib.title, "GPIB Address Setting Problem");
    EXPECT_EQ(gpib.text,
              "The GPIB Address selection should be from 0 to 30\n\nAddress 31 is currently selected.\n\n"
              "Please check the GPIB Address Setting.");
}

TEST(TracRules, OnlyAComAddressNamesASerialPort) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"COM2", 2},          {" COM8 ", 8},          {"22", std::nullopt},
        {"2", std::nullopt},  {"COM9", std::nullopt}, {"", std::nullopt},
        {"10", std::nullopt},
    };
    for (const auto& [address, port] : cases)
        EXPECT_EQ(SerialPortOfAddress(address), port) << address;
}

TEST(TracRules, ServerCopyOfTheRegister) {
    EXPECT_FALSE(ServerLinkAvailable("C:\\Runval\\Certificates"));
    EXPECT_FALSE(ServerLinkAvailable("C:\\Runval98\\Certificates"));
    EXPECT_TRUE(ServerLinkAvailable("C:\\runval\\certificates")); // the search keeps its case
    EXPECT_TRUE(ServerLinkAvailable("/srv/lab/Certificates"));
    EXPECT_EQ(ServerSetupFolder("/srv/lab/Certificates"), "/srv/lab/Programs");
    EXPECT_EQ(ServerSetupFolder("/srv/lab/CERTIFICATES/"), "/srv/lab/Programs");
    EXPECT_EQ(ServerSetupFolder("/srv/lab/results"), "");
}

} // namespace
