#pragma once
// The test screens' routines of other parts of the program, joined for a run: the command
// scripts and external programs (scripts/), the uncertainty budget (uncertainty/budget and
// its window) and the 5051's watches on the digital I/O card.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/scripts/CommandScripts.h"
#include "calibration-run/testing/screens/RunFormulaContext.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/repositories/Records.h"

#include <memory>

class QWidget;

namespace runval {

namespace dio {
class DioCardHost;
}
namespace uncertainty {
class UncertaintyCalculator;
}
class StandardDrivers;

struct RunScreenParts {
    TestRun& run;
    Ports& ports;
    common::DialogService& dialogs;
    common::Clock& clock;
    common::SoundService& sounds;
    common::ProcessService& processes;
    dio::DioCardHost* dio = nullptr; // none: no 5051
    // The windows the scripts speak through; none: they show nothing.
    ScriptScreens* screens = nullptr;
    // The laboratory's drivers (what they found, the yes/no checks, the 5051's output);
    // none: no drivers.
    StandardDrivers* drivers = nullptr;
};

class RunScreenHooks final : public ScreenHooks {
public:
    explicit RunScreenHooks(const RunScreenParts& parts);
    ~RunScreenHooks() override;

    // The window the budget's window opens over.
    void setWindowParent(QWidget* parent) { parent_ = parent; }

    void RunTestCommands(bool before, const ScreenValues& screen) override;
    void RunCommandScript(const QString& script, const ScreenValues& screen) override;
    ExternalReading RunExternalControlProgram(const QString& functionWord, const QString& readingText,
                                              double perSpec) override;
    ExternalReading RunExternalCalProgram(const QString& function, const QString& readingText,
                                          double perSpec) override;
    QString CalcTestUncertainty(const QString& noise, bool showBreakdown, double nominal) override;
    QStringList NoiseChoices(QString* selected) override;
    Watches5051 watches5051() override;
    bool check5051Output() override;
    void zero5051Output() override;
    void HideUutProgramMenus() override;
    void OpenComPort(int port, bool linesOff) override;
    // The ramp goes through the ports' status sink (the main window's information window).
    void ShowRampWindow(const QString& text) override;
    void SetRampProgress(int percent) override;
    void CloseRampWindow() override;
    // The command goes to the serial control's open port.
    QString SendSerialCommand(const QString& command) override;
    const InstrumentState* instruments() const override;

private:
    // The current test's stored record; nullptr when no procedure is open.
    const common::repositories::TestInformation* currentRecord() const;
    uncertainty::UncertaintyCalculator& calculator();

    RunScreenParts parts_;
    RunFormulaContext formulas_;
    ScriptScreens noScreens_;
    CommandScripts scripts_;
    std::unique_ptr<uncertainty::UncertaintyCalculator> calculator_;
    const void* calculatorProcedure_ = nullptr; // the procedure the cached files belong to
    QWidget* parent_ = nullptr;
};

} // namespace runval
