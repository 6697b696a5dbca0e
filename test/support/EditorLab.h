/*
 * Prepares a laboratory, writes tests into procedure 41 and runs an EditMainForm on it. A test
 * normally calls make() first, then open(), acts on controls found by name, and checks the
 * database through stored(), storedNull() and storedCount(), which read the file and not the form.
 */
#pragma once
// The test editor opened on a fixture procedure (proc41 of a new laboratory, with standards
// in slots 01 and 03): tests given as field values, a valid meter test to move between,
// and the controls and stored fields read back by name.
#include "procedure-editor/editor/forms/EditMainForm.h"

#include "ProcedureBuilder.h"
#include "ProcedureLibrary.h"
#include "StenrowFixture.h"

#include <memory>
#include <vector>

namespace stenrowtest {

class EditorLab : public StenrowFixture {
public:
    // The laboratory must exist before the standards are set, because setStandard() updates its
    // setup database.
    void SetUp() override {
        StenrowFixture::SetUp();
        makeLab();
        usePaths();
        ctx.CurrentProc = QStringLiteral("proc41");
        ctx.CurrentMode = stenrow::Mode::Edit;
        setStandard("01", "9100 Universal Calibrator");
        setStandard("03", "9500 Oscilloscope Calibrator");
    }
    // Only updates: a number without a row in TRACEABILITY changes nothing and raises no failure
    // here.
    void setStandard(const QString& no, const QString& description) {
        auto db = common::schema::openDatabase(programs(), common::schema::kSetupDatabaseFile);
        db.query("UPDATE TRACEABILITY SET INST_DESCRIPTION = :d, Location = 'L' WHERE INST_NO = :n")
            .bind("d", description)
            .bind("n", no)
            .exec();
    }
    // A null that still carries the string type, for fields that should be stored as Null rather
    // than as empty text.
    static QVariant null() { return QVariant(QMetaType::fromType<QString>()); }
    // The number 41 must match the "proc41" set in the context and the 41 used by the reading
    // methods below.
    void make(const std::vector<testsupport::FieldValues>& tests) {
        testsupport::makeProcedure(procedures(), 41,
                                   {{"MANUFACTURER", "FLUKE"},
                                    {"MODEL_NUMBER", "8846A"},
                                    {"INSTRUMENT_DESCRIPTION", "DIGITAL MULTIMETER"}},
                                   tests);
    }
    // The extra fields are appended after the five common ones, without looking for a name given
    // twice.
    static testsupport::FieldValues test(int number, const QString& type, const QVariant& function,
                                         const QVariant& print, testsupport::FieldValues more = {}) {
        testsupport::FieldValues v{{"TEST_NUMBER", number},
                                   {"TEST_TYPE", type},
                                   {"TEST_FUNCTION", function},
                                   {"PRINT_RESULTS", print},
                                   {"TEST_TITLE", QStringLiteral("Test %1").arg(number)}};
        v.insert(v.end(), more.begin(), more.end());
        return v;
    }
    // A meter test (DC volts) that passes every check.
    static testsupport::FieldValues validMeter(int number, const QString& value = QStringLiteral("10mV")) {
        return test(number, "2", "1", "1",
                    {{"TEST_VALUE", value},
                     {"INST_ZERO", "2mV"},
                     {"INST_RANGE", "20V"},
                     {"%READING", "0.5"},
                     {"%FULL_SCALE", "0.1"},
                     {"TOLERANCE(+VALUE)", "0.52"},
                     {"NUMBER_OF_DECIMAL_PLACES", "3"},
                     {"Read_DP", "3"}});
    }
    // The editor on the procedure, loaded.
    stenrow::EditMainForm& open(stenrow::LoadOutcome expected = stenrow::LoadOutcome::Loaded) {
        // Destroys the old editor before the new one is built; the assignment alone would build
        // the new one first, and both would briefly share the context, view and hand-over.
        form.reset();
        form = std::make_unique<stenrow::EditMainForm>(ctx, view, handOver);
        // Set before loading, so that an exit during LoadProcedure() is recorded too.
        form->onClosed = [this](stenrow::EditorExit exit) { exits.push_back(exit); };
        EXPECT_EQ(form->LoadProcedure(), expected);
        return *form;
    }
    // A missing control fails the test but still returns null, so the caller goes on with a null
    // pointer.
    template <class W> W* child(const QString& name) {
        auto* w = form->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QString stored(int number, const QString& field) {
        const auto values = testsupport::columnOf(procedures(), 41, "TEST_INFORMATION", field);
        return values.size() >= static_cast<size_t>(number)
                   ? values[static_cast<size_t>(number - 1)].toString()
                   : QString("<none>");
    }
    // False for a missing row as well as for a field with a value.
    bool storedNull(int number, const QString& field) {
        const auto values = testsupport::columnOf(procedures(), 41, "TEST_INFORMATION", field);
        return values.size() >= static_cast<size_t>(number) &&
               values[static_cast<size_t>(number - 1)].isNull();
    }
    int storedCount() {
        return static_cast<int>(
            testsupport::columnOf(procedures(), 41, "TEST_INFORMATION", "TEST_NUMBER").size());
    }
    // The control is not hidden itself (its panel may be: another tab is open).
    bool visible(const QString& name) {
        auto* w = form->findChild<QWidget*>(name);
        return w && !w->isHidden();
    }

    // The view and the hand-over stand before the form, so they are destroyed after it.
    testsupport::RecordingEditorView view;
    stenrow::TestEditorHandOver handOver;
    std::unique_ptr<stenrow::EditMainForm> form;
    // Grows over all calls of open(); reopening doesn't clear it.
    std::vector<stenrow::EditorExit> exits;
};

} // namespace stenrowtest
