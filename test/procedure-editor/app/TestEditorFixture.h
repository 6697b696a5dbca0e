#pragma once
// Stenrow started on a lab with procedure 7 (a digital multimeter, no tests yet) chosen for
// editing, with the program's own windows: the header editor and, from it, the test editor.
#include "procedure-editor/app/EditorWindows.h"

#include "ProcedureBuilder.h"
#include "StenrowFixture.h"
#include "StenrowLibrary.h"

#include "procedure-editor/library/core/ProcedureFiles.h"
#include "procedure-editor/library/forms/HeaderForm.h"

#include <vector>

namespace stenrowtest {

class TestEditorFixture : public StenrowFixture {
protected:
    void SetUp() override {
        StenrowFixture::SetUp();
        makeStartableLab();
        ASSERT_TRUE(common::schema::CreateStandardUncerts(programs()).ok);
        loginAs(QStringLiteral("EDDY"));
        windows.SetMainWindow([this] { return menu(); });
        ASSERT_TRUE(startProgram(windows));
        addProcedure(procedures(), {7, "Digital Multimeter", "Fluke", "8846A", "1.0", std::nullopt, false});
        ctx.CurrentProc = QStringLiteral("proc7");
        ctx.CurrentMode = stenrow::Mode::Edit;
    }
    // Bare tests of one type (general tests unless told).
    void addTests(const std::vector<int>& numbers, const QString& type = QStringLiteral("4")) {
        auto db = common::schema::openProcedureDatabase(procedures(), 7);
        for (int n : numbers)
            common::schema::insertRow(db, QStringLiteral("TEST_INFORMATION"),
                                      {{QStringLiteral("TEST_NUMBER"), n},
                                       {QStringLiteral("TEST_TYPE"), type},
                                       {QStringLiteral("PRINT_RESULTS"), QStringLiteral("1")}});
    }
    stenrow::HeaderForm* openHeader() {
        EXPECT_TRUE(windows.Library().ShowProcedureHeader());
        return windows.Library().HeaderWindow();
    }
    // The test editor opened from the header editor `header`, as the header editor's Next
    // opens it.
    stenrow::EditMainForm* openTestEditorFrom(stenrow::HeaderForm* header) {
        header->hide(); // as the header editor's Next does before it hands over
        windows.Library().Services().OpenTestEditor(header->handOver());
        return windows.TestEditor();
    }
    bool claimed() const { return !stenrow::ProcedureClaim::tryTake(procedures(), QStringLiteral("proc7")); }

    stenrow::EditorWindows windows{ctx};
};

} // namespace stenrowtest
