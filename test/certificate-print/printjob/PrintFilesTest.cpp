// The print dialog's files and the names a PDF certificate is filed under.
#include "certificate-print/printjob/PrintFiles.h"
#include "QStringPrinter.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

using namespace tolmere;

namespace {

common::repositories::InstrumentRecord unitNamed(const char* manufacturer, const char* description,
                                                 const char* model, const char* serial) {
    common::repositories::InstrumentRecord r;
    const auto set = [](const char* v) {
        return v ? std::optional<QString>(QString::fromUtf8(v)) : std::nullopt;
    };
    r.Manufacturer = set(manufacturer);
    r.Description = set(description);
    r.Model_no = set(model);
    r.Serial_no = set(serial);
    return r;
}

} // namespace

TEST(PdfFileName, JoinsTheSetFieldsAndMakesTheNameSafe) {
    const struct {
        common::repositories::InstrumentRecord unit;
        const char* certNo;
        const char* expected;
    } cases[] = {
        {unitNamed(" Fluke ", "Multimeter", "87V", "123"), "C100", "Fluke Multimeter 87V 123 C100.pdf"},
        {unitNamed(nullptr, "Multimeter", "87V", "123"), "C100", "Multimeter 87V 123 C100.pdf"},
        {unitNamed("A", "B", nullptr, nullptr), "12/345", "A B 12_345.pdf"},
        {unitNamed("a\\b", "c:d*e", "f?g\"h", "<i>|"), "../x", "a_b c_d_e f_g_h _i__ .._x.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pdfFileName(c.unit, QString::fromUtf8(c.certNo)), QString::fromUtf8(c.expected))
            << c.expected;
}

// Every customer name that a folder can hold gives one inside the certificates folder, a unit
// without a customer included; a name with a character no name may hold is refused, the box
// showing the character and where the name is corrected.
TEST(CustomerPdfFolder, StaysInsideTheCertificatesFolderOrIsRefused) {
    const QString root = QStringLiteral("/lab/Certificates");
    const struct {
        const char* customer;
        const char* folder; // nullptr: refused
    } cases[] = {
        {"Demo Customer Ltd", "Demo Customer Ltd PDF Certificates"},
        {"  Spaced Ltd  ", "Spaced Ltd PDF Certificates"},
        {"../../etc", ".._.._etc PDF Certificates"},
        {"A/B\\C:D", "A_B_C_D PDF Certificates"},
        {"", "PDF Certificates"},
        {"   ", "PDF Certificates"},
        {".", ". PDF Certificates"},
        {" ... ", "... PDF Certificates"},
        {"a\u200Fb", nullptr}, // a direction mark hides what the name reads as
        {"Line\nBreak Ltd", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customer);
        const CustomerFolder f = customerPdfFolder(root, QString::fromUtf8(c.customer));
        if (c.folder) {
            EXPECT_TRUE(f.ok()) << f.problem.toStdString();
            EXPECT_EQ(f.path, root + QLatin1Char('/') + QString::fromUtf8(c.folder));
            EXPECT_EQ(QDir::cleanPath(f.path).section(QLatin1Char('/'), 0, -2), root);
        } else {
            EXPECT_FALSE(f.ok());
            EXPECT_TRUE(f.path.isEmpty());
            EXPECT_TRUE(f.problem.contains(QStringLiteral("cannot name a folder")))
                << f.problem.toStdString();
            EXPECT_TRUE(f.problem.contains(QStringLiteral("<U+"))) << "the hidden character shown";
            EXPECT_TRUE(f.problem.contains(QStringLiteral("Customer Name box"))) << "where it is corrected";
        }
    }
}

// A folder or file name longer than the file system's 255 bytes (CJK names at their fields'
// widths) is cut to whole characters and marked by its whole text's hash: it is made, and two
// names cut alike stay two. Names that fit are as before.
TEST(PdfNames, LongerThanTheFileSystemTakesAreCutAndStayTheirOwn) {
    testsupport::TempDir dir;
    const QString customer = QString(79, QChar(0x6771)) + QStringLiteral("A"); // 80 characters, 240 bytes
    const QString twin = QString(79, QChar(0x6771)) + QStringLiteral("B");
    const CustomerFolder folder = customerPdfFolder(dir.path(), customer);
    const CustomerFolder other = customerPdfFolder(dir.path(), twin);
    ASSERT_TRUE(folder.ok() && other.ok());
    const QString folderName = QFileInfo(folder.path).fileName();
    EXPECT_LE(folderName.toUtf8().size(), 255);
    EXPECT_TRUE(folderName.endsWith(QStringLiteral(" PDF Certificates")));
    EXPECT_TRUE(folderName.startsWith(QString(70, QChar(0x6771))));
    EXPECT_NE(folder.path, other.path);

    const QString wide = QString(40, QChar(0x8A08));
    const auto unit = unitNamed(wide.toUtf8().constData(), wide.toUtf8().constData(),
                                QString(20, QChar(0x6E2C)).toUtf8().constData(),
                                QString(20, QChar(0x6E2C)).toUtf8().constData());
    const QString file = pdfFileName(unit, QStringLiteral("C1001"));
    EXPECT_LE(file.toUtf8().size(), 255);
    EXPECT_TRUE(file.endsWith(QStringLiteral(" C1001.pdf")));
    EXPECT_NE(file, pdfFileName(unitNamed(wide.toUtf8().constData(), wide.toUtf8().constData(),
                                          QString(20, QChar(0x6E2C)).toUtf8().constData(), "x"),
                                QStringLiteral("C1001")));
    QString reason;
    ASSERT_TRUE(makePdfFolder(folder.path, &reason)) << reason.toStdString();
    ASSERT_TRUE(testsupport::writeBytes(folder.path + QLatin1Char('/') + file, "%PDF"));
    EXPECT_EQ(QDir(folder.path).entryList(QDir::Files), QStringList{file});

    // A folder that cannot be made says why.
    testsupport::writeBytes(dir.file("taken"), "");
    EXPECT_FALSE(makePdfFolder(dir.file("taken") + QStringLiteral("/inner"), &reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST(DefaultPrinterFile, AlwaysStoresTheChosenPrinter) {
    testsupport::TempDir dir;
    EXPECT_EQ(readDefaultPrinter(dir.path()), std::nullopt);
    // The first printer of the system's list is stored like any other, so the next job uses it.
    ASSERT_TRUE(writeDefaultPrinter(dir.path(), QStringLiteral("Office Laser")));
    EXPECT_EQ(testsupport::readBytes(dir.file("PDefault.dat")), QByteArray("Office Laser\r\n"));
    EXPECT_EQ(readDefaultPrinter(dir.path()), QStringLiteral("Office Laser"));
    ASSERT_TRUE(writeDefaultPrinter(dir.path(), QStringLiteral("Acrobat Distiller")));
    EXPECT_EQ(testsupport::readBytes(dir.file("PDefault.dat")), QByteArray("PDF\r\n"));

    const struct {
        const char* bytes;
        std::optional<QString> printer;
    } stored[] = {
        {"Acrobat Distiller,winspool,Ne00:\r\n", kPdfPrinterName},
        {"\"Lab, Printer\",x\r\n", QStringLiteral("Lab, Printer")},
        {"\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& s : stored) {
        ASSERT_TRUE(testsupport::writeBytes(dir.file("PDefault.dat"), s.bytes));
        EXPECT_EQ(readDefaultPrinter(dir.path()), s.printer) << s.bytes;
    }
}

TEST(CalDueOptionFile, IsOneSixteenBitRecord) {
    testsupport::TempDir dir;
    EXPECT_FALSE(readCalDueOption(dir.path()));
    ASSERT_TRUE(writeCalDueOption(dir.path(), true));
    EXPECT_EQ(testsupport::readBytes(dir.file("LDOpt.dat")), QByteArray("\xFF\xFF", 2));
    EXPECT_TRUE(readCalDueOption(dir.path()));
    ASSERT_TRUE(writeCalDueOption(dir.path(), false));
    EXPECT_EQ(testsupport::readBytes(dir.file("LDOpt.dat")), QByteArray("\0\0", 2));
    EXPECT_FALSE(readCalDueOption(dir.path()));
    ASSERT_TRUE(testsupport::writeBytes(dir.file("LDOpt.dat"), QByteArray("\x01\x00", 2)));
    EXPECT_FALSE(readCalDueOption(dir.path())); // only -1 checks the box
}
