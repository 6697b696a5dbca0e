/*
 * Checks that the readings log gets a file name that cannot leave the Readings folder beside
 * Programs, and that each call adds one line to it.
 */
#include "calibration-run/results/readings/ReadingsLog.h"

#include "QStringPrinter.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace runval;

TEST(ReadingsLog, TypedTextsNameAFileInsideTheReadingsFolderOnly) {
    testsupport::TempDir root;
    ASSERT_TRUE(QDir().mkpath(root.file("Programs")));
    const QString programs = root.file("Programs");
    const QString folder = QFileInfo(root.file("Readings")).absoluteFilePath();
    for (const auto& [id, serial] :
         {std::pair{"U1", "SN/1"}, std::pair{"../../etc", "x"}, std::pair{"..\\..\\x", "a:b*c?"}}) {
        SCOPED_TRACE(id);
        const QString path = ReadingsLogPath(programs, id, serial);
        ASSERT_FALSE(path.isEmpty());
        // A separator or ".." that survived in either text would change this folder.
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith("ID "));
    }
    EXPECT_EQ(QFileInfo(ReadingsLogPath(programs, "U1", "SN/1")).fileName(), "ID U1 - SN SN_1.txt");
}

TEST(ReadingsLog, LinesAreAppended) {
    testsupport::TempDir root;
    ASSERT_TRUE(QDir().mkpath(root.file("Programs")));
    const QString programs = root.file("Programs");
    // A false result means success. The test creates Programs alone, so the append itself has to
    // make the Readings folder.
    EXPECT_FALSE(AppendReadingsLog(programs, "U1", "S1", 3, "1.0002", 0.5, 2));
    EXPECT_FALSE(AppendReadingsLog(programs, "U1", "S1", 4, "1.0003", 1, 2.25));
    QFile file(ReadingsLogPath(programs, "U1", "S1"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Fields are joined by commas and lines end in CR LF; the file is opened without text mode, so
    // the bytes compare as written.
    EXPECT_EQ(file.readAll(), QByteArray("3,1.0002,0.5,2\r\n4,1.0003,1,2.25\r\n"));
}
