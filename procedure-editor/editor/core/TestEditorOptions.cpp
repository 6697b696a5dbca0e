/*
 * Handles the option buttons, lists and tabs of the test editor: a choice becomes the code its
 * field stores, and the boxes that go with it are shown or hidden. showTest replays several of
 * these handlers to display a stored test, so they have to work from a stored value as well as
 * from a click. Where a write, a message or a move of the focus makes sense only for a user,
 * showing_ holds it back. The tab handlers work out from the stored type and function which tabs
 * can be used, and activeTab_ keeps the tab for the next display.
 */
#include "procedure-editor/editor/core/TestEditorRules.h"

#include "procedure-editor/editor/core/EditorControls.h"

namespace stenrow {

using common::MsgIcon;
using common::repositories::TestInformation;

namespace {

// Indexed by tab number, 0 to 3. The Print tab, number 4, has no entry, so tabClicked must deal
// with it before it looks up a line.
const char* const kTabHelp[] = {"Set the test data required",
                                "Enter prompts / select picture or text filenames",
                                "Enter data for IEEE/RS232 controlled instruments",
                                "Select advanced options for use with test information"};
// The comment box and its labels, which appear only together with a comment or title line.
const std::initializer_list<const char*> kComment{"COMCOMLAB", "COMTITTEXT", "ComTitLab_0", "ComTitLab_1"};

} // namespace

// ---------------------------------------------------------------- options

void TestEditorRules::showInputMethods(EditorScreen& s, const InputOffer& offer) {
    // The array positions must follow the order of InputOption, because selectInput indexes the
    // same array with the enum. Hiding an option here does not uncheck it; that is left to
    // selectInput.
    s.show(QString::fromLatin1(kInputOptions[0]), offer.keyboardManual);
    s.show(QString::fromLatin1(kInputOptions[1]), offer.keyboardDeviate);
    s.show(QString::fromLatin1(kInputOptions[2]), offer.deviateCalibrator);
    s.show(QString::fromLatin1(kInputOptions[3]), offer.bus);
}

// Checks the button and then runs its click handler, so an option picked by a layout rule is
// stored, and can be refused, just like a clicked one.
void TestEditorRules::selectInput(EditorScreen& s, InputOption option) {
    s.check(QString::fromLatin1(kInputOptions[static_cast<size_t>(option)]), true);
    inputOptionClicked(s, option);
}

// A refused Bus choice is exchanged for DeviateCalibrator before the store, so the field and the
// checked button agree and the refused code is not written.
void TestEditorRules::inputOptionClicked(EditorScreen& s, InputOption option) {
    if (option == InputOption::Bus && busRefused(field(&TestInformation::TEST_TYPE))) {
        s.message(QStringLiteral("Oscilloscope GPIB Readback"), QStringLiteral("Option not installed."),
                  MsgIcon::Exclamation);
        option = InputOption::DeviateCalibrator;
        s.check(QString::fromLatin1(kInputOptions[static_cast<size_t>(option)]), true);
    }
    set(&TestInformation::INPUT_METHOD, inputCode(option));
}

// The answer itself becomes the test value, as a word. typeLayout knows these three words and
// clears them when the test shown does not ask a question.
void TestEditorRules::passAnswerClicked(EditorScreen& s, PassAnswer answer) {
    const QString value = answer == PassAnswer::No     ? QStringLiteral("NO")
                          : answer == PassAnswer::Pass ? QStringLiteral("PASS")
                                                       : QStringLiteral("YES");
    set(&TestInformation::TEST_VALUE, value);
    s.setText(QStringLiteral("TVALTEXT"), value);
}

// PROCEED_ON_PASS holds N for off; another value means on and may carry the limit. Switching off
// therefore drops a stored limit.
void TestEditorRules::autostepClicked(EditorScreen& s, bool on) {
    if (!on) {
        set(&TestInformation::PROCEED_ON_PASS, QStringLiteral("N"));
        s.show(QStringLiteral("POPLIMIT"), false);
        s.show(QStringLiteral("POPSECLAB"), false);
        return;
    }
    const QString stored = field(&TestInformation::PROCEED_ON_PASS).trimmed();
    // Only N or an empty field turns into Y, so a limit already stored, such as 5, is what reaches
    // the box and autostepLimitChanged.
    if (stored == u"N" || stored.isEmpty())
        set(&TestInformation::PROCEED_ON_PASS, QStringLiteral("Y"));
    s.setText(QStringLiteral("POPLIMIT"), field(&TestInformation::PROCEED_ON_PASS));
    autostepLimitChanged(s, field(&TestInformation::PROCEED_ON_PASS));
    // Must follow autostepLimitChanged, which has just shown this label.
    s.show(QStringLiteral("POPSECLAB"), false);
    s.show(QStringLiteral("POPLIMIT"), true);
}

void TestEditorRules::autostepLimitChanged(EditorScreen& s, const QString& text) {
    set(&TestInformation::PROCEED_ON_PASS, autostepLimit(text));
    // The box keeps at most two characters and no blanks: "123" becomes "12", and "1 2" is first
    // cut to "1 " and then shown as "1". A text that already fits is not written again.
    if (text.size() > 2 || text.contains(QLatin1Char(' '))) {
        QString shown = text.left(2);
        shown.remove(QLatin1Char(' '));
        s.setText(QStringLiteral("POPLIMIT"), shown);
    }
    s.show(QStringLiteral("POPSECLAB"), true);
}

void TestEditorRules::autostepLimitChosen(EditorScreen& s, int entry) {
    const QString text = s.entry(QStringLiteral("POPLIMIT"), entry).left(2);
    autostepLimitChanged(s, text);
    // The label belongs to a number only, so it is hidden again for Y or an empty text after
    // autostepLimitChanged has shown it.
    s.show(QStringLiteral("POPSECLAB"), !(text.isEmpty() || text == u"Y"));
}

void TestEditorRules::helpScreenClicked(EditorScreen&, bool yes) {
    set(&TestInformation::PROMPT_BEFORE_TEST,
        QString(yes ? common::schema::kPromptBeforeTestYes : common::schema::kPromptBeforeTestNo));
}

// The index is cast straight to StabilityOption and also counts through kStabilityOptions, so both
// must keep the same order. None and Automatic take no number, and their number box is emptied and
// hidden.
void TestEditorRules::stabilityClicked(EditorScreen& s, int index) {
    const QString number = QStringLiteral("PreTestText");
    s.show(number, true);
    const auto option = static_cast<StabilityOption>(index);
    const bool noNumber = option == StabilityOption::None || option == StabilityOption::Automatic;
    // During a display only the number box follows the option; building a code here would write
    // over the delay being shown.
    if (showing_) {
        if (noNumber) {
            s.setText(number, QString());
            s.show(number, false);
        }
        return;
    }
    const StabilityWrite w = stabilityCode(option, s.text(number), false);
    // A refused number leaves the stored delay untouched, and the number box, shown above, stays
    // open with its text.
    if (!w.refusal.isEmpty()) {
        s.message(QStringLiteral("Pre-Test Stability"), w.refusal, MsgIcon::Exclamation);
        return;
    }
    // The box may be emptied only now, because stabilityCode has just been given its text.
    if (noNumber) {
        s.setText(number, QString());
        s.show(number, false);
    }
    if (w.value) {
        set(&TestInformation::DELAY_BEFORE_MEASUREMENT, *w.value);
        s.setText(QStringLiteral("MEASDELTEXT"), *w.value);
    }
}

void TestEditorRules::stabilityNumberChanged(EditorScreen& s, const QString& text) {
    if (showing_)
        return;
    int checked = 0;
    // The last checked option wins, and with none checked the first option is assumed.
    for (int i = 0; i < static_cast<int>(kStabilityOptions.size()); ++i)
        if (s.checked(QString::fromLatin1(kStabilityOptions[static_cast<size_t>(i)])))
            checked = i;
    const StabilityWrite w = stabilityCode(static_cast<StabilityOption>(checked), text, true);
    if (!w.refusal.isEmpty()) {
        // The stored code stays as it was; the box shows its number again.
        s.message(QStringLiteral("Pre-Test Stability"), w.refusal, MsgIcon::Exclamation);
        s.setText(QStringLiteral("PreTestText"),
                  stabilityNumberFor(field(&TestInformation::DELAY_BEFORE_MEASUREMENT)));
        return;
    }
    if (w.value) {
        set(&TestInformation::DELAY_BEFORE_MEASUREMENT, *w.value);
        s.setText(QStringLiteral("MEASDELTEXT"), *w.value);
    }
}

// The list offers either the kinds of print line or the print conditions of an ordinary test, and
// its own content decides which. showTest therefore fills it before it replays an entry.
// EditComCheck is hidden first and comes back only for a comment or title line.
void TestEditorRules::printTypeChosen(EditorScreen& s, int position) {
    const QString list = QStringLiteral("PrintTypeList");
    s.show(QStringLiteral("EditComCheck"), false);
    // An empty list, or one whose first entry is not the comment line's caption, is taken as that
    // of an ordinary test.
    const bool printLines =
        s.count(list) > 0 && s.entry(list, 0) == session_.names.pick(49, QStringLiteral("Comment Line"));
    const auto code = printCodeFor(printLines, position);
    if (!printLines) {
        // A position without a code stores nothing and leaves the comment controls alone, but the
        // notice below goes out all the same.
        if (code) {
            s.show(QStringLiteral("PLINE_2"), false);
            s.show(kComment, Show::Hidden);
            set(&TestInformation::PRINT_RESULTS, *code);
        }
        s.notify(RuleNotice::TestLineChanged);
        return;
    }
    if (!code)
        return;
    if (position <= 1) {
        // A comment or title line: its text stands across the list row.
        s.setText(QStringLiteral("PLINE_2"), s.text(QStringLiteral("COMTITTEXT")));
        s.show(QStringLiteral("PLINE_2"), true);
        s.show(kComment, Show::Shown);
        s.show(QStringLiteral("EditComCheck"), true);
        set(&TestInformation::PRINT_RESULTS, *code);
        s.notify(RuleNotice::TestLineChanged);
        // The focus moves only for a user's choice; displaying a stored test must not pull it into
        // the comment box.
        if (!showing_)
            s.focus(QStringLiteral("COMTITTEXT"));
        return;
    }
    // Past the comment and title lines, position 3 is the page break. That flag, together with the
    // caption, settles how many dashes listMarkerDashes gives the marker.
    const bool pageBreak = position == 3;
    const QString caption = s.entry(list, position);
    s.setText(QStringLiteral("PLINE_2"),
              printLineMarker(caption, listMarkerDashes(pageBreak, session_.names.translated, caption)));
    s.show(QStringLiteral("PLINE_2"), true);
    s.show(kComment, Show::Hidden);
    set(&TestInformation::PRINT_RESULTS, *code);
}

// The index falls into three groups: 0 to 2 leave the row without a text, 3 and 4 put the comment
// there, and those above put up a marker line. The stored code is the index plus one, so index 4
// stores 5.
void TestEditorRules::printOptionClicked(EditorScreen& s, int index) {
    for (int i = 0; i < static_cast<int>(kPrintOptions.size()); ++i)
        s.colour(QString::fromLatin1(kPrintOptions[static_cast<size_t>(i)]),
                 i == index ? kBlueCaption : kBlackCaption);
    if (index <= 2) {
        s.show(QStringLiteral("PLINE_2"), false);
        s.show(kComment, Show::Hidden);
    } else if (index <= 4) {
        s.setText(QStringLiteral("PLINE_2"), s.text(QStringLiteral("COMTITTEXT")));
        s.show(QStringLiteral("PLINE_2"), true);
        s.show(kComment, Show::Shown);
        s.focus(QStringLiteral("COMTITTEXT"));
    } else {
        const QString caption = s.text(QString::fromLatin1(index == 5 ? "BLLab" : "PBLab"));
        s.setText(QStringLiteral("PLINE_2"), printLineMarker(caption, index == 5 ? 60 : 57));
        s.show(QStringLiteral("PLINE_2"), true);
        s.show(kComment, Show::Hidden);
    }
    set(&TestInformation::PRINT_RESULTS, QString::number(index + 1));
}

// The field counts from one, so entry 2 stores 3. Type B is left out because selectorChanged keeps
// the pressure input of such a test in the same field.
void TestEditorRules::waveformChosen(EditorScreen&, int entry) {
    if (!showing_ && testType() != u"B")
        set(&TestInformation::WAVEFORM, QString::number(entry + 1));
}

// Unlike the waveform, this entry is stored counting from zero.
void TestEditorRules::readbackChosen(EditorScreen&, int entry) {
    if (!showing_)
        set(&TestInformation::Readback_Inst, QString::number(entry));
}

// ---------------------------------------------------------------- tabs and keys

void TestEditorRules::markTab(EditorScreen& s, int tab) {
    // showTest clicks activeTab_ again, so the next test opens on the tab remembered here.
    activeTab_ = tab;
    for (int i = 0; i < kTabCount; ++i)
        s.colour(QString::fromLatin1(kTabNames[static_cast<size_t>(i)]),
                 i == tab ? kRedCaption : kBlackCaption);
}

// Tabs 1 to 3 share one state and Print has its own, because a print line needs Print alone. The
// Test tab is not touched here.
void TestEditorRules::setTabs(EditorScreen& s, bool usable, bool print) {
    for (int i = 1; i < 4; ++i)
        s.enable(QString::fromLatin1(kTabNames[static_cast<size_t>(i)]), usable);
    s.enable(QString::fromLatin1(kTabNames[4]), print);
}

// Shows the panels of a tab and enables the tabs the test allows. Type and function are read from
// the record, so a new choice has to be stored before this is called. The Test and Print tabs have
// their own branches, and tabs 1 to 3 run through to the end.
void TestEditorRules::tabClicked(EditorScreen& s, int tab) {
    const QString type = testType();
    const QString function = testFunction();
    const bool printLine = type == u"6";
    const bool usable = tabsUsable(type, function);
    const QString testTab = QString::fromLatin1(kTabNames[0]);
    if (tab == 0) {
        help(s, QString::fromLatin1(kTabHelp[0]));
        markTab(s, 0);
        s.show(QStringLiteral("TESTPANEL"), true);
        s.show({"ADVPANEL", "PROMPANEL", "INTPANEL", "PRNPANEL"}, Show::Hidden);
        // With a function still to be chosen MULPANEL is left as it is, since typeLayout hides it
        // in that case.
        if (typeNeedsFunction(type)) {
            if (!function.isEmpty())
                s.show(QStringLiteral("MULPANEL"), true);
        } else {
            s.show(QStringLiteral("MULPANEL"), type == u"4" || type == u"5" || type == u"A");
        }
        s.enable(testTab, true);
        // A print line turns tabs 1 to 3 off and Print on; for other tests tabsUsable decides
        // both.
        setTabs(s, printLine ? false : usable, printLine ? true : usable);
        return;
    }
    if (tab == 4) {
        markTab(s, 4);
        // A print line returns before the other panels and the tab states are touched, because
        // typeLayout arranges those for it.
        if (printLine) {
            s.show(QStringLiteral("PRNPANEL"), true);
            help(s, QStringLiteral("Select the type of certificate print format required"));
            return;
        }
        s.show({"ADVPANEL", "INTPANEL", "PROMPANEL", "MULPANEL"}, Show::Hidden);
        s.show(QStringLiteral("TESTPANEL"), true);
        s.show(QStringLiteral("PRNPANEL"), true);
        setTabs(s, usable, usable);
        help(s, QStringLiteral("Select the condition of the test when a certificate is printed"));
        return;
    }
    help(s, QString::fromLatin1(kTabHelp[tab]));
    markTab(s, tab);
    if (!printLine) {
        // Only the clicked tab's panel stays visible. TESTPANEL is shown after the loop, whatever
        // the loop did to it, because it remains in view under these tabs.
        for (int i = 0; i < kTabCount; ++i)
            s.show(QString::fromLatin1(kTabPanels[static_cast<size_t>(i)]), i == tab);
        s.show(QStringLiteral("TESTPANEL"), true);
    }
    s.enable(testTab, true);
    setTabs(s, printLine ? false : usable, printLine ? true : usable);
}

void TestEditorRules::blinkMarker(EditorScreen& s) {
    // The marker keeps its text and blinks by its colour.
    blink_ = !blink_;
    s.colour(QStringLiteral("BLOBLAB"), blink_ ? kGreyCaption : kBlackCaption);
}

// Shows or hides the box for the raw delay, with the marker's text as the sign of the state. Only
// the visibility changes: the stability handlers keep the box up to date while it is hidden.
void TestEditorRules::toggleRawEdit(EditorScreen& s) {
    rawEdit_ = !rawEdit_;
    s.setText(QStringLiteral("BLOBLAB"), rawEdit_ ? QStringLiteral("D") : QStringLiteral(">"));
    s.show(QStringLiteral("MEASDELTEXT"), rawEdit_);
}

} // namespace stenrow
