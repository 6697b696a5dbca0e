// The serial printer's test label: its port and its bytes.
#include "certificate-print/certificate/LabelTestPrint.h"

#include "NumberLocales.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(SerialTestLabel, PortTextsOtherThanCom1To4GoToCom2) {
    const std::pair<const char*, const char*> cases[] = {{"COM1", "COM1"}, {"COM4", "COM4"},
                                                         {"com3", "COM3"}, {"USB", "COM2"},
                                                         {"", "COM2"},     {"COM5", "COM2"}};
    for (const auto& [text, port] : cases)
        EXPECT_EQ(tolmere::SerialTestLabelPort(QLatin1String(text)), QLatin1String(port)) << text;
}

TEST(SerialTestLabel, FourLinesAfterTheShiftByteAndTwoBlankLines) {
    // The dates in the locale's short form; the locale of the run is put back after.
    QByteArray label;
    {
        testsupport::InLocale british(QLocale(QLocale::English, QLocale::UnitedKingdom));
        label = tolmere::SerialTestLabel(QDate(2024, 3, 1));
    }
    EXPECT_EQ(label, QByteArray("\x0F"
                                "     Serial No. : TEST LABEL\r\n"
                                "     Cert. No.  : TEST LABEL\r\n"
                                "     Calibrated : 01/03/2024\r\n"
                                "     Cal. Due   : 28/02/2025\r\n"
                                "\r\n\r\n"));
}
