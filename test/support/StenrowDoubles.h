#pragma once
// Doubles of the editor's role interfaces: hooks that record what the main window opens, and
// operations of the search's Accept that fail the test when one is called that the test did
// not expect (a test overrides those it expects).

#include "procedure-editor/library/core/ChosenProcedureOperations.h"
#include "procedure-editor/library/core/StenrowHooks.h"

#include <gtest/gtest.h>
#include <vector>

namespace stenrowtest {

// Records what the main window and the welcome screen open.
class RecordingHooks : public stenrow::StenrowHooks {
public:
    void ShowProcedureSearch(stenrow::Mode mode) override { searches.push_back(mode); }
    void ShowPackageDialog(stenrow::Mode mode) override { packages.push_back(mode); }
    void ShowNewProcedureHeader(common::schema::Allocation allocation) override {
        headers.push_back(std::move(allocation));
    }
    void ShowUncertaintyStatements() override { ++statements; }
    void ShowProcedureCostings() override { ++costings; }
    void ShowWizardChooser() override { ++wizardChoosers; }
    void ShowWizard(stenrow::Wizard wizard) override { wizards.push_back(wizard); }
    void ShowConversionDialog() override { ++conversions; }
    void CompactAllProcedures() override { ++compactions; }

    std::vector<stenrow::Mode> searches;
    std::vector<stenrow::Mode> packages;
    std::vector<common::schema::Allocation> headers; // kept: their claims hold the numbers
    int statements = 0;
    int costings = 0;
    int wizardChoosers = 0;
    std::vector<stenrow::Wizard> wizards;
    int conversions = 0;
    int compactions = 0;
};

// Every operation fails the test and does nothing (Cancelled).
class UnexpectedOperations : public stenrow::ChosenProcedureOperations {
public:
    using Outcome = stenrow::OperationOutcome;
    void AcceptStarts(stenrow::StenrowContext&, stenrow::Mode, bool) override {}
    Outcome EditHeader(stenrow::StenrowContext&, const Row&) override { return unexpected("EditHeader"); }
    Outcome ChooseReport(stenrow::StenrowContext&, const Row&) override { return unexpected("ChooseReport"); }
    Outcome PrintSummary(stenrow::StenrowContext&, const Row&) override { return unexpected("PrintSummary"); }
    stenrow::ExportFolderChoice ChooseExportFolder(stenrow::StenrowContext&, stenrow::Mode) override {
        return {unexpected("ChooseExportFolder"), {}};
    }
    Outcome SavePackage(stenrow::StenrowContext&, const Row&, const QString&, const QString&,
                        const QString&) override {
        return unexpected("SavePackage");
    }
    Outcome SaveWebPackage(stenrow::StenrowContext&, const Row&, const QString&, const QString&, int,
                           const QString&) override {
        return unexpected("SaveWebPackage");
    }
    Outcome ConvertAccreditation(stenrow::StenrowContext&, const Row&, bool) override {
        return unexpected("ConvertAccreditation");
    }
    Outcome ConvertLegacy(stenrow::StenrowContext&, stenrow::Mode, const stenrow::LegacyDataSet&) override {
        return unexpected("ConvertLegacy");
    }

private:
    static Outcome unexpected(const char* operation) {
        ADD_FAILURE() << "operation not expected: " << operation;
        return Outcome::cancelled();
    }
};

} // namespace stenrowtest
