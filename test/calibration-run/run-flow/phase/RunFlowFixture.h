#pragma once
// The set-up screens of a run behind the main window, driven through IdentFormHost on the
// demo lab: the window under test is found by its object name and its buttons are clicked.
#include "calibration-run/app/startup/IdentFormHost.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "calibration-run/run-flow/forms/EntryForm.h"
#include "calibration-run/run-flow/forms/IdEntryForm.h"
#include "calibration-run/run-flow/phase/LookupSteps.h"
#include "calibration-run/run-flow/phase/ProcedureSteps.h"
#include "calibration-run/run-flow/phase/RunFlow.h"
#include "calibration-run/run-flow/phase/UnitListSteps.h"
#include "calibration-run/run-flow/start/EntryLogic.h"
#include "calibration-run/testing/phase/TestingPhase.h"
#include "calibration-run/uncertainty/standards/StandardsCheck.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "common/services/Clock.h"
#include "common/text/EngValue.h"

#include "LabFixture.h"
#include "RecordingProcessService.h"
#include "RecordingSoundService.h"
#include "RunPhases.h"
#include "ScriptedDialogs.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace runflowtest {

using namespace runval;
using Box = EntryBox;

// The confirmation of a procedure's standards: answers as told and keeps what it showed.
class FakeTraceUnc : public TraceUncPresenter {
public:
    std::optional<bool> answer = true;
    int shown = 0;
    TraceUncView last;
    // Called as the confirmation shows.
    std::function<void()> onShow;
    std::optional<bool> confirm(const TraceUncView& view) override {
        ++shown;
        last = view;
        if (onShow)
            onShow();
        return answer;
    }
};

class RunFlowTest : public ::testing::Test {
protected:
    // `withProcedures`: the demo procedures in the lab's registry (the tree takes longer);
    // `withStock`: the stock catalogue, which prices the run at its end.
    explicit RunFlowTest(bool withProcedures = false, bool withStock = false)
        : lab(testsupport::LabFixture::Options{true, withProcedures, withStock}) {
        withStock_ = withStock;
    }

private:
    QLocale processLocale_; // the locale the test process runs in, given back at the end
    bool withStock_ = false;

protected:
    void SetUp() override {
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        run.Paths.DataPath = lab.programs();
        run.Paths.ResultsPath = lab.certificates();
        run.Paths.ProcPath = lab.procedures();
        if (withStock_)
            run.Paths.StockDbPath = lab.root() + QStringLiteral("/Stock/StockDB.mdb");
        run.Options.OptStartScreen = 1;
        // In the C locale the run is a British lab's; under any other (the test command runs some
        // of these suites under several) it is that locale's, as the program's.
        if (QLocale().language() == QLocale::C)
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        IdentFormHostServices services{dialogs, clock, processes, sounds};
        services.askUutAddress = [this]() -> std::optional<QString> {
            ++addressAsked;
            return uutAddress;
        };
        services.traceUnc = &traceUnc;
        addServices(services);
        host = std::make_unique<IdentFormHost>(run, services);
        host->load();
        host->form()->resize(1024, 768);
        host->form()->show();
    }
    // The program's ports and drivers, for a fixture whose run drives standards (none by
    // default: nothing is driven).
    virtual void addServices(IdentFormHostServices& /*services*/) {}
    void TearDown() override {
        host.reset();
        flush();
        QLocale::setDefault(processLocale_);
    }

    // Runs the steps queued behind the current event and deletes the closed windows.
    static void flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    RunFlow& flow() { return *host->runFlow(); }
    // The run as the main window's phases hold it: the set-up's facts, the testing phase's
    // record, the end of the run's verdict and entries; all of them with the program's context.
    RunSetup& setup() { return flow().setup(); }
    TestRun& tests() { return host->testing()->tests(); }
    RunEnding& ending() { return host->endOfRun()->ending(); }
    testsupport::RunData phases() { return {run, setup(), tests(), ending()}; }
    IdEntryForm* lookup() { return flow().idEntry(); }
    EntryForm* entry() { return flow().entryForm(); }

    template <typename W> W* child(QWidget* form, const char* name) {
        auto* w = form ? form->findChild<W*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(QWidget* form, const char* name) {
        if (auto* b = child<QPushButton>(form, name))
            b->click();
        flush();
    }
    // Types the key into the lookup's box and presses Next.
    void lookUp(const char* boxName, const QString& key) {
        ASSERT_NE(lookup(), nullptr);
        auto* box = child<QLineEdit>(lookup(), boxName);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible()) << boxName;
        box->clear();
        QTest::keyClicks(box, key);
        click(lookup(), "NextBut");
    }
    // The entry screen completed as the engineer completes it for a standard certificate (a
    // 52-week interval, 21.5 degrees, the first certificate type chosen) and Next pressed.
    void completeTheEntryScreen() {
        child<QComboBox>(entry(), "CintervalBox")->setEditText("52");
        child<QComboBox>(entry(), "RoomTempCombo")->setEditText("21.5");
        auto* type = child<QComboBox>(entry(), "CertTypeCombo");
        type->setCurrentIndex(0);
        emit type->activated(0);
        click(entry(), "ContBut");
    }
    // A command of the main window's menus, as the engineer chooses it.
    void trigger(const char* name) {
        QAction* a = host->form()->command(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        flush();
    }
    // A new unit looked up by `serial` from Calibrate, By Serial Number: its entry screen opens
    // as a new unit's (Back shown, no manufacturer or model), is completed for the model XR-9,
    // of which the lab has no procedure, and Next searches the procedure for that model. The
    // question of another search is answered No; the entry screen stays.
    void newUnitSearchesItsProcedure(const QString& serial) {
        trigger("FileCalSerial");
        lookUp("SerialText", serial);
        ASSERT_NE(entry(), nullptr);
        EXPECT_EQ(setup().RunKind, 0);
        EXPECT_TRUE(child<QPushButton>(entry(), "PrevBut")->isVisible());
        EXPECT_EQ(text("ManufBox"), "");
        EXPECT_EQ(text("ModelBox"), "");
        child<QLineEdit>(entry(), "ModelBox")->setText("XR-9");
        child<QComboBox>(entry(), "CintervalBox")->setEditText("52");
        child<QComboBox>(entry(), "RoomTempCombo")->setEditText("21.5");
        child<QComboBox>(entry(), "CertTypeCombo")->setCurrentIndex(0);
        dialogs.expectMessage("No procedure match found", common::MsgAnswer::No);
        click(entry(), "ContBut");
        EXPECT_EQ(dialogs.last().text, "A Standard procedure was not found for instrument model 'XR-9'.\r\r"
                                       "Do you want to search for another procedure?");
        EXPECT_NE(entry(), nullptr);
    }
    QString text(const char* name) {
        if (auto* e = child<QLineEdit>(entry(), name))
            return e->text();
        return {};
    }
    void exec(const QString& sql) {
        auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
        db.query(sql).exec();
    }

    testsupport::LabFixture lab;
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    testsupport::RecordingProcessService processes;
    testsupport::RecordingSoundService sounds;
    RunContext run;
    FakeTraceUnc traceUnc;
    std::optional<QString> uutAddress = QStringLiteral("COM3");
    int addressAsked = 0;
    std::unique_ptr<IdentFormHost> host;
};

} // namespace runflowtest
