/*
 * Turns edits in the test editor's controls into values of the bound test record, and refreshes
 * the figures on the screen that depend on them. textChanged stores a bound control's text first,
 * so that the calculations after it find the new value in the record. The showing_ flag, raised
 * while a stored test is being displayed, keeps most of the handlers from treating that display as
 * an edit. totalAccuracy, powerCurrent and check4Wire are the shared calculations; they gather
 * their inputs afresh at each call, so a handler may call them in whatever combination its control
 * needs.
 */
#include "procedure-editor/editor/core/TestEditorRules.h"

#include "common/text/NumberReading.h"
#include "procedure-editor/editor/core/EditorControls.h"
#include "procedure-editor/editor/core/FieldRules.h"
#include "procedure-editor/editor/core/TotalAccuracy.h"

#include <QRegularExpression>

namespace stenrow {

using common::MsgIcon;
using common::repositories::TestInformation;

namespace {

// The controls whose typed text loses its blanks at either end at once.
const char* const kTrimmed[] = {"TVALTEXT",  "INSTRNGLIST", "INSTZEROTEXT", "PERVALTEXT",
                                "PERFSTEXT", "FREQTEXT",    "AMPFREQLIST",  "GRATLIST"};

// For these type codes a change of the counts or of the decimal places recalculates the total
// accuracy. The comparison is case-sensitive, so textChanged passes the upper-cased code from
// testType.
bool countsType(const QString& type) {
    return type == u"2" || type == u"4" || type == u"7" || type == u"A";
}

// Only the front is stripped, so blanks between or after the words survive; an all-blank text
// becomes empty.
QString withoutLeadingSpace(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("^\\s+")));
}

// The help line's name of a control: DPText_0 is DPText(0).
QString helpNameOf(const QString& objectName) {
    // Only a single final digit right behind the underscore counts. DPText_0 has 8 characters and
    // its underscore at index 6, so it becomes DPText(0), while a name ending in _10 or one
    // without an underscore is returned unchanged.
    const int underscore = objectName.lastIndexOf(QLatin1Char('_'));
    if (underscore > 0 && underscore == objectName.size() - 2 && objectName.back().isDigit())
        return objectName.left(underscore) + QLatin1Char('(') + objectName.back() + QLatin1Char(')');
    return objectName;
}

} // namespace

// ---------------------------------------------------------------- field handlers

bool TestEditorRules::trimsTypedText(const QString& control) {
    // The match is exact and case-sensitive, so a control missing from the table, or spelled
    // differently there, answers false.
    for (const char* name : kTrimmed)
        if (control == QLatin1String(name))
            return true;
    return false;
}

// Stores the text of a bound control, then runs whatever depends on it. The order matters:
// totalAccuracy takes its terms from the record, so storing later would calculate with the
// previous text. The branches above the second showing_ test run during a display too, those below
// it for edits only.
void TestEditorRules::textChanged(EditorScreen& s, const QString& control, const QString& text) {
    if (const BoundControl* bound = boundControl(control); bound && !showing_)
        set(bound->field, storedTextOfBox(control, text));
    const QString type = testType();
    const QString function = testFunction();
    // Counts and decimals work as a pair: a change in one recalculates only when the other one and
    // the test value are already filled. COUNTEXT passes false and so asks for the decimals, the
    // DPText boxes pass true and ask for the counts.
    const auto counted = [&](bool needsCounts) {
        return countsType(type) && !field(&TestInformation::TEST_VALUE).trimmed().isEmpty() &&
               (needsCounts ? !field(&TestInformation::METER_RANGE).trimmed().isEmpty()
                            : !field(&TestInformation::NUMBER_OF_DECIMAL_PLACES).trimmed().isEmpty());
    };
    // The instrument range list's copy into INST_RANGE runs also while a test is shown.
    if (control == u"INSTRNGLIST") {
        // Returns before the showing_ test further down; instrumentRangeChanged holds back the
        // recalculation itself during a display.
        instrumentRangeChanged(s, text);
        return;
    }
    // Handlers that run whether or not a test is being shown.
    if (control == u"VoltageList" || control == u"THERMOLIST") {
        // Both lists are inputs that powerCurrent reads from the boxes themselves, so it can run
        // during a display without waiting for a store.
        if (powerTest(function))
            powerCurrent(s);
        return;
    }
    if (control == u"BEFPROMTEXT" || control == u"QUESTEXT") {
        // A pass / fail test's question and before-test prompt show one field.
        const QString other = QString::fromLatin1(control == u"QUESTEXT" ? "BEFPROMTEXT" : "QUESTEXT");
        // Comparing before writing keeps the two boxes from echoing each other: if the write
        // raises a change of the other box, the texts are already equal there and nothing more is
        // written.
        if (type == u"5" && s.text(other) != text)
            s.setText(other, text);
        return;
    }
    // Filling the boxes of a stored test must not recalculate it; otherwise merely opening a test
    // could replace its stored accuracy.
    if (showing_)
        return;
    if (control == u"TVALTEXT") {
        totalAccuracy(s);
        // May retype this very box through typeInto, which enters textChanged again with the new
        // text. The inner run ends once fourWireText gives back the text it was given.
        check4Wire(s);
        if (powerTest(function))
            powerCurrent(s);
        s.notify(RuleNotice::TestLineChanged);
    } else if (control == u"PERVALTEXT") {
        // For type 1 the percentage only changes the test's line. For the others totalAccuracy
        // sends that notice itself when it has a result.
        if (type == u"1")
            s.notify(RuleNotice::TestLineChanged);
        else
            totalAccuracy(s);
    } else if (control == u"PERFSTEXT" || control == u"INSTZEROTEXT") {
        totalAccuracy(s);
    } else if (control == u"COUNTEXT") {
        if (counted(false))
            totalAccuracy(s);
    } else if (control == u"DPText_0" || control == u"DPText_1") {
        if (counted(true))
            totalAccuracy(s);
    } else if (control == u"SPEECHPROMTEXT") {
        if (powerTest(function))
            powerCurrent(s);
    } else if (control == u"TITLTEXT" || control == u"UNCERTEXT" || control == u"TotAccText") {
        s.notify(RuleNotice::TestLineChanged);
    } else if (control == u"DMMRNGLIST") {
        check4Wire(s);
    } else if (control == u"COMTITTEXT") {
        // Only a print line, type 6, mirrors its comment into the list row PLINE_2.
        if (type != u"6")
            return;
        s.setText(QStringLiteral("PLINE_2"), withoutLeadingSpace(text));
        s.show(QStringLiteral("PLINE_2"), true);
        s.notify(RuleNotice::TestLineChanged);
    } else if (control == u"AMPFREQLIST") {
        set(&TestInformation::FREQUENCY, storedTextOfBox(control, text));
    } else if (control == u"GRATLIST") {
        set(&TestInformation::GRATICULE_HEIGHT, text);
    } else if (control == u"MEASDELTEXT") {
        // The raw delay typed directly: the power test's phase angle follows it.
        const int f = common::text::StoredWholeNumber<int>(function).value_or(0);
        // Functions 24 to 27 take a phase angle, but powerTest accepts only 24 and 25, so 26 and
        // 27 update the selector without a new current. A function that cannot be read as a whole
        // number counts as 0 and falls outside the range.
        if (f >= 24 && f <= 27) {
            s.setText(QStringLiteral("THERMOLIST"), text);
            if (powerTest(function))
                powerCurrent(s);
        }
    } else if (control == u"LabProcCombo" || control == u"TraceUncertLineCombo") {
        // A long name stays readable.
        s.toolTip(control, text);
        set(control == u"LabProcCombo" ? &TestInformation::LabProcUncert : &TestInformation::TraceUncertLine,
            text);
    }
}

// Stores the range before recalculating, because totalAccuracy reads it from the record. An empty
// text is a valid argument: functionLayout passes one when the user's choice of function has
// refilled the range list.
void TestEditorRules::instrumentRangeChanged(EditorScreen& s, const QString& text) {
    set(&TestInformation::INST_RANGE, storedTextOfBox(QStringLiteral("INSTRNGLIST"), text.trimmed()));
    if (!showing_)
        totalAccuracy(s);
}

// FourWireChk comes ahead of the showing_ test because its state is expressed in the text of
// another box, which check4Wire compares anew. The remaining boxes change the test itself and
// therefore ignore a display.
void TestEditorRules::boxClicked(EditorScreen& s, const QString& control, bool on) {
    if (control == u"FourWireChk") {
        check4Wire(s);
        // Clearing the box can fall in the middle of a blink, so its own colour is put back here
        // instead of being left as it was.
        if (!on)
            s.colour(control, kOwnColour);
        return;
    }
    if (showing_)
        return;
    if (control == u"AutoUnit") {
        set(&TestInformation::AutoUnits, on ? QStringLiteral("1") : QStringLiteral("0"));
        // The flag has to be stored first: totalAccuracy reads it back from the record through
        // autoUnitsTicked.
        totalAccuracy(s);
    } else if (control == u"DualChk") {
        set(&TestInformation::CAL_INSTRUMENT, dualUnitsField(session_.bound().record().CAL_INSTRUMENT, on));
    } else if (control == u"PeakChk") {
        set(&TestInformation::Noise, on ? QStringLiteral("1") : QStringLiteral("0"));
        if (!on)
            s.colour(control, kOwnColour);
    } else if (control == u"EditComCheck") {
        // Going through typeInto gives the changed comment the same path as typed text, including
        // the copy into PLINE_2 for a print line.
        const QString comment = QStringLiteral("COMTITTEXT");
        typeInto(s, comment, commentWithEditMarker(s.text(comment), on, 80));
    }
}

// Copies the first decimals box into the second through typeInto, so that textChanged runs and the
// recalculation follows as after typing.
void TestEditorRules::decimalsDoubleClicked(EditorScreen& s) {
    typeInto(s, QStringLiteral("DPText_1"), s.text(QStringLiteral("DPText_0")));
}

// Shows the help line of the control that gained the focus. Controls other than THERMOLIST are
// looked up under the name helpNameOf makes, and one without a line leaves the panel as it was.
void TestEditorRules::focusIn(EditorScreen& s, const QString& control) {
    if (control == u"THERMOLIST") {
        // The selector serves four purposes: its help line names the one of the test.
        const int f = common::text::StoredWholeNumber<int>(testFunction()).value_or(0);
        // The order of the cases matters: 24 to 27 is tested first, then type B whatever its
        // function, and only then the split at 21. For other types function 20 gives the
        // thermocouple line and 22 the PRT line, while an unreadable function counts as 0 and
        // gives the thermocouple line.
        help(s, f >= 24 && f <= 27   ? QStringLiteral("Select/enter the phase angle (0.00° to 360.00°)")
                : testType() == u"B" ? QStringLiteral("Select/enter the pressure input type")
                : f < 21             ? QStringLiteral("Select/enter the thermocouple type")
                                     : QStringLiteral("Select/enter the PRT type"));
        return;
    }
    const QString line = fieldHelpLine(helpNameOf(control));
    if (line.isEmpty())
        return;
    // The command boxes' help lines are shown in every language.
    if (control == u"PreComText" || control == u"PostComText")
        s.setText(QStringLiteral("HelpPanel"), line);
    else
        help(s, line);
}

void TestEditorRules::validateButtonHovered(EditorScreen& s) {
    s.setText(QStringLiteral("HelpPanel"), checkHelpLine());
}

// ---------------------------------------------------------------- reference standard

void TestEditorRules::customCaption(EditorScreen& s) {
    // Without a caption in language_ the option keeps the one it has. The added arrow shows that
    // the option is checked, so callers run this after the check state has changed.
    if (language_.custom.isEmpty())
        return;
    s.setText(QStringLiteral("IEEECUST"), s.checked(QStringLiteral("IEEECUST"))
                                              ? language_.custom + QStringLiteral(" >")
                                              : language_.custom);
}

// The value 0 in TOLERANCE_MINUS_VALUE stands for the default standard; otherwise the field holds
// the INST_NO of a custom one. During a display the field is left alone and only the list and the
// caption follow.
void TestEditorRules::defaultStandardClicked(EditorScreen& s) {
    if (!showing_)
        set(&TestInformation::TOLERANCE_MINUS_VALUE, QStringLiteral("0"));
    s.show(QStringLiteral("IEEECustList"), false);
    customCaption(s);
}

// Opens the register list on the stored standard. If that number is not in the register the first
// line is taken and stored, and with an empty register nothing is stored at all.
void TestEditorRules::customStandardClicked(EditorScreen& s) {
    const QString list = QStringLiteral("IEEECustList");
    const int line = session_.referenceLineOf(field(&TestInformation::TOLERANCE_MINUS_VALUE).trimmed());
    if (line >= 0) {
        s.select(list, line);
    } else if (s.count(list) > 0) {
        // No standard chosen yet: the first line of the register, stored by its INST_NO.
        s.select(list, 0);
        set(&TestInformation::TOLERANCE_MINUS_VALUE,
            s.entry(list, 0).section(QStringLiteral(" : "), 0, 0).trimmed());
    }
    s.show(list, true);
    s.toolTip(list, s.text(list));
    customCaption(s);
}

// A negative entry, meaning no selection, stores nothing, but the tooltip and the caption are
// still refreshed.
void TestEditorRules::standardChosen(EditorScreen& s, int entry) {
    const QString list = QStringLiteral("IEEECustList");
    // The standard is stored by its INST_NO, found again by number.
    if (!showing_ && entry >= 0) {
        // Picking a line implies the custom option, and customCaption below needs to find it
        // checked. The part before the first separator is stored: "17 : Bench meter" gives "17".
        s.check(QStringLiteral("IEEECUST"), true);
        set(&TestInformation::TOLERANCE_MINUS_VALUE,
            s.entry(list, entry).section(QStringLiteral(" : "), 0, 0).trimmed());
    }
    s.toolTip(list, s.text(list));
    customCaption(s);
}

// IEEEDEF is read from the screen and the other two values from the record, so ask only after
// showTest has set the option for the current test.
int TestEditorRules::standardSlot(const EditorScreen& s) const {
    return standardSlotOf(s.checked(QStringLiteral("IEEEDEF")),
                          field(&TestInformation::TOLERANCE_MINUS_VALUE), field(&TestInformation::TEST_TYPE));
}

// Both panels are hidden and stripped of their tooltips first, then shown again only where the
// choices call for it. Without that reset a panel of the previous test would stay behind.
void TestEditorRules::showUncertaintyChoices(EditorScreen& s, const UncertaintyChoices& choices) {
    const QString templates = QStringLiteral("LabProcCombo");
    const QString lines = QStringLiteral("TraceUncertLineCombo");
    s.show(QStringLiteral("LabProcPanel"), false);
    s.show(QStringLiteral("TraceUncertPanel"), false);
    s.toolTip(QStringLiteral("LabProcPanel"), QString());
    s.toolTip(QStringLiteral("TraceUncertPanel"), QString());
    // Refilling the list keeps the chosen line as the box shows it.
    const QString chosen = s.text(lines);
    s.fill(lines, choices.lines);
    s.setText(lines, chosen);
    if (choices.templateAuto) {
        s.show(QStringLiteral("LabProcPanel"), true);
        s.toolTip(QStringLiteral("LabProcPanel"), choices.standardTemplate);
        s.toolTip(templates, choices.standardTemplate);
    }
    if (choices.lineAuto) {
        s.show(QStringLiteral("TraceUncertPanel"), true);
        s.toolTip(QStringLiteral("TraceUncertPanel"), choices.lineAutoTip);
        s.toolTip(lines, choices.lineAutoTip);
    }
}

// ---------------------------------------------------------------- calculations

void TestEditorRules::totalAccuracy(EditorScreen& s) {
    // The terms come from the record, not from the boxes, so an edit must be stored before this is
    // called. METER_RANGE carries the counts here, and TOLERANCE_PLUS_VALUE receives the total.
    const TestInformation& r = session_.bound().record();
    AccuracyTerms terms;
    terms.testType = field(&TestInformation::TEST_TYPE);
    terms.testValue = field(&TestInformation::TEST_VALUE);
    terms.pctReading = field(&TestInformation::PCT_READING);
    terms.range = field(&TestInformation::INST_RANGE);
    terms.pctFullScale = field(&TestInformation::PCT_FULL_SCALE);
    terms.zero = field(&TestInformation::INST_ZERO);
    terms.counts = field(&TestInformation::METER_RANGE);
    terms.valueDecimals = field(&TestInformation::NUMBER_OF_DECIMAL_PLACES);
    terms.readingDecimals = field(&TestInformation::Read_DP);
    terms.autoUnits = autoUnitsTicked(r.AutoUnits);
    const TotalAccuracy total = CalcTotalAccuracy(terms);
    // Where no total applies, or an error is reported, the previous accuracy stays in both field
    // and box and no notice is sent.
    if (!total.applies)
        return;
    if (total.error) {
        s.message(total.error->title, total.error->text, MsgIcon::Exclamation);
        return;
    }
    const QString box = QStringLiteral("TotAccText");
    const QString shown = shownTextOfField(box, total.accuracy);
    // Comparing the field and the box catches a box that shows something else although the number
    // is unchanged, and spares the record an edit when both already agree.
    if (field(&TestInformation::TOLERANCE_PLUS_VALUE) != total.accuracy || s.text(box) != shown) {
        set(&TestInformation::TOLERANCE_PLUS_VALUE, total.accuracy);
        s.setText(box, shown);
    }
    // Sent even when the total stayed the same, since the edit that led here may have changed the
    // test's line in another way.
    s.notify(RuleNotice::TestLineChanged);
}

// Test value, voltage and phase are read from the boxes, so the current follows texts that are not
// in the record yet. The coil turns come from the record, where BLASTER_TEXT carries them.
void TestEditorRules::powerCurrent(EditorScreen& s) {
    PowerTerms terms;
    const auto stored = [&s](const char* box) {
        return storedTextOfBox(QString::fromLatin1(box), s.text(QString::fromLatin1(box)));
    };
    terms.testValue = stored("TVALTEXT");
    terms.voltage = stored("VoltageList");
    terms.phase = s.text(QStringLiteral("THERMOLIST"));
    terms.coilTurns = field(&TestInformation::BLASTER_TEXT);
    const PowerCurrent current = CalcPowerI(terms, language_.powerTexts, language_.languageInUse);
    // keepCaption leaves the previous caption standing. The error lines are replaced either way,
    // so powerErrors_ belongs to the latest calculation.
    if (!current.keepCaption)
        s.setText(QStringLiteral("PCLab"), current.caption);
    powerErrors_ = current.errorLines;
}

// The four-wire setting shows in the text of one box, which depends on the type: the test value
// for 2, the DMM range for 3. For other types nothing happens.
void TestEditorRules::check4Wire(EditorScreen& s) {
    const QString type = testType();
    const QString box = type == u"2"   ? QStringLiteral("TVALTEXT")
                        : type == u"3" ? QStringLiteral("DMMRNGLIST")
                                       : QString();
    if (box.isEmpty())
        return;
    const QString now = s.text(box);
    const QString wanted = fourWireText(now, s.checked(QStringLiteral("FourWireChk")));
    // Typing only a text that differs is what ends the recursion, because typeInto calls
    // textChanged, which can call this method again for either box.
    if (wanted != now)
        typeInto(s, box, wanted);
}

} // namespace stenrow
