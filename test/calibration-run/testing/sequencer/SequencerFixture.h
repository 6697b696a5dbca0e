#pragma once
// Doubles and builders for the sequencer tests: procedures built in memory, a scripted
// set of test screens that records what the walk opens, and a main window of check marks.

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/InstrumentState.h"
#include "calibration-run/testing/sequencer/TestSequencer.h"
#include "common/services/Clock.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace seqtest {

using runval::ProcedureRecord;
using runval::TestField;
using F = runval::TestField;

using Fields = std::initializer_list<std::pair<TestField, QString>>;

inline ProcedureRecord rec(Fields fields) {
    ProcedureRecord r;
    for (const auto& [f, v] : fields)
        r[f] = v;
    return r;
}
// A plain test record: a meter test of 10V unless fields say otherwise.
inline ProcedureRecord test(const QString& title, Fields more = {}) {
    ProcedureRecord r = rec({{TestField::TestType, "4"},
                             {TestField::TestTitle, title},
                             {TestField::TestValue, "10V"},
                             {TestField::PrintResults, "1"}});
    for (const auto& [f, v] : more)
        r[f] = v;
    return r;
}
// A certificate-format line with its print code and text.
inline ProcedureRecord format(const QString& code, const QString& text = {}) {
    return rec({{TestField::TestType, "6"},
                {TestField::PrintResults, code},
                {TestField::BeforeTestPrompt, text},
                {TestField::TestTitle, "Format"}});
}

// The screens: every screen or prompt opened is recorded with the test number and section.
class ScriptedScreens : public runval::TestScreens {
public:
    explicit ScriptedScreens(runval::TestRun& run) : run_(run) {}
    struct Shown {
        QString what; // "screen", "text", "picture"
        int test;
        int section;
        QString detail;
    };
    void ShowTestScreen(common::schema::TestKind kind) override {
        record("screen", common::schema::kindWord(kind));
    }
    void ShowPicturePrompt(const QString& path) override { record("picture", path); }
    void ShowTextPrompt(const QString& text) override { record("text", text); }
    void ShowReview() override { ends.push_back("review"); }
    void EndRun() override { ends.push_back("endrun"); }
    void ShowTestList() override { ends.push_back("testlist"); }
    void SetStandardsSafe() override { ++safeCalls; }
    void CloseProcedure() override { ends.push_back("closed"); }

    // (section, test) of every screen opened, in order.
    std::vector<std::pair<int, int>> visits() const {
        std::vector<std::pair<int, int>> v;
        for (const auto& s : shown)
            v.emplace_back(s.section, s.test);
        return v;
    }
    std::vector<int> tests() const {
        std::vector<int> v;
        for (const auto& s : shown)
            v.push_back(s.test);
        return v;
    }

    std::vector<Shown> shown;
    std::vector<QString> ends;
    std::vector<int> stored; // rows a result was stored for
    int safeCalls = 0;
    bool open = false;

private:
    void record(const char* what, const QString& detail) {
        shown.push_back({QString::fromLatin1(what), run_.TestNumber, run_.TestSection, detail});
        open = true;
    }
    runval::TestRun& run_;
};

class CheckWindow : public runval::RunWindow {
public:
    bool checked(runval::RunMenuItem item) const override {
        auto it = marks.find(item);
        return it != marks.end() && it->second;
    }
    void setChecked(runval::RunMenuItem item, bool on) override { marks[item] = on; }
    QString autoStepCaption() const override { return caption; }
    void setAutoStepCaption(const QString& c) override { caption = c; }
    void setActionText(const QString& text) override { actionTexts.push_back(text); }
    std::map<runval::RunMenuItem, bool> marks;
    QString caption = QStringLiteral("A &U T O S T E P");
    std::vector<QString> actionTexts;
};

class FakeStandards : public runval::StandardServices {
public:
    explicit FakeStandards(runval::TestRun& run) : run_(run) {}
    QString SelectStandard(int slot, bool makeCurrent) override {
        selected.emplace_back(slot, makeCurrent);
        if (makeCurrent)
            run_.CurrentTest.ModelCode = QStringLiteral("M%1").arg(slot);
        auto it = values.find(slot);
        return it == values.end() ? QStringLiteral("*") : it->second;
    }
    void LoadStandardAddress(int role) override { addresses.push_back(role); }
    std::map<int, QString> values;
    std::vector<std::pair<int, bool>> selected;
    std::vector<int> addresses;

private:
    runval::TestRun& run_;
};

// A run with its sequencer over records built in memory.
class SequencerTest : public ::testing::Test {
protected:
    SequencerTest() : screens(run), standards(run) {}

    runval::TestSequencer& make(std::vector<ProcedureRecord> records) {
        runval::ProcedureRecords procedure;
        for (const auto& r : records)
            procedure.append(r);
        procedure.setHeader(runval::ProcedureHeader{});
        seq = std::make_unique<runval::TestSequencer>(
            run, runval::SequencerServices{&dialogs, &clock, &window, &screens, &standards, &instruments});
        seq->setRecords(std::move(procedure));
        return *seq;
    }
    // Prepares, positions and loads the first test, then answers every screen with "E"
    // until the walk ends. Returns the number of actions taken.
    int runWalk(int calSection) {
        seq->PrepareProcedure();
        setup.CalSection = calSection;
        return start();
    }
    int start() {
        seq->PositionRunStart();
        seq->LoadCurrentTest();
        return answerAll();
    }
    // An action letter as the testing phase takes it: the rows the step stores are recorded.
    void act(const QString& letter) {
        const runval::TestStep step = seq->BeginAction(letter);
        if (step.store == runval::TestStep::Store::Result)
            screens.stored.push_back(step.row);
        seq->FinishAction(step);
    }
    int answerAll(const QString& letter = QStringLiteral("E")) {
        int actions = 0;
        while (screens.open && actions < 100000) {
            screens.open = false;
            act(letter);
            ++actions;
        }
        return actions;
    }

    // The program's context, the run's facts as a set-up leaves them, and the testing
    // phase's record of the run that the sequencer walks.
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};

    runval::InstrumentState instruments; // what the laboratory's drivers found
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock;
    CheckWindow window;
    ScriptedScreens screens;
    FakeStandards standards;
    std::unique_ptr<runval::TestSequencer> seq;
};

} // namespace seqtest
