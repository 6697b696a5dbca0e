#pragma once
// A whole run as an engineer takes it, for the run benchmarks: the demo laboratory with its
// multimeter procedure made into N copies of its "DCV 1V" test, Runval's main window and
// run phases on a virtual clock, and an operator who answers the screens: the unit looked
// up, the entry screen filled, the procedure and the As Found section chosen, then on each
// test screen a passing reading typed and Enter pressed.

#include "bench/support/BenchDialogs.h"
#include "bench/support/StartupFloor.h"
#include "calibration-run/app/startup/IdentFormHost.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/run-flow/forms/CalOpt1.h"
#include "calibration-run/run-flow/forms/EntryForm.h"
#include "calibration-run/run-flow/forms/IdEntryForm.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/run-flow/phase/ProcedureSteps.h"
#include "calibration-run/run-flow/phase/RunFlow.h"
#include "calibration-run/testing/phase/TestingPhase.h"
#include "calibration-run/testing/recovery/RecoveryFile.h"
#include "calibration-run/uncertainty/standards/StandardsCheck.h"
#include "common/db/Database.h"
#include "common/schema/Creators.h"
#include "common/services/Clock.h"

#include <memory>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

namespace bench {

// The demo laboratory whose procedure 1 holds `tests` copies of its "DCV 1V" test (a
// reading typed by the engineer against the demo calibrator), and nothing else.
struct RunLab : DemoLab {
    explicit RunLab(int tests) {
        if (!ok)
            return;
        ok = false;
        auto db = common::schema::openProcedureDatabase(tree.procedures, 1);
        const auto model =
            db.query(QStringLiteral("SELECT * FROM TEST_INFORMATION WHERE TEST_TITLE = 'DCV 1V'")).first();
        if (!model)
            return;
        auto t = db.transaction();
        db.exec(QStringLiteral("DELETE FROM TEST_INFORMATION"));
        for (int n = 1; n <= tests; ++n) {
            std::vector<std::pair<QString, QVariant>> row;
            for (int f = 0; f < model->size(); ++f) {
                const QString& name = model->names()[f];
                if (model->isNull(name))
                    continue;
                row.emplace_back(name, name == QLatin1String("TEST_NUMBER") ? QVariant(n) : model->value(f));
            }
            common::schema::insertRow(db, QStringLiteral("TEST_INFORMATION"), row);
        }
        t.commit();
        ok = true;
    }
};

// The engineer's answer on every screen of the run above.
class RunAnswers : public runval::TraceUncPresenter {
public:
    std::optional<bool> confirm(const runval::TraceUncView&) override { return true; }
};

// Where the walk through the tests ends: the review is not opened.
class RunEnd : public runval::AfterTesting {
public:
    void ShowReview() override { reached = true; }
    void EndRun() override { reached = true; }
    bool reached = false;
};

// Runval's main window on the lab, up to the first test screen of unit P0000001's
// procedure 1 (As Found). `ready()` is false (and `failure` says why) when a screen on the
// way did not come.
class RunOperator {
public:
    explicit RunOperator(const common::schema::LabTree& tree) {
        run.Paths.DataPath = tree.programs;
        run.Paths.ResultsPath = tree.certificates;
        run.Paths.ProcPath = tree.procedures;
        run.Options.OptStartScreen = 1;
        // The demo lab's standards as start-up reads them from its register.
        run.Roles.CalibratorModel = QStringLiteral("DEMO");
        run.Roles.MeterModel = QStringLiteral("DEMO");
        runval::IdentFormHostServices services{dialogs, clock, processes, sounds};
        services.askUutAddress = []() -> std::optional<QString> { return QStringLiteral("COM3"); };
        services.traceUnc = &answers;
        host = std::make_unique<runval::IdentFormHost>(run, services);
        host->load();
        host->form()->resize(1024, 768);
        host->form()->show();
        host->testing()->handOverTo(&end);
        start();
    }
    ~RunOperator() {
        host.reset();
        flush();
        QFile::remove(runval::RecoveryFilePath(run.Paths.DataPath, QStringLiteral("P0000001")));
    }
    RunOperator(const RunOperator&) = delete;
    RunOperator& operator=(const RunOperator&) = delete;

    bool ready() const { return failure == nullptr; }
    QWidget* screen() const { return host->testing()->testScreen(); }

    // Types a passing reading on the current test screen and presses Enter; the next screen
    // is then shown and painted. False when there was no screen to answer.
    bool answer() {
        QWidget* s = screen();
        auto* reading = s ? s->findChild<QLineEdit*>(QStringLiteral("ManEnt")) : nullptr;
        auto* enter = s ? s->findChild<QPushButton*>(QStringLiteral("EntBut")) : nullptr;
        if (!reading || !enter)
            return false;
        reading->setText(QStringLiteral("1.0005"));
        enter->click();
        flush();
        return true;
    }

    static void flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    BenchDialogs dialogs{common::MsgAnswer::Ok, true};
    common::VirtualClock clock;
    NoProcesses processes;
    NoSounds sounds;
    RunAnswers answers;
    RunEnd end;
    runval::RunContext run;
    std::unique_ptr<runval::IdentFormHost> host;
    const char* failure = nullptr;

private:
    template <typename W> static W* child(QWidget* form, const char* name) {
        return form ? form->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    static bool click(QWidget* form, const char* name) {
        auto* button = child<QPushButton>(form, name);
        if (button)
            button->click();
        flush();
        return button != nullptr;
    }

    void start() {
        runval::RunFlow& flow = *host->runFlow();
        host->ShowStartScreen();
        auto* id = child<QLineEdit>(flow.idEntry(), "IDText");
        if (!id) {
            failure = "no unit lookup";
            return;
        }
        id->setText(QStringLiteral("P0000001"));
        click(flow.idEntry(), "NextBut");
        QWidget* entry = flow.entryForm();
        auto* interval = child<QComboBox>(entry, "CintervalBox");
        auto* temperature = child<QComboBox>(entry, "RoomTempCombo");
        auto* type = child<QComboBox>(entry, "CertTypeCombo");
        if (!interval || !temperature || !type) {
            failure = "no entry screen";
            return;
        }
        interval->setEditText(QStringLiteral("52"));
        temperature->setEditText(QStringLiteral("21.5"));
        type->setCurrentIndex(0);
        emit type->activated(0); // as the engineer's choice of a standard certificate
        click(entry, "ContBut");
        auto* procedures = child<QListWidget>(flow.procedureList(), "QList");
        if (!procedures) {
            failure = "no procedure list";
            return;
        }
        for (int i = 0; i < procedures->count(); ++i)
            if (procedures->item(i)->text().left(5).trimmed() == QLatin1String("1"))
                procedures->setCurrentRow(i);
        click(flow.procedureList(), "SERRESACCBUT");
        auto* asFound = child<QRadioButton>(flow.calibrationOptions(), "CalOption_0");
        if (!asFound) {
            failure = "no calibration options";
            return;
        }
        asFound->setChecked(true);
        click(flow.calibrationOptions(), "EntBut");
        if (!screen())
            failure = "no first test screen";
    }
};

} // namespace bench
