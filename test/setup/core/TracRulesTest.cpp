// The register's field rules, each as a table of cases.
#include "setup/core/TracRules.h"

#include <gtest/gtest.h>
#include <optional>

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

// The date box in a locale of each kind: day first, month first (en_US: "5/12/26" is 12 May),
// year first (ja_JP), and C. Each reads a date in its own form, the register stores "dd/MM/yy"
// and the box shows it back in the same form; a text that is no date there is refused, never
// cut or stored in part.
TEST(TracRules, TheDateBoxReadsTheLocalesShortForm) {
    const QLocale c = QLocale::c(), us(QStringLiteral("en_US")), de(QStringLiteral("de_DE")),
                  ja(QStringLiteral("ja_JP"));
    const struct {
        QLocale locale;
        const char* typed;
        std::optional<QString> stored;
    } cases[] = {
        {us, "5/12/26", "12/05/26"},
        {us, "05/12/2026", "12/05/26"},
        {us, "3/5/26", "05/03/26"},
        {us, "12/17/26", "17/12/26"},
        {us, "17/12/26", std::nullopt},
        {us, "2026-03-05", "05/03/26"},
        {de, "12.05.2026", "12/05/26"},
        {de, "12.05.26", "12/05/26"},
        {de, "2026-03-05", "05/03/26"},
        {de, "31.02.2026", std::nullopt},
        {ja, "2026/03/05", "05/03/26"},
        {ja, "2026-03-05", "05/03/26"},
        {ja, "05/03/2026", std::nullopt},
        {c, "12/05/2026", "12/05/26"},
        {c, "01.02.2003", "01/02/03"},
        {c, "29/02/00", "29/02/00"},
        {c, "2026-03-05", "05/03/26"},
        {c, "2026/03/05", "05/03/26"},
        {c, "", ""},
        {c, "  ", ""},
        {us, "soon", std::nullopt},
        {c, "next year", std::nullopt},
        {c, "1/1/2030", std::nullopt},
        {c, "31/12/1929", std::nullopt},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.locale.name().toStdString() + " " + k.typed);
        EXPECT_EQ(StoredCalDate(QString::fromLatin1(k.typed), k.locale), k.stored);
        if (k.stored && !k.stored->isEmpty()) {
            // Shown back in the locale's form, which reads as the same stored date.
            const QString shown = ShownCalDate(*k.stored, k.locale);
            EXPECT_EQ(StoredCalDate(shown, k.locale), k.stored) << shown.toStdString();
        }
    }
    EXPECT_EQ(ShownCalDate("12/05/26", us), "5/12/2026");
    EXPECT_EQ(ShownCalDate("12/05/26", de), "12.05.2026");
    EXPECT_EQ(ShownCalDate("12/05/26", ja), "2026/05/12");
    EXPECT_EQ(ShownCalDate("12/05/26", c), "12/05/2026");
    EXPECT_EQ(ShownCalDate("01.02.03", c), "01/02/2003"); // an older register's dots read too
    EXPECT_EQ(ShownCalDate("soon", us), "soon");          // not a date: unchanged

    // The word of a refused text shows the form the box wants, with a date in it.
    const CalDateMessage word = CalDateProblemMessage(" 17/12/26 ", us);
    EXPECT_EQ(word.title, "Calibration Date Problem");
    EXPECT_EQ(word.text, "The Calibration Date should be typed as MM/DD/YYYY (31 December 2026 is "
                         "12/31/2026)\n\n17/12/26 is currently typed.\n\nPlease check the Calibration Date.");
    EXPECT_TRUE(
        CalDateProblemMessage("x", de).text.startsWith("The Calibration Date should be typed as "
                                                       "DD.MM.YYYY (31 December 2026 is 31.12.2026)"));
    EXPECT_TRUE(CalDateProblemMessage("x", ja).text.contains("YYYY/MM/DD (31 December 2026 is 2026/12/31)"));
    EXPECT_TRUE(CalDateProblemMessage("1/1/2030", c).text.contains("from 1930 to 2029"));
}

TEST(TracRules, IntervalsAndChoices) {
    // A whole number of weeks the field's 3 characters hold, in its one form; a full-width one
    // typed by an input method is the number it is.
    const std::pair<QString, QString> periods[] = {{"52", "52"},  {" 104 ", "104"},       {"", ""},
                                                   {"0", "0"},    {"\uFF15\uFF12", "52"}, {"999", "999"},
                                                   {"52.0", "52"}};
    for (const auto& [typed, stored] : periods)
        EXPECT_EQ(StoredCalPeriod(typed, QLocale::c()), std::optional<QString>(stored))
            << typed.toStdString();
    EXPECT_EQ(CalPeriodChoices(), (QStringList{"13", "26", "52", "104", "156", "208"}));
    // Never a part of what was typed: "1040" was stored as "104" by a box of 3 characters.
    for (const char* refused : {"5,2", "5.2", "1'0", "abc", "1040", "-4", "52x"})
        EXPECT_EQ(StoredCalPeriod(QString::fromLatin1(refused), QLocale::c()), std::nullopt) << refused;
    EXPECT_TRUE(CalPeriodProblemMessage(" 1040 ").text.contains("\n\n1040 is currently typed"));
    EXPECT_EQ(AddressChoices().size(), 1 + 8 + 31);
}

// A GPIB address typed in any form of its number is the address, and stored in its one form; a
// port, a blank or a refused text as typed.
TEST(TracRules, AddressesAreStoredInTheirOneForm) {
    const std::tuple<const char*, AddressCheck, const char*> cases[] = {
        {"\uFF12\uFF12", AddressCheck::Ok, "22"},  {"22.0", AddressCheck::Ok, "22"},
        {"COM3", AddressCheck::Ok, "COM3"},        {"", AddressCheck::Ok, ""},
        {"2,2", AddressCheck::GpibAddress, "2,2"}, {"1E400", AddressCheck::GpibAddress, "1E400"},
    };
    for (const auto& [typed, check, stored] : cases) {
        const QString text = QString::fromUtf8(typed);
        EXPECT_EQ(CheckAddress(text, QLocale::c()), check) << typed;
        EXPECT_EQ(StoredAddress(text, QLocale::c()), QString::fromUtf8(stored)) << typed;
    }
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
