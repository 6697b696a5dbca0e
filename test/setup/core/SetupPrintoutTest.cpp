// The setup print-out on a recording canvas: the settings block, the register rows in slot
// order with their location marks, server-linked slots from the shared register's row of the
// same number, and the page break after 50 rows.
#include "setup/core/SetupPrintout.h"
#include "common/canvas/RecordingCanvas.h"
#include "common/db/Database.h"
#include "common/repositories/Connections.h"
#include "common/schema/Creators.h"
#include "setup/app/SetupPrintoutPrinting.h"
#include "setup/core/BramikContext.h"

#include "FakePrintSystem.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include "RequiredTools.h"
#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

using common::canvas::CanvasItem;

namespace {

struct PrintoutLab {
    testsupport::TempDir dir;
    QString local() const { return dir.path() + "/Programs"; }
    QString server() const { return dir.path() + "/Server"; }
    PrintoutLab() {
        QDir().mkpath(local());
        QDir().mkpath(server());
        EXPECT_TRUE(common::schema::CreateSetupFile(local()).ok);
        EXPECT_TRUE(common::schema::CreateSetupFile(server()).ok);
    }
    void exec(const QString& folder, const QString& sql) {
        auto db = common::db::Database::open(folder + "/ZynInit.MDB");
        db.exec(sql);
    }
};

// The texts drawn at (x, y) on a page, a text and the ones continuing its line joined.
QString textAt(const common::canvas::RecordingCanvas& canvas, int page, double x, double y) {
    QString out;
    bool on = false;
    for (const CanvasItem& item : canvas.page(page)) {
        if (item.kind != CanvasItem::Kind::Text)
            continue;
        if (item.at)
            on = qFuzzyCompare(item.at->x() + 1, x + 1) && qFuzzyCompare(item.at->y() + 1, y + 1);
        if (on)
            out += item.text;
    }
    return out;
}

} // namespace

TEST(SetupPrintout, SettingsAndRegisterWithItsMarksAndPages) {
    PrintoutLab lab;
    lab.exec(lab.local(),
             "UPDATE INITIALIZE SET LAB_NO = 'L-42', SIG1 = 'Ann', SIG4 = NULL, TEMP_UNCERT = '0.5'");
    for (int n = 8; n <= 51; ++n)
        lab.exec(lab.local(),
                 QStringLiteral("INSERT INTO TRACEABILITY (INST_NO, INST_DESCRIPTION, SERIAL_NO, "
                                "CERT_NO, Location) VALUES ('%1', 'Standard %1 with a long "
                                "description text', 'SN-%1', 'C-%1', '')")
                     .arg(n, 2, 10, QLatin1Char('0')));
    lab.exec(lab.local(),
             "UPDATE TRACEABILITY SET Location = 'S', INST_DESCRIPTION = '** NONE **' WHERE INST_NO = '05'");
    lab.exec(lab.server(), "UPDATE TRACEABILITY SET INST_DESCRIPTION = 'Shared bridge' WHERE INST_NO = '05'");
    // A server row at the same position but of another number is never printed for slot 05.
    lab.exec(lab.server(), "DELETE FROM TRACEABILITY WHERE INST_NO = '04'");

    common::repositories::Connections connections;
    common::canvas::RecordingCanvas canvas;
    std::vector<int> progress;
    QStringList status;
    bramik::PrintSetupInfo(connections, lab.local(), lab.server(), canvas,
                           {[&](int p) { progress.push_back(p); }, [&](const QString& s) { status << s; }});

    EXPECT_EQ(textAt(canvas, 0, 65, 4), QStringLiteral("Bramik Information"));
    EXPECT_EQ(textAt(canvas, 0, 2, 16), QStringLiteral("Laboratory No. : L-42"));
    EXPECT_EQ(textAt(canvas, 0, 2, 44), QStringLiteral("Signatory 1 : Ann"));
    EXPECT_EQ(textAt(canvas, 0, 2, 56), QStringLiteral("Signatory 4 : ")); // Null: the label alone
    EXPECT_EQ(textAt(canvas, 0, 95, 12), QStringLiteral("Temperature Uncertainty : 0.5\u00b0C"));
    EXPECT_EQ(textAt(canvas, 0, 65, 67), QStringLiteral("Bramik Traceability Information"));

    // Slot rows from y 82, 4 mm apart: 01..50 on page 1, 51 on page 2 under a header at 3.
    EXPECT_EQ(textAt(canvas, 0, 1, 82), QStringLiteral("01 [L]"));
    EXPECT_EQ(textAt(canvas, 0, 1, 98), QStringLiteral("05 [S]"));
    EXPECT_EQ(textAt(canvas, 0, 15, 98), QStringLiteral("Shared bridge"));
    EXPECT_EQ(textAt(canvas, 0, 15, 110), QStringLiteral("Standard 08 with a long description"));
    EXPECT_EQ(textAt(canvas, 0, 77, 110), QStringLiteral("SN-08"));
    EXPECT_EQ(textAt(canvas, 0, 97, 110), QStringLiteral("C-08"));
    EXPECT_EQ(textAt(canvas, 0, 1, 278), QStringLiteral("50 [L]"));
    EXPECT_EQ(textAt(canvas, 1, 65, 4), QStringLiteral("Bramik Traceability Information"));
    EXPECT_EQ(textAt(canvas, 1, 1, 19), QStringLiteral("51 [L]"));
    EXPECT_EQ(progress, (std::vector<int>{10, 20, 30, 50, 60, 100, 0}));
    EXPECT_EQ(status, (QStringList{"Printing setup information", ""}));

    // Without a shared register a linked slot prints its number alone.
    common::canvas::RecordingCanvas alone;
    bramik::PrintSetupInfo(connections, lab.local(), QString(), alone);
    EXPECT_EQ(textAt(alone, 0, 1, 98), QStringLiteral("05 [S]"));
    EXPECT_EQ(textAt(alone, 0, 15, 98), QString());
}

// Serial and certificate numbers are printed whole, each within its column: a number too
// wide for it in the row's type is printed smaller, and on a second line when it is wider
// still; the next row starts below the lines its cells took.
TEST(SetupPrintout, SerialAndCertificateNumbersArePrintedWholeWithinTheirColumns) {
    PrintoutLab lab;
    lab.exec(lab.local(), "DELETE FROM TRACEABILITY");
    const std::vector<std::pair<QString, QString>> numbers = {
        {"SN1", "C1"},
        {"DEMO-CAL01", "DEMO-C-10"},
        {"MY-4401-2287-0A", "UKAS-0412-2024"},
        {"WWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWW"}, // the widest the fields hold
        {"0", "0"},
    };
    for (size_t i = 0; i < numbers.size(); ++i)
        lab.exec(lab.local(),
                 QStringLiteral("INSERT INTO TRACEABILITY (INST_NO, INST_DESCRIPTION, SERIAL_NO, "
                                "CERT_NO, Location) VALUES ('%1', 'Standard', '%2', '%3', 'L')")
                     .arg(i + 1, 2, 10, QLatin1Char('0'))
                     .arg(numbers[i].first, numbers[i].second));
    common::repositories::Connections connections;
    common::canvas::RecordingCanvas canvas;
    bramik::PrintSetupInfo(connections, lab.local(), QString(), canvas);

    // The register's texts from the first row on, by column.
    const std::vector<CanvasItem> page = canvas.page(0);
    std::vector<const CanvasItem*> marks, serials, certificates;
    for (const CanvasItem& item : page) {
        if (item.kind != CanvasItem::Kind::Text || item.pos.y() < 82)
            continue;
        if (qFuzzyCompare(item.pos.x(), 1))
            marks.push_back(&item);
        if (qFuzzyCompare(item.pos.x(), 77))
            serials.push_back(&item);
        if (qFuzzyCompare(item.pos.x(), 97))
            certificates.push_back(&item);
    }
    ASSERT_EQ(marks.size(), numbers.size());
    const auto rowOf = [&](const CanvasItem* item) {
        size_t row = 0;
        while (row + 1 < marks.size() && marks[row + 1]->pos.y() <= item->pos.y())
            ++row;
        return row;
    };
    struct Column {
        const char* name;
        std::vector<const CanvasItem*>& items;
        double next; // where the next column starts
        QString (*number)(const std::pair<QString, QString>&);
    };
    const Column columns[] = {
        {"serial", serials, 97, [](const std::pair<QString, QString>& n) { return n.first; }},
        {"certificate", certificates, 125, [](const std::pair<QString, QString>& n) { return n.second; }},
    };
    for (const Column& column : columns) {
        std::vector<QString> printed(numbers.size());
        for (const CanvasItem* item : column.items) {
            SCOPED_TRACE(column.name + (": " + item->text).toStdString());
            const size_t row = rowOf(item);
            printed[row] += item->text;
            EXPECT_LT(item->pos.x() + item->width, column.next) << "runs into the next column";
            EXPECT_GE(item->style.points, 6);
            // The line ends above the next row.
            if (row + 1 < marks.size()) {
                EXPECT_LE(item->pos.y() + item->style.points * 25.4 / 72, marks[row + 1]->pos.y());
            }
        }
        for (size_t row = 0; row < numbers.size(); ++row)
            EXPECT_EQ(printed[row], column.number(numbers[row])) << column.name << " of row " << row + 1;
    }
    // A number that fits keeps the row's type.
    EXPECT_EQ(serials.front()->style.points, 9.75);
}

TEST(SetupPrintout, ToAPdfFileWithItsTexts) {
    SUITE_SKIP_WITHOUT(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                       "pdftotext is not installed");
    PrintoutLab lab;
    bramik::BramikContext context;
    context.DataPath = lab.local();
    context.ResultsPath = lab.dir.path() + "/Elsewhere";
    const QString pdf = lab.dir.path() + "/setup.pdf";
    common::PrinterChoice target;
    target.outputFile = pdf;
    bramik::PrintSetupInformation(context, target);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Bramik Information")));
    EXPECT_TRUE(out.contains(QStringLiteral("Bramik Traceability Information")));
    EXPECT_TRUE(out.contains(QStringLiteral("01 [L]")));
}

// Print Setup Information without a printer that takes it says why (no printer, the default
// queue not accepting jobs, the print system not running) and offers a PDF: Yes saves it where
// the file dialog says and tells where; nothing reaches the print system.
TEST(SetupPrintout, WithoutAPrinterThatTakesItAPdfIsOffered) {
    SUITE_SKIP_WITHOUT(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                       "pdftotext is not installed");
    using Kind = common::QueueState::Kind;
    const struct {
        const char* name;
        bool queue;
        bool running;
        const char* told;
        common::MsgAnswer answer;
    } cases[] = {
        {"no printer", false, true, "No printer is set up on this computer.", common::MsgAnswer::Yes},
        {"rejecting jobs", true, true, "The printer 'LabLaser' is not accepting jobs: Rejecting Jobs",
         common::MsgAnswer::Yes},
        {"print system stopped", true, false, "(CUPS) cannot be reached", common::MsgAnswer::Yes},
        {"no PDF wanted", false, true, "No printer is set up on this computer.", common::MsgAnswer::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintoutLab lab;
        testsupport::FakePrintSystem printSystem;
        if (c.queue)
            printSystem.add("LabLaser", Kind::NotAccepting);
        printSystem.running = c.running;
        testsupport::ScriptedDialogs dialogs;
        bramik::BramikContext context;
        context.DataPath = lab.local();
        context.ResultsPath = lab.dir.path() + "/Elsewhere";
        context.dialogs = &dialogs;
        const QString pdf = lab.dir.path() + "/Setup Information.pdf";
        dialogs.expectMessage(QLatin1String(c.told), c.answer);
        if (c.answer == common::MsgAnswer::Yes) {
            dialogs.expectFile(QStringLiteral("Save Setup Information as PDF"), pdf);
            dialogs.expectMessage(QStringLiteral("The setup information was saved as\r\r") +
                                  QDir::toNativeSeparators(pdf));
        }
        bramik::PrintSetupInformationOrPdf(context);
        dialogs.verify();
        EXPECT_EQ(dialogs.shown().front().title, "Print Setup Information");
        EXPECT_TRUE(printSystem.jobs.empty());
        EXPECT_EQ(QFileInfo::exists(pdf), c.answer == common::MsgAnswer::Yes);
        if (c.answer == common::MsgAnswer::Yes) {
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            ASSERT_TRUE(text.waitForFinished(20000));
            EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("Bramik Information"));
        }
    }
}
