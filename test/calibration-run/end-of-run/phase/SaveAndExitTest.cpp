// The main window's "Save & Exit Calibration" over the certificate-number screen of a demo run:
// a save that saved nothing (the results file held by another bench, a failed write, no
// number, a number already used) leaves the run where it stands, the screen up and the menus
// as they were, so that the command saves again; a save that saved ends the run at the start
// screen with the menus idle.
#include "calibration-run/testing/phase/DemoRunFixture.h"

#include "calibration-run/end-of-run/save/SaveCalibration.h"
#include "common/db/Database.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/Schema.h"

#include <functional>
#include <map>
#include <optional>
#include <QAction>

using namespace runflowtest;

namespace save_and_exit_test {

class SaveAndExit : public DemoRunFixture {
protected:
    void TearDown() override {
        common::repositories::ResultsRepository::setSaveFaultHook({});
        otherBench.reset();
        DemoRunFixture::TearDown();
    }

    // The demo multimeter run through its tests and the end of the run to the certificate
    // number.
    void toTheCertificateNumber() {
        const Look nothing = [](const QString&, QWidget*) {};
        dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::No);
        ASSERT_NO_FATAL_FAILURE(runToTheReview("P0000001", "1", kMultimeterReadings, nothing));
        DemoRunFixture::toTheCertificateNumber(nothing);
        ASSERT_NE(certificateScreen(), nullptr);
    }
    SetCertForm* certificateScreen() { return host->endOfRun()->screens().setCertForm(); }

    // What the engineer sees of the run: the windows up besides the main window, and whether the
    // start screen is.
    QStringList windowsUp() {
        QStringList up;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != host->form() && w->windowType() != Qt::Popup &&
                w->windowType() != Qt::ToolTip)
                up << w->objectName();
        if (lookup() && lookup()->isVisible())
            up << QStringLiteral("the start screen");
        up.sort();
        return up;
    }
    // Every command of the main window's menus and whether it is offered.
    std::map<QString, bool> menuState() {
        std::map<QString, bool> state;
        for (const QAction* a : host->form()->findChildren<QAction*>())
            if (!a->objectName().isEmpty())
                state[a->objectName()] = a->isEnabled();
        return state;
    }
    // The commands offered, or no longer offered, since `before`.
    QStringList menusChangedSince(const std::map<QString, bool>& before) {
        QStringList changed;
        for (const auto& [name, on] : menuState())
            if (const auto was = before.find(name); was == before.end() || was->second != on)
                changed << name + (on ? QStringLiteral(" on") : QStringLiteral(" off"));
        return changed;
    }
    QLineEdit* numberBox() { return child<QLineEdit>(certificateScreen(), "CertNoBox"); }
    int stored(const QString& sql) {
        auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
        return db.scalar(sql).toInt();
    }
    QString storedRows() {
        return QStringLiteral("%1 calibrations, %2 results")
            .arg(stored(QStringLiteral("SELECT count(*) FROM Calibrations")))
            .arg(stored(QStringLiteral("SELECT count(*) FROM Results")));
    }

    std::optional<common::db::Database> otherBench;
};

// Each way a save saves nothing, met through the menu command on a run at its certificate
// number: the box says why, nothing is stored, and the run stays as it stood, the screen up and
// the menus unchanged. With the refusal taken away the command saves the run and ends it at the
// start screen with the menus idle.
TEST_F(SaveAndExit, ASaveThatSavedNothingKeepsTheRunForTheNextTryAndASaveEndsIt) {
    // Another unit's certificate, saved before.
    exec(QStringLiteral("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Job_no) "
                        "VALUES ('P0000002', 901, 'TAKEN-1', 'J901')"));
    struct Refusal {
        const char* what;
        const char* number;          // typed on the certificate-number screen; none: its proposal
        const char* title;           // of the box that says why
        const char* says;            // in the box's text
        std::function<void()> make;  // puts the refusal in the way
        std::function<void()> clear; // takes it away again
    };
    using common::repositories::ResultsRepository;
    const std::vector<Refusal> refusals = {
        {"another bench holding the results file past the wait", nullptr, "An Error Occurred During Saving",
         "is in use by another program: nothing was saved. Click Finish to try again.",
         [this] {
             run.Databases->setBusyTimeout(100); // the programs wait 5 s
             // The program's connection is open already (its opening waits as the engine does).
             ASSERT_TRUE(ResultsRepository(*run.Databases, lab.certificates()).check().ok());
             otherBench.emplace(
                 common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile));
             otherBench->exec(QStringLiteral("BEGIN EXCLUSIVE"));
         },
         [this] {
             otherBench->exec(QStringLiteral("ROLLBACK"));
             otherBench.reset();
             run.Databases->setBusyTimeout(common::db::kDefaultBusyTimeoutMs);
         }},
        {"the write failing at its commit", nullptr, "An Error Occurred During Saving",
         "The following error was encountered while saving :",
         [] {
             ResultsRepository::setSaveFaultHook([](common::repositories::SaveStep s) {
                 return s != common::repositories::SaveStep::Commit;
             });
         },
         [] { ResultsRepository::setSaveFaultHook({}); }},
        {"no number", "", "Certificate Number Not Entered", "A certificate number must be entered.", [] {},
         [] {}},
        {"a number already used", "TAKEN-1", "Certificate Number Exists",
         "This certificate number already exists, please enter a different number.", [] {}, [] {}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(toTheCertificateNumber());
        const QString proposal = numberBox()->text();
        ASSERT_FALSE(proposal.isEmpty());
        numberBox()->setText(r.number ? QString::fromUtf8(r.number) : proposal);
        const QString rows = storedRows();
        ASSERT_NO_FATAL_FAILURE(r.make());
        const QStringList windows = windowsUp();
        const auto menus = menuState();
        ASSERT_TRUE(menus.at(QStringLiteral("FileSaveCalMenu")));
        ASSERT_FALSE(host->form()->idle());

        dialogs.expectMessage(QLatin1String(r.title));
        trigger("FileSaveCalMenu");
        EXPECT_TRUE(dialogs.last().text.contains(QString::fromUtf8(r.says)))
            << dialogs.last().text.toStdString();
        EXPECT_NE(certificateScreen(), nullptr) << "the certificate-number screen closed";
        EXPECT_EQ(windowsUp(), windows);
        EXPECT_EQ(menusChangedSince(menus), QStringList());
        EXPECT_FALSE(host->form()->idle()) << "the menus say the run is over";
        EXPECT_FALSE(setup().ProcName.isEmpty()) << "the run was forgotten";
        r.clear();
        // Read once the file is free (another bench's hold keeps this reader out as well).
        EXPECT_EQ(storedRows(), rows) << "something stored";
        if (!certificateScreen())
            continue;
        EXPECT_TRUE(certificateScreen()->isVisible());
        EXPECT_FALSE(child<QWidget>(certificateScreen(), "SavePanel")->isVisible());

        // The same command again, nothing in the way.
        numberBox()->setText(proposal);
        trigger("FileSaveCalMenu");
        const QString cert = QStringLiteral("'%1'").arg(proposal);
        EXPECT_EQ(
            stored("SELECT count(*) FROM Calibrations WHERE Inst_ID = 'P0000001' AND Cert_No = " + cert), 1);
        EXPECT_EQ(stored("SELECT count(*) FROM Results WHERE Cert_No = " + cert), 12);
        auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
        EXPECT_EQ(
            db.scalar("SELECT Result_Value_B FROM Results WHERE Cert_No = " + cert + " AND Test_No = '2'")
                .toString(),
            "1.0005V")
            << "the reading in its one stored form";
        EXPECT_EQ(certificateScreen(), nullptr);
        EXPECT_EQ(windowsUp(), QStringList{QStringLiteral("the start screen")});
        EXPECT_TRUE(host->form()->isVisible());
        EXPECT_TRUE(host->form()->idle());
        EXPECT_FALSE(host->form()->command(QStringLiteral("FileSaveCalMenu"))->isEnabled());
        EXPECT_TRUE(setup().ProcName.isEmpty()) << "the run is over";
    }
}

} // namespace save_and_exit_test
