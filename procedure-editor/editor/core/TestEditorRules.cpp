/*
 * Displays the bound test and lays the screen out for its type and function. showTest derives a
 * description of the display from the record, fills the controls and then runs the same layout and
 * option handlers that a user's choice runs, with showing_ raised so that set records their writes
 * as shown and not as edits. typeChosen works the other way round: it stores the new type's fields
 * first and then displays the whole test again. The layout decisions come from free functions that
 * return a description, and typeLayout and functionLayout apply it to the screen and to the few
 * fields it concerns.
 */
#include "procedure-editor/editor/core/TestEditorRules.h"

#include "common/text/NumberReading.h"
#include "procedure-editor/editor/core/EditorControls.h"
#include "procedure-editor/editor/core/TestValidation.h"

namespace stenrow {

using common::MsgIcon;
using common::repositories::TestInformation;
using common::schema::TestType;

namespace {

// The field groups, each shown and hidden as one.
const std::initializer_list<const char*> kDecimals{"DPText_0", "DPText_1", "DPTEXTLAB_0", "DPTEXTLAB_1"};
const std::initializer_list<const char*> kFrequency{"FREQLAB", "FREQTEXT"};
const std::initializer_list<const char*> kCounts{"COUNTLAB", "COUNTEXT"};
const std::initializer_list<const char*> kUncertainty{"UNCERLAB", "UNCERTEXT"};
const std::initializer_list<const char*> kTotalAccuracy{"TotAccText", "POSSYM_3"};
const std::initializer_list<const char*> kFunction{"TestFuncLab", "TestFuncList"};
const std::initializer_list<const char*> kSelector{"THERMOLAB", "THERMOLIST"};

// Sets the "showing" flag for a scope and puts the one before it back.
class Showing {
public:
    // Scopes may nest: an inner one finds the flag already true and puts true back, so it does not
    // end the outer display early. was_ takes the old value before the body raises the flag.
    Showing(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Showing() { flag_ = was_; }
    // A copy would put the old value back a second time, at the end of its own life, so copying is
    // ruled out.
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;

private:
    bool& flag_;
    bool was_;
};

} // namespace

// An absent, empty or blank value counts as ticked, just like 1. The 0 that boxClicked stores for
// a cleared box does not.
bool autoUnitsTicked(const common::repositories::Text& autoUnits) {
    const QString t = autoUnits.value_or(QString()).trimmed();
    return t.isEmpty() || t == u"1";
}

// The names stand in the order of the type list, so position 3 gives General, and a position
// outside the list gives an empty name. kTypeListCount must not grow past the eleven names here.
QString typeFooterName(int position) {
    static const char* const names[] = {"Oscilloscope", "Meter",        "Measurement", "General",
                                        "Pass/Fail",    "Print Format", "Insulation",  "PAT",
                                        "RCD",          "Loop",         "Pressure"};
    return position >= 0 && position < kTypeListCount ? QString::fromLatin1(names[position]) : QString();
}

TestEditorRules::TestEditorRules(EditorSession& session) : session_(session) {}

QString TestEditorRules::field(BoundTest::Member member) const {
    return session_.bound().text(member);
}

// The choice between the two kinds of store is made here, so a handler tests showing_ itself only
// where more than the kind of store depends on it.
void TestEditorRules::set(BoundTest::Member member, const QString& value) {
    // While a stored test is shown, the options and lists write the codes they show: the
    // display of the test, not an edit of it.
    if (showing_)
        session_.bound().setShown(member, value);
    else
        session_.bound().set(member, value);
}

// The code is trimmed and upper-cased, so a stored "a" is handled as type A throughout the rules
// that ask here.
QString TestEditorRules::testType() const {
    return field(&TestInformation::TEST_TYPE).trimmed().toUpper();
}

QString TestEditorRules::testFunction() const {
    return field(&TestInformation::TEST_FUNCTION).trimmed();
}

// For texts that a rule writes but that must be treated like typed ones: the handler is called
// directly after the box is set. Where the field is written separately, a plain setText is used
// instead.
void TestEditorRules::typeInto(EditorScreen& s, const QString& control, const QString& text) {
    s.setText(control, text);
    textChanged(s, control, text);
}

void TestEditorRules::help(EditorScreen& s, const QString& text) {
    // The help line is English: another language leaves it as it is.
    if (language_.english)
        s.setText(QStringLiteral("HelpPanel"), text);
}

// ---------------------------------------------------------------- showing a test

void TestEditorRules::procedureLoaded(EditorScreen& s) {
    // Fills the lists that belong to the procedure and not to a single test, then displays the
    // current test. The lists must come first, because showTest selects lines in them.
    const TestEditorHandOver& handOver = session_.handOver;
    s.fill(QStringLiteral("AMPFREQLIST"), amplitudeFrequencies());
    s.fill(QStringLiteral("GRATLIST"), graticuleHeights());
    s.fill(QStringLiteral("WAVELIST"), waveformEntries(session_.names));
    s.fill(QStringLiteral("DPText_0"), decimalPlaces());
    s.fill(QStringLiteral("DPText_1"), decimalPlaces());
    s.fill(QStringLiteral("IEEECustList"), session_.referenceLines());
    s.fill(QStringLiteral("ReadInstCombo"), session_.readbackInstruments());
    s.check(QStringLiteral("AutoCheck"), session_.autoUncerts());
    // The slot labels of the header editor's standards: a slot without a standard has no box.
    for (int i = 0; i < 8; ++i) {
        // Labels count from 0 and boxes from 1: GPIBLab_0 belongs to IEEE1TEXT.
        const QString label = handOver.gpibSlotLabels[static_cast<size_t>(i)];
        s.setText(QStringLiteral("GPIBLab_%1").arg(i), label);
        s.show(QStringLiteral("GPIBLab_%1").arg(i), !label.isEmpty());
        s.show(QStringLiteral("IEEE%1TEXT").arg(i + 1), !label.isEmpty());
    }
    // The ninth pair depends on uutSlotLabel, which decides here only whether the pair is visible.
    s.show(QStringLiteral("IEEE9TEXT"), !handOver.uutSlotLabel.isEmpty());
    s.show(QStringLiteral("GPIBLab_8"), !handOver.uutSlotLabel.isEmpty());
    for (int i = 0; i < 2; ++i) {
        const QString label = handOver.rs232SlotLabels[static_cast<size_t>(i)];
        s.setText(QStringLiteral("RS232%1LAB").arg(i + 1), label);
        s.show(QStringLiteral("RS232%1LAB").arg(i + 1), !label.isEmpty());
        s.show(QStringLiteral("RS232%1TEXT").arg(i + 1), !label.isEmpty());
    }
    s.setText(QStringLiteral("TESTHEADLAB_0"), QString::number(session_.currentTestNumber()));
    showTest(s);
    // Has to follow showTest, whose tab handling writes a help line of its own.
    help(s, checkHelpLine());
}

// Puts the stored fields back into their boxes in display form. It does not raise showing_ itself,
// so callers hold a Showing scope; otherwise a change raised by the filling would count as an
// edit.
void TestEditorRules::refreshBoundControls(EditorScreen& s) {
    for (const BoundControl& b : boundControls())
        s.setText(QString::fromLatin1(b.name), shownTextOfField(QString::fromLatin1(b.name), field(b.field)));
}

bool TestEditorRules::clearUnusedFields(EditorScreen& s) {
    // ClearUnusedFields empties members of this copy and names them, and each one is then written
    // through set so that the bound test takes part in the change. Returns false, without touching
    // the screen, when there was nothing to clear.
    TestInformation record = session_.bound().record();
    const auto cleared = ClearUnusedFields(record);
    if (cleared.empty())
        return false;
    for (const auto member : cleared)
        set(member, common::repositories::text(record.*member));
    // Opened only after the writes: under it, set would record the cleared values as shown and not
    // as edits.
    Showing showing(showing_);
    refreshBoundControls(s);
    return true;
}

// Displays the bound test; the order of the steps is the rule here. Lists are filled before their
// entries are selected, the function is laid out before the type, and the steps behind both
// correct what the layouts have changed. The description d is worked out once at the start, so a
// field that a layout may write in between, such as the input method, is read from the record
// again.
void TestEditorRules::showTest(EditorScreen& s) {
    Showing showing(showing_);
    DisplayInputs in;
    in.levelledScopeCalibrator = session_.levelledScopeCalibrator();
    in.names = session_.names;
    in.blankLineCaption = s.text(QStringLiteral("BLLab"));
    in.pageBreakCaption = s.text(QStringLiteral("PBLab"));
    const TestInformation& record = session_.bound().record();
    // The namespace is needed: inside this class a plain showTest would find the method and not
    // the free function.
    const TestDisplay d = stenrow::showTest(record, in);

    // Every option off, the lists rebuilt, the bound controls filled.
    for (const QStringList& group : optionGroups())
        for (const QString& option : group)
            s.check(option, false);
    s.show(QStringLiteral("EditComCheck"), false);
    s.fill(QStringLiteral("TestTypeList"), d.typeEntries);
    s.fill(QStringLiteral("TestFuncList"), d.functionEntries);
    refreshBoundControls(s);

    // The active tab again; a print line opens on its Print tab unless the Test tab is active.
    tabClicked(s, activeTab_);
    s.fill(QStringLiteral("PrintTypeList"), d.printEntries);
    // tabClicked also updates activeTab_, so once a print line has moved the screen to the Print
    // tab, the tests shown after it open there too.
    if (d.printLines && activeTab_ != 0)
        tabClicked(s, 4);

    s.check(QStringLiteral("DualChk"), d.dual);
    checkBlinking(s, QStringLiteral("FourWireChk"), d.fourWire);
    // typeLayout can hide this box but does not bring it back, so the box must have its visibility
    // before that layout runs.
    s.show(QStringLiteral("FourWireChk"), d.fourWireVisible);
    for (const QString& error : d.errors)
        s.message(kDisplayErrorTitle, displayErrorText(error), MsgIcon::Exclamation);

    // The function, then the type: their handlers lay the panels out (the display pass).
    if (d.functionEntry) {
        s.select(QStringLiteral("TestFuncList"), *d.functionEntry);
        // Passing false marks this as a display: the defaults of a fresh choice, the emptied range
        // field and the jump to the Test tab stay away from a stored test.
        functionLayout(s, *d.functionEntry, false);
    }
    // Set after the function's layout, which shows or hides both by its own rule, so that the
    // display's answer stands.
    s.show(QStringLiteral("PERVALGROUP"), d.accuracyControls);
    s.show(QStringLiteral("INSTRNGLIST"), d.accuracyControls);
    if (d.typeEntry) {
        s.select(QStringLiteral("TestTypeList"), *d.typeEntry);
        typeLayout(s, *d.typeEntry);
    } else {
        // Position -1 empties the footer name and ends the layout before the field groups are
        // touched.
        typeLayout(s, -1);
    }

    // The type's layout may have written the input method: the option follows the field now.
    selectInput(s, inputOptionFor(field(&TestInformation::INPUT_METHOD)));
    s.check(QString::fromLatin1(d.helpScreen ? "BefPromYesOpt" : "BefPromNoOpt"), true);
    helpScreenClicked(s, d.helpScreen);
    s.check(QString::fromLatin1(d.autostep ? "POPYesOpt" : "POPNoOpt"), true);
    autostepClicked(s, d.autostep);
    if (d.printEntry) {
        s.select(QStringLiteral("PrintTypeList"), *d.printEntry);
        printTypeChosen(s, *d.printEntry);
    }
    // The instrument range list shows INST_RANGE: the box and the field agree.
    s.setText(QStringLiteral("INSTRNGLIST"),
              shownTextOfField(QStringLiteral("INSTRNGLIST"), d.instrumentRange));
    s.check(QString::fromLatin1(d.defaultStandard ? "IEEEDEF" : "IEEECUST"), true);
    // The custom standard is found by its INST_NO, not by its position in the register.
    s.select(QStringLiteral("IEEECustList"),
             d.defaultStandard ? -1
                               : session_.referenceLineOf(field(&TestInformation::TOLERANCE_MINUS_VALUE)));

    if (testType() == u"1") {
        s.setText(QStringLiteral("AMPFREQLIST"), d.amplitudeFrequency);
        s.setText(QStringLiteral("GRATLIST"), d.graticuleHeight);
        s.select(QStringLiteral("WAVELIST"), d.waveEntry);
    }
    if (d.passOptions) {
        s.check(QString::fromLatin1(kPassAnswers[static_cast<size_t>(d.answer)]), true);
        if (d.passNoAndPassVisible) {
            s.show(QStringLiteral("PASSNOOPT"), true);
            s.show(QStringLiteral("PASSPASSOPT"), true);
        }
    }
    // The layouts above may already have changed the selector, the DMM caption, the voltage list
    // and the current's label. For a stored test d has the last word, so these lines must stay
    // behind them.
    s.show(kSelector, d.selectorVisible ? Show::Shown : Show::Hidden);
    s.setText(QStringLiteral("DMMLAB"), d.dmmCaption);
    s.show(QStringLiteral("VoltageList"), d.voltageVisible);
    s.show(QStringLiteral("PCLab"), d.powerCurrentVisible);
    if (testType() == u"B") {
        s.select(QStringLiteral("THERMOLIST"), d.pressureInputEntry);
        s.show(QStringLiteral("ReadInstCombo"), d.readbackVisible);
        // The stored entry can lie beyond the instruments listed now: with three in the list,
        // entry 2 is selected, while entry 3 becomes -1 and selects nothing.
        if (d.readbackEntry)
            s.select(QStringLiteral("ReadInstCombo"),
                     *d.readbackEntry < s.count(QStringLiteral("ReadInstCombo")) ? *d.readbackEntry : -1);
    } else {
        s.show(QStringLiteral("ReadInstCombo"), false);
    }
    s.check(QStringLiteral("AutoUnit"), d.autoUnits);
    checkBlinking(s, QStringLiteral("PeakChk"), d.peak);
    s.show(QStringLiteral("PeakChk"), d.peakVisible);
    s.check(QStringLiteral("EditComCheck"), d.editDuringCalibration);

    // The stability option of the stored delay, its number in the box.
    s.check(QString::fromLatin1(kStabilityOptions[static_cast<size_t>(d.stability)]), true);
    s.setText(QStringLiteral("PreTestText"), d.stabilityNumber);
    // With showing_ raised, this replay only arranges the number box: it stays visible with the
    // number just set, or is emptied and hidden for the options that take none.
    stabilityClicked(s, static_cast<int>(d.stability));
    s.setText(QStringLiteral("TESTHEADLAB_0"), QString::number(session_.currentTestNumber()));

    // The Instruments tab's standard.
    s.show(QStringLiteral("IEEECustList"), !d.defaultStandard);
    s.toolTip(QStringLiteral("IEEECustList"),
              d.defaultStandard ? QString() : s.text(QStringLiteral("IEEECustList")));
    customCaption(s);
    s.setText(QStringLiteral("LabProcCombo"), field(&TestInformation::LabProcUncert));
    s.setText(QStringLiteral("TraceUncertLineCombo"), field(&TestInformation::TraceUncertLine));
    s.toolTip(QStringLiteral("LabProcCombo"), field(&TestInformation::LabProcUncert));
    s.toolTip(QStringLiteral("TraceUncertLineCombo"), field(&TestInformation::TraceUncertLine));
    // Errors of the test shown before must not remain; a power test fills the list anew from the
    // boxes set above.
    powerErrors_.clear();
    if (powerTest(testFunction()))
        powerCurrent(s);
}

void TestEditorRules::checkBlinking(EditorScreen& s, const QString& box, bool on) {
    s.check(box, on);
    // A checked box blinks on the timer; unchecked, its caption is black at once.
    if (!on)
        s.colour(box, kOwnColour);
}

// ---------------------------------------------------------------- type and function

void TestEditorRules::typeChosen(EditorScreen& s, int position) {
    // A selection that arrives during a display only lays the screen out. Going further would
    // clear the function and the value of the test being shown.
    if (showing_) {
        typeLayout(s, position);
        return;
    }
    // Taken before the new type is stored, as it decides at the end whether a print line was left.
    const QString previous = testType();
    if (position >= 0 && position < kTypeListCount) {
        // The old type's marks go, and the fields it used that the new one may not: both act
        // on the type still stored.
        s.notify(RuleNotice::ResetMarks);
        clearUnusedFields(s);
    }
    if (position >= 0) {
        // Position 5 is the print line, stored as type 6. Its print choice is emptied as well,
        // because a print line takes its code from another list than a test does.
        if (position == 5) {
            set(&TestInformation::TEST_FUNCTION, QString());
            set(&TestInformation::PRINT_RESULTS, QString());
            set(&TestInformation::TEST_TYPE, QStringLiteral("6"));
            set(&TestInformation::TEST_VALUE, QString());
        } else if (position < kTypeListCount) {
            set(&TestInformation::TEST_FUNCTION, QString());
            // A type without a method of its own keeps the one stored, and a method that already
            // matches is not written again.
            if (const auto method = typeChoiceInputMethod(position);
                method && field(&TestInformation::INPUT_METHOD) != *method)
                set(&TestInformation::INPUT_METHOD, *method);
            set(&TestInformation::TEST_TYPE, common::schema::code(static_cast<TestType>(position)));
            // A pass/fail test starts with an answer in place of a number, and without
            // uncertainties.
            if (position == 4) {
                set(&TestInformation::UNCERTAINTIES, QString());
                set(&TestInformation::TEST_VALUE, QStringLiteral("YES"));
            }
            if (const QString word = typeStatusWord(position); !word.isEmpty())
                s.status(word);
        }
        s.notify(RuleNotice::TestLineChanged);
    }
    // A print line that becomes a test leaves no print-line panel behind.
    if (previous == u"6" && position != 5) {
        s.show(QStringLiteral("PRNPANEL"), false);
        s.show(QStringLiteral("PLINE_2"), false);
    }
    // The stores are finished by now, so the display can rebuild the function and print lists for
    // the new type and lay out its panels.
    showTest(s);
}

// The first part goes by the stored type code, the rest by the position in the type list, so the
// two must belong together. Besides arranging the screen it can write fields: the input method, a
// test value that no longer fits, and the first function of a loop test.
void TestEditorRules::typeLayout(EditorScreen& s, int position) {
    const QString type = testType();
    const QString function = testFunction();
    // The boxes and the data panel by the stored type.
    s.show(QStringLiteral("FourWireChk"),
           !s.hidden(QStringLiteral("FourWireChk")) && (type == u"2" || type == u"3"));
    s.show(QStringLiteral("PeakChk"), type == u"3");
    if (typeNeedsFunction(type)) {
        if (function.isEmpty())
            s.show(QStringLiteral("MULPANEL"), false);
    } else if (type == u"4" || type == u"5" || type == u"A") {
        // On another tab the panel has to wait; tabClicked shows it when the Test tab is chosen.
        if (activeTab_ == 0)
            s.show(QStringLiteral("MULPANEL"), true);
    } else {
        s.show(QStringLiteral("MULPANEL"), false);
    }
    if (position < 0 || position >= kTypeListCount) {
        // No type: the footer names none.
        s.setText(QStringLiteral("TESTHEADLAB_1"), QString());
        return;
    }
    if (position == 5) {
        // The certificate-format line: the print panel.
        s.show(kFunction, Show::Hidden);
        s.show({"ADVPANEL", "INTPANEL", "PROMPANEL", "MULPANEL"}, Show::Hidden);
        // Tabs 1 to 3 are switched off for a print line, so unless the Test tab is active the
        // screen moves to Print.
        if (activeTab_ != 0) {
            markTab(s, 4);
            s.show(QStringLiteral("PRNPANEL"), true);
        }
        setTabs(s, false, true);
        s.setText(QStringLiteral("TESTHEADLAB_1"), typeFooterName(position));
        return;
    }
    s.show(QStringLiteral("PLINE_2"), false);
    TypeLayoutInputs in;
    in.testFunction = function;
    // The layout depends on the line selected in the function list, which is why showTest selects
    // the function before it calls this.
    in.functionEntry = s.index(QStringLiteral("TestFuncList"));
    in.levelledScopeCalibrator = session_.levelledScopeCalibrator();
    const TypeLayout l = stenrow::typeLayout(position, in);
    if (l.inputOptions == Show::Shown)
        showInputMethods(s, l.offer);
    if (l.select)
        selectInput(s, *l.select);
    s.show(kDecimals, l.decimals);
    s.show(QStringLiteral("DMMRNGLIST"), l.dmmList);
    s.show(QStringLiteral("DMMLAB"), l.dmmCaption);
    if (l.dmmCaptionText)
        s.setText(QStringLiteral("DMMLAB"), QStringLiteral("DMM Range"));
    s.show(kFrequency, l.frequency);
    s.show(QStringLiteral("PASSPIC"), l.question);
    s.show(QStringLiteral("SCOPIC"), l.waveform);
    s.show(kCounts, l.counts);
    s.show(kUncertainty, l.uncertainty);
    s.show(QStringLiteral("DualChk"), l.dual);
    s.show(QStringLiteral("PreTestFrame"), l.stability);
    s.show(kTotalAccuracy, l.totalAccuracy);
    s.show(kFunction, l.function);
    s.show(QStringLiteral("ACCPANEL"), l.accuracyPanel);
    if (l.clearInstrumentRanges)
        s.fill(QStringLiteral("INSTRNGLIST"), {});
    // This only switches the tabs on; without a function the state set by tabClicked stands.
    if (!function.isEmpty())
        setTabs(s, true, true);
    // A test value that answers a question belongs to pass/fail tests only.
    const QString value = field(&TestInformation::TEST_VALUE).trimmed();
    // Position 0 is the exception to the clearing: while PASSPIC is visible its function asks a
    // question too, and the word is kept. The test looks at the visibility set a few steps
    // earlier, so it must stay behind the field groups.
    if ((value == u"YES" || value == u"NO" || value == u"PASS") && position != 4 &&
        !(position == 0 && !s.hidden(QStringLiteral("PASSPIC")))) {
        set(&TestInformation::TEST_VALUE, QString());
        s.setText(QStringLiteral("TVALTEXT"), QString());
    }
    s.setText(QStringLiteral("TESTHEADLAB_1"), typeFooterName(position));
    if (position == 9 && function.isEmpty()) {
        // A loop test gets its first function at once, stored or chosen.
        set(&TestInformation::TEST_FUNCTION, QStringLiteral("1"));
        s.select(QStringLiteral("TestFuncList"), 0);
        // showTest had no stored function to lay out earlier in the display, so the layout for
        // entry 0 has to be run here.
        functionLayout(s, 0, !showing_);
    }
}

// A selection that arrives during a display does not count as a choice, so the stored values are
// kept.
void TestEditorRules::functionChosen(EditorScreen& s, int position) {
    functionLayout(s, position, !showing_);
}

// Lays the screen out for a function of the stored type and stores its code. choice is true for a
// selection by the user, and only then are such things as the amplitude defaults written and the
// Test tab brought up. An unknown type code or a negative position changes nothing.
void TestEditorRules::functionLayout(EditorScreen& s, int position, bool choice) {
    const auto type = common::schema::testTypeFromCode(field(&TestInformation::TEST_TYPE));
    if (!type || position < 0)
        return;
    // Refilling the lists below may disturb the texts of these two boxes, so they are remembered
    // and put back near the end. An empty text is not put back, which leaves what the layout
    // wrote.
    const QString keptValue = s.text(QStringLiteral("TVALTEXT"));
    const QString keptRange = s.text(QStringLiteral("DMMRNGLIST"));
    s.show(QStringLiteral("FourWireChk"),
           (*type == TestType::Meter || *type == TestType::Measurement) && position == 4);
    const FunctionLayout l = stenrow::functionLayout(*type, position, session_.levelledScopeCalibrator(),
                                                     session_.calibratorDeviates());
    // Such a function stops here with its message. Its code is emptied only if the layout asks for
    // it, and the panels keep their state, apart from FourWireChk above.
    if (l.underDevelopment) {
        s.beep();
        s.message(l.boxTitle, l.boxText, MsgIcon::Exclamation);
        if (l.emptyFunction)
            set(&TestInformation::TEST_FUNCTION, QString());
        return;
    }
    // The code, or a stored one kept within its range.
    const int stored = common::text::StoredWholeNumber<int>(testFunction()).value_or(0);
    // Several stored codes can share one line of the function list, since selectorChanged stores a
    // finer code for the chosen sensor. A code within keepLow to keepHigh is therefore kept: with
    // a range of 10 to 20, a stored 15 stays, while a stored 3 is replaced by l.code. A keepLow of
    // 0 means there is no such range.
    if (l.code && !(l.keepLow > 0 && stored >= l.keepLow && stored <= l.keepHigh))
        set(&TestInformation::TEST_FUNCTION, *l.code);

    // The result-input options.
    showInputMethods(s, l.offerSetDirectly ? InputOffer{true, false, false, false} : l.offer);
    // showInputMethods has only shown or hidden the options, so this still reads the choice made
    // before the layout.
    const auto on = [&s](InputOption o) {
        return s.checked(QString::fromLatin1(kInputOptions[static_cast<size_t>(o)]));
    };
    // The cases differ in how far they respect the option already checked: Always overrides it,
    // IfNotOn avoids choosing again what is on, Choice acts only for a user's selection, and None
    // leaves everything alone.
    switch (l.select) {
    case InputSelect::Always:
        selectInput(s, l.option);
        break;
    case InputSelect::IfNeitherKNorC:
        if (!on(InputOption::KeyboardManual) && !on(InputOption::DeviateCalibrator))
            selectInput(s, InputOption::KeyboardManual);
        break;
    case InputSelect::IfNotOn:
        if (!on(l.option))
            selectInput(s, l.option);
        break;
    case InputSelect::Choice:
        if (choice)
            selectInput(s, l.option);
        break;
    case InputSelect::None:
        break;
    }
    s.colour(QStringLiteral("DEVOPT"),
             l.offer.deviateCalibrator && *type == TestType::Meter && (position == 4 || position == 5)
                 ? kDarkRedCaption
                 : kOwnColour);

    // The field groups.
    s.show(kDecimals, l.decimals);
    s.show(QStringLiteral("SCOPIC"), l.waveform);
    s.show(QStringLiteral("PASSPIC"), l.question);
    s.show(kUncertainty, l.uncertainty);
    s.show(QStringLiteral("PERVALGROUP"), l.percentReading);
    s.show(kFrequency, l.frequency);
    s.show(kSelector, l.selector);
    s.show(QStringLiteral("ACCPANEL"), l.accuracyPanel);
    s.show(QStringLiteral("DMMLAB"), l.dmmCaption);
    s.show(QStringLiteral("DMMRNGLIST"), l.dmmList);
    s.show(QStringLiteral("VoltageList"), l.voltage);
    s.show(QStringLiteral("PCLab"), l.powerCurrent);
    // Emptied as the label appears, so that an earlier test's figure does not stand beside the new
    // function until powerCurrent writes one.
    if (l.powerCurrent == Show::Shown)
        s.setText(QStringLiteral("PCLab"), QString());
    s.show(QStringLiteral("ReadInstCombo"), l.readback);
    s.show(QStringLiteral("DualChk"), l.dual);
    s.show(kCounts, l.counts);
    s.show(QStringLiteral("INSTRNGLIST"), l.instrumentRange);
    s.show(QStringLiteral("PreTestFrame"), l.stability);
    s.show(kTotalAccuracy, l.totalAccuracy);
    if (!l.dmmCaptionText.isEmpty())
        s.setText(QStringLiteral("DMMLAB"), l.dmmCaptionText);
    if (l.selector == Show::Shown) {
        const QString selector = QStringLiteral("THERMOLIST");
        s.setText(QStringLiteral("THERMOLAB"), l.selectorCaption);
        const QString typed = s.text(selector);
        // The list is left alone only when the layout keeps typed text and the right entries seem
        // to be there already, judged by the first one. An empty list is always filled.
        if (!l.selectorKeepsText || s.count(selector) == 0 ||
            s.entry(selector, 0) != l.selectorEntries.value(0)) {
            s.fill(selector, l.selectorEntries);
            if (l.selectorKeepsText) {
                // The typed phase angle stays; the power current follows it.
                s.setText(selector, typed);
                if (powerTest(testFunction()))
                    powerCurrent(s);
            }
        }
    }
    // Refilling a list is not an edit of its field, but the instrument range list's text is
    // INST_RANGE: where the user's choice empties the list, the field is emptied with it.
    const auto suggest = [&s](const char* list, const SuggestionList& suggestions) {
        // An untouched list keeps the entries it has, while a touched one without suggestions is
        // emptied; the flag is what tells the two apart.
        if (!suggestions.touched)
            return false;
        s.fill(QString::fromLatin1(list), suggestions.entries);
        return true;
    };
    suggest("TVALTEXT", l.testValues);
    suggest("DMMRNGLIST", l.dmmRanges);
    // suggest must stand first in this condition: with choice in front, the list would not be
    // refilled during a display.
    if (suggest("INSTRNGLIST", l.instrumentRanges) && choice)
        instrumentRangeChanged(s, QString());
    if (l.percentReadingNA) {
        set(&TestInformation::PCT_READING, QStringLiteral("N/A"));
        s.setText(QStringLiteral("PERVALTEXT"), QStringLiteral("N/A"));
    }
    // The bandwidth check is answered by YES alone, so the other two answers are hidden. Title and
    // prompt are proposed only where their fields are empty, and the boxes are then filled from
    // the fields, so existing wording survives.
    if (l.bandwidthCheck) {
        s.show(QStringLiteral("PASSPIC"), true);
        s.show(QStringLiteral("PASSNOOPT"), false);
        s.show(QStringLiteral("PASSPASSOPT"), false);
        if (field(&TestInformation::TEST_TITLE).isEmpty())
            set(&TestInformation::TEST_TITLE, QStringLiteral("Bandwidth (50kHz)"));
        if (field(&TestInformation::BEFORE_TEST_PROMPT).isEmpty())
            set(&TestInformation::BEFORE_TEST_PROMPT,
                QStringLiteral("Is oscilloscope set to 6 graticules high ?"));
        set(&TestInformation::UNCERTAINTIES, QString());
        s.check(QStringLiteral("PASSYESOPT"), true);
        passAnswerClicked(s, PassAnswer::Yes);
        s.setText(QStringLiteral("TITLTEXT"), field(&TestInformation::TEST_TITLE));
        s.setText(QStringLiteral("QUESTEXT"), field(&TestInformation::BEFORE_TEST_PROMPT));
        s.setText(QStringLiteral("UNCERTEXT"), QString());
    }
    // For a fresh choice only, as a stored test keeps its own frequency, waveform and height.
    // Waveform 3 is entry 2 of the list, because the field counts from one.
    if (l.amplitudeDefaults && choice) {
        set(&TestInformation::FREQUENCY, QStringLiteral("1000"));
        set(&TestInformation::WAVEFORM, QStringLiteral("3"));
        set(&TestInformation::GRATICULE_HEIGHT, QStringLiteral("6"));
        s.setText(QStringLiteral("AMPFREQLIST"), QStringLiteral("1000"));
        s.select(QStringLiteral("WAVELIST"), 2);
        s.setText(QStringLiteral("GRATLIST"), QStringLiteral("6"));
    }
    // By now the function's code is stored, so tabClicked finds it in the record when it decides
    // which tabs can be used.
    if (choice)
        tabClicked(s, 0);
    // The remembered texts go back.
    if (!keptValue.isEmpty())
        s.setText(QStringLiteral("TVALTEXT"), keptValue);
    if (!keptRange.isEmpty())
        s.setText(QStringLiteral("DMMRNGLIST"), keptRange);
    // The first entry identifies the thermocouple and PRT lists, where the selector and the stored
    // function code have to be brought into line. An empty list gives an empty text here and
    // matches neither.
    if (l.selectorEntries.value(0) == u"TYPE K" || l.selectorEntries.value(0) == u"PT100")
        selectorChanged(s);
}

// Where the selector's choice is stored depends on the test: type B puts the entry number into
// WAVEFORM, functions 24 to 27 put the phase angle's text into DELAY_BEFORE_MEASUREMENT, and for
// the rest the entry is turned into the function code itself.
void TestEditorRules::selectorChanged(EditorScreen& s) {
    const QString selector = QStringLiteral("THERMOLIST");
    const QString type = testType();
    const int f = common::text::StoredWholeNumber<int>(testFunction()).value_or(0);
    // The entry is found by the text in the box, so a typed text that is not in the list gives -1.
    const int entry = static_cast<int>(s.entries(selector).indexOf(s.text(selector)));
    if (type == u"B") {
        if (!showing_)
            set(&TestInformation::WAVEFORM, QString::number(entry));
        return;
    }
    if (f >= 24 && f <= 27) {
        set(&TestInformation::DELAY_BEFORE_MEASUREMENT, s.text(selector));
        return;
    }
    // A text outside the list is replaced by the name that goes with the stored function, if there
    // is one. A listed text stores a new code, worked out from the old function and the entry.
    if (entry < 0) {
        if (const QString name = selectorNameFor(f); !name.isEmpty())
            s.setText(selector, name);
    } else {
        set(&TestInformation::TEST_FUNCTION, QString::number(selectorCode(f, entry)));
    }
    // f is still the function as it was on entry. Below 21 the selector offers thermocouples,
    // whose prompt is proposed only when the test has none of its own.
    if (f < 21 && field(&TestInformation::BEFORE_TEST_PROMPT).isEmpty()) {
        set(&TestInformation::BEFORE_TEST_PROMPT, kColdJunctionPrompt);
        s.setText(QStringLiteral("BEFPROMTEXT"), kColdJunctionPrompt);
    }
}

// The text is compared exactly, so callers pass the trimmed function from testFunction; an empty
// function is no power test.
bool TestEditorRules::powerTest(const QString& function) {
    return function == u"24" || function == u"25";
}

// The line is built on the first call and then kept, so the returned reference stays valid after
// the call.
const QString& TestEditorRules::checkHelpLine() {
    static const QString line =
        QStringLiteral("Use the 'C' button (right) to check the test settings for errors >>>");
    return line;
}

} // namespace stenrow
