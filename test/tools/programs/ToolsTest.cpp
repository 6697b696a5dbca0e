// The command-line tools as a user runs them: make-demo-lab builds a tree, mdbdump prints
// its databases; bad arguments and bad files give an error status and create nothing.
#include "TempDir.h"

#include "RequiredTools.h"
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

struct ToolRun {
    int status = -1;
    QString out, err;
};

QString tool(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/") + name);
}

ToolRun run(const QString& name, const QStringList& args) {
    QProcess p;
    p.start(tool(name), args);
    ToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

class ToolPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"make-demo-lab", "mdbdump"})
            SUITE_SKIP_WITHOUT(!QFileInfo(tool(name)).isExecutable(), name << " is not built");
    }
    testsupport::TempDir dir;
};

TEST_F(ToolPrograms, MakeDemoLabThenDumpItsDatabases) {
    const QString lab = dir.file("demo lab"); // a blank in the path
    const ToolRun made = run("make-demo-lab", {lab});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_TRUE(made.out.contains(QDir::toNativeSeparators(lab + "/Programs")));

    const ToolRun setup = run("mdbdump", {lab + "/Programs/ZynInit.MDB"});
    ASSERT_EQ(setup.status, 0) << setup.err.toStdString();
    EXPECT_TRUE(setup.out.startsWith("TABLE INITIALIZE (30 fields)\n  CERT_TITLE Text(60) no-zero-length\n"));
    EXPECT_TRUE(setup.out.contains("  IEEE\\RS232 Text(4) no-zero-length\n"));
    EXPECT_TRUE(setup.out.contains(QStringLiteral("DATA_PATH=\"%1/Programs\"").arg(lab)));
    EXPECT_TRUE(setup.out.contains("TABLE TRACEABILITY (10 fields)"));
    EXPECT_TRUE(setup.out.contains("ROWS 9\n")); // seven roles and two more standards

    // Several files at once, each headed by its name; found in the letter case given.
    const ToolRun both = run("mdbdump", {lab + "/Procedures/Qref.MDB", lab + "/Procedures/proc1.MDB"});
    ASSERT_EQ(both.status, 0) << both.err.toStdString();
    EXPECT_TRUE(both.out.contains("== " + lab + "/Procedures/Qref.MDB\nTABLE INSTINFO (7 fields)"));
    EXPECT_TRUE(both.out.contains("  Stock Code Text(40)\n"));
    EXPECT_TRUE(both.out.contains("TABLE TEST_INFORMATION (57 fields)\n  TEST_NUMBER Integer\n"));
    EXPECT_TRUE(both.out.contains("  Pre_Com Memo\n"));

    const ToolRun results = run("mdbdump", {lab + "/Certificates/ZynResDB.MDB"});
    ASSERT_EQ(results.status, 0);
    EXPECT_TRUE(results.out.contains("  Inst_ID Text(20) required\n"));
    EXPECT_TRUE(results.out.contains("  INDEX Instrument_ID (Inst_ID) unique\n"));
    EXPECT_TRUE(results.out.contains("TABLE Additional Data"));

    // A second run leaves the lab alone.
    EXPECT_EQ(run("make-demo-lab", {lab}).status, 1);
}

TEST_F(ToolPrograms, BadArgumentsAndFiles) {
    EXPECT_EQ(run("make-demo-lab", {}).status, 2);
    EXPECT_EQ(run("mdbdump", {}).status, 2);

    const QString missing = dir.file("Missing.mdb");
    const ToolRun r = run("mdbdump", {missing});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(missing)); // never created by looking at it

    QFile text(dir.file("notes.mdb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a database, just text of some length");
    text.close();
    EXPECT_EQ(run("mdbdump", {text.fileName()}).status, 1);
}

} // namespace
