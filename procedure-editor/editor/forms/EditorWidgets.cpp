/*
 * Builds the controls of the test editor window, tells the rest of the editor what the user does
 * to them, and carries the editor's changes back onto the screen. The constructor creates the
 * widgets tab by tab and then registers the named ones under their object names, the key by which
 * events, state and changes refer to a control. User actions leave through send() as
 * ControlEvents, some from Qt signals and some from the event filter. In the other direction,
 * control() reads a control's present state and apply() carries out a list of ScreenChanges in
 * order, with the control's signals blocked so that a change made by the program does not come
 * back as the user's.
 */
#include "procedure-editor/editor/forms/EditorWidgets.h"

#include "common/gui/WindowFit.h"

#include "procedure-editor/editor/core/EditorControls.h"
#include "procedure-editor/editor/core/TestLayouts.h"
#include "procedure-editor/editor/core/TestListCache.h"
#include "procedure-editor/editor/forms/TestListPanel.h"
#include "procedure-editor/library/forms/FormControls.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace stenrow {

namespace {

// The selector keeps the border on the button itself; a bare property would also be inherited by
// the button's tool tip.
const QString kOutline = QStringLiteral("QPushButton { border: 1px solid rgb(0, 0, 128); }");

// Previous takes R: Paste has P.
const std::pair<const char*, const char*> kCommandCaptions[] = {
    {"EXITBUT", "      &Back"}, {"GOTOBUT", "&Show All"},      {"UNDOBUT", "&Undo"},
    {"DELBUT", "&Delete"},      {"INSERTBUT", "&Insert"},      {"PASTEBUT", "&Paste"},
    {"COPYBUT", "&Copy"},       {"PrevBut", "     P&revious"}, {"NextBut", "    &Next"},
};

// The area of the tab panels, which lie one over another. It asks for the height of the highest
// panel, so that the window keeps its size from tab to tab, but needs only the height of the
// panel shown: in a window shorter than the highest panel, only a panel that does not fit
// scrolls, never the empty space below a shorter one.
class PanelStack : public QWidget {
public:
    using QWidget::QWidget;
    // Only stores the figure and does not tell the layout, so the constructor calls it before the
    // area goes into its scroll area.
    void setHighest(int height) { highest_ = height; }
    QSize sizeHint() const override {
        // The layout leaves hidden panels out, so the base hint follows the panel shown. With a
        // highest panel of 420 and a shown one of 180 this hint asks for 420, while the minimum
        // size, which is not overridden, still comes from the 180.
        QSize hint = QWidget::sizeHint();
        hint.setHeight(std::max(hint.height(), highest_));
        return hint;
    }

private:
    int highest_ = 0;
};

// A captioned box bound to its field (the width from the table of bound controls).
struct BoxRow {
    const char* name;
    const char* caption;
};

// An option button of a group, with its caption.
struct Option {
    const char* name;
    const char* caption;
};

// The box of a bound control takes its field's width; a number box holds whatever is typed,
// and the check refuses, naming it, a number its field cannot hold rather than the box cutting it.
QLineEdit* box(FormControls& c, QWidget* parent, const QString& name) {
    // A length of 0 is passed both for a number box and for a name that the table of bound
    // controls does not hold.
    const BoundControl* bound = boundControl(name);
    return c.edit(parent, name, bound && !numberBox(name) ? bound->length : 0);
}

// The group must be a real array, since its size is deduced from the type. Qt makes auto-exclusive
// buttons under one parent exclude each other, so `parent` decides which options form a group: two
// groups under the same parent would act as one.
template <std::size_t N>
void options(FormControls& c, QWidget* parent, QBoxLayout* row, const Option (&group)[N]) {
    for (const Option& o : group)
        row->addWidget(c.option(parent, QString::fromLatin1(o.name), QString::fromLatin1(o.caption)));
}

// A QToolButton is a QAbstractButton too, so connectControl() reports its clicks as it does those
// of the push buttons.
QToolButton* tool(FormControls& c, QWidget* parent, const char* name, const QString& text) {
    auto* t = c.add(new QToolButton(parent), QString::fromLatin1(name));
    t->setText(text);
    return t;
}

// Captioned boxes, one a row of `grid` from `row`: the caption's name is the box's with "_Lab".
void boxRows(FormControls& c, QWidget* parent, QGridLayout* grid, int row,
             std::initializer_list<BoxRow> rows) {
    for (const BoxRow& r : rows) {
        grid->addWidget(c.label(parent, QString::fromLatin1(r.name) + QStringLiteral("_Lab"),
                                QString::fromLatin1(r.caption)),
                        row, 0);
        // The row moves on only after the box is placed, so caption and box share it. Started at
        // row 1 with five pairs, as in prompts(), the pairs take rows 1 to 5.
        grid->addWidget(box(c, parent, QString::fromLatin1(r.name)), row++, 1);
    }
}

// Hands back the panel and, through `grid`, its layout, which belongs to the panel. The name given
// here is the one by which the tab's panel is later shown, hidden or searched for its first
// control.
QWidget* panel(FormControls& c, QWidget* parent, const char* name, QGridLayout*& grid) {
    auto* p = c.add(new QWidget(parent), QString::fromLatin1(name));
    grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    return p;
}

// ---- the panels ----

QWidget* testData(FormControls& c, QWidget* window) {
    QGridLayout* g = nullptr;
    QWidget* p = panel(c, window, "MULPANEL", g);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // Counts the grid rows so that one can be put in without renumbering those below. Columns 0 to
    // 3 hold two pairs of caption and control, column 4 only the symbols button, and the wider
    // areas further down span the first four.
    int row = 0;
    g->addWidget(c.label(p, "TitleLab", QStringLiteral("Test Title")), row, 0);
    g->addWidget(box(c, p, QStringLiteral("TITLTEXT")), row, 1);
    g->addWidget(c.label(p, "ValueLab", QStringLiteral("Test Value")), row, 2);
    g->addWidget(c.combo(p, "TVALTEXT"), row, 3);
    // The symbols button beside the test value.
    auto* symbols = tool(c, p, "SymBut", QString(QChar(0x03A9)));
    symbols->setToolTip(QStringLiteral("Click to select a symbol not available on the keyboard"));
    g->addWidget(symbols, row, 4);
    ++row;
    // Index 0 fills columns 0 and 1 with the decimals of the value, index 1 columns 2 and 3 with
    // those of the reading. The index is part of the names, as in DPTEXTLAB_1 and DPText_1.
    for (int i = 0; i < 2; ++i) {
        g->addWidget(c.label(p, QStringLiteral("DPTEXTLAB_%1").arg(i),
                             i == 0 ? QStringLiteral("Decimal Places") : QStringLiteral("Reading DP")),
                     row, i * 2);
        g->addWidget(c.combo(p, QStringLiteral("DPText_%1").arg(i)), row, i * 2 + 1);
    }
    ++row;
    g->addWidget(c.label(p, "DMMLAB", QStringLiteral("DMM Range")), row, 0);
    g->addWidget(c.combo(p, "DMMRNGLIST"), row, 1);
    // Shares its grid cell with the DMM range list, so it starts hidden; code that shows one of
    // the two has to hide the other, or they would lie on top of each other.
    auto* voltage = c.combo(p, "VoltageList");
    voltage->addItems({QStringLiteral("110"), QStringLiteral("230"), QStringLiteral("240")});
    voltage->hide();
    g->addWidget(voltage, row, 1);
    g->addWidget(c.label(p, "FREQLAB", QStringLiteral("Frequency")), row, 2);
    g->addWidget(box(c, p, QStringLiteral("FREQTEXT")), row, 3);
    ++row;
    g->addWidget(c.label(p, "COUNTLAB", QStringLiteral("+ Counts")), row, 0);
    g->addWidget(box(c, p, QStringLiteral("COUNTEXT")), row, 1);
    g->addWidget(c.label(p, "POSSYM_3", QStringLiteral("Total Accuracy +")), row, 2);
    g->addWidget(box(c, p, QStringLiteral("TotAccText")), row, 3);
    ++row;
    g->addWidget(c.label(p, "UNCERLAB", QStringLiteral("Uncertainty")), row, 0);
    g->addWidget(box(c, p, QStringLiteral("UNCERTEXT")), row, 1);
    g->addWidget(c.label(p, "THERMOLAB", QStringLiteral("Thermocouple Type")), row, 2);
    g->addWidget(c.combo(p, "THERMOLIST"), row, 3);
    ++row;

    // Checks and the result-input options.
    auto* checks = new QHBoxLayout;
    checks->addWidget(c.check(p, "DualChk", "Enable Dual Units"));
    checks->addWidget(c.check(p, "FourWireChk", "4-Wire"));
    checks->addWidget(c.check(p, "PeakChk", "Peak"));
    g->addLayout(checks, row++, 0, 1, 4);
    auto* inputs = c.add(new QGroupBox(QStringLiteral("Result Input"), p), QStringLiteral("InputFrame"));
    // The names are taken by position from the shared array, so each caption belongs to an index:
    // a change to the order of kInputOptions must be followed here. The group box as parent keeps
    // these options exclusive among themselves, apart from the answers of the question area.
    const Option inputOptions[] = {{kInputOptions[0], "Keyboard (manual)"},
                                   {kInputOptions[1], "Keyboard (deviate)"},
                                   {kInputOptions[2], "Deviate Calibrator"},
                                   {kInputOptions[3], "GPIB / RS232"}};
    options(c, inputs, new QHBoxLayout(inputs), inputOptions);
    g->addWidget(inputs, row++, 0, 1, 4);

    // The question area of pass/fail tests.
    auto* question = c.add(new QWidget(p), QStringLiteral("PASSPIC"));
    // The container lets the question and its answers be shown or hidden by the one name PASSPIC,
    // and as the answers' parent it makes them a group of their own.
    auto* ql = new QHBoxLayout(question);
    ql->setContentsMargins(0, 0, 0, 0);
    ql->addWidget(c.label(question, "QuestionLab", QStringLiteral("Question")));
    ql->addWidget(box(c, question, QStringLiteral("QUESTEXT")), 1);
    ql->addWidget(c.label(question, "ResultLab", QStringLiteral("Result")));
    const Option answers[] = {{kPassAnswers[0], "Yes"}, {kPassAnswers[1], "No"}, {kPassAnswers[2], "Pass"}};
    options(c, question, ql, answers);
    g->addWidget(question, row++, 0, 1, 4);

    // The oscilloscope row.
    auto* scope = c.add(new QWidget(p), QStringLiteral("SCOPIC"));
    auto* sl = new QHBoxLayout(scope);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(c.label(scope, "WaveLab", QStringLiteral("Waveform")));
    sl->addWidget(c.combo(scope, "WAVELIST", false));
    sl->addWidget(c.label(scope, "AmpFreqLab", QStringLiteral("Frequency")));
    sl->addWidget(c.combo(scope, "AMPFREQLIST"));
    sl->addWidget(c.label(scope, "GratLab", QStringLiteral("Graticules")));
    sl->addWidget(c.combo(scope, "GRATLIST"));
    g->addWidget(scope, row++, 0, 1, 4);

    // The accuracy panel.
    auto* accuracy = c.add(new QWidget(p), QStringLiteral("ACCPANEL"));
    auto* al = new QGridLayout(accuracy);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(c.label(accuracy, "InstRangeLab", QStringLiteral("Instrument Range")), 0, 0);
    al->addWidget(c.combo(accuracy, "INSTRNGLIST"), 0, 1);
    auto* perReading = c.add(new QWidget(accuracy), QStringLiteral("PERVALGROUP"));
    // The accuracy box and its captions sit in a container of their own, so that they can go as
    // one while the rest of the accuracy panel stays.
    auto* prl = new QHBoxLayout(perReading);
    prl->setContentsMargins(0, 0, 0, 0);
    prl->addWidget(c.label(perReading, "TOLLAB", QStringLiteral("Accuracy (+)")));
    prl->addWidget(box(c, perReading, QStringLiteral("PERVALTEXT")));
    prl->addWidget(c.label(perReading, "PERVALPERLAB", QStringLiteral("%")));
    prl->addWidget(c.label(perReading, "PERVALINDLAB", QStringLiteral("% Of Reading")));
    al->addWidget(perReading, 0, 2, 1, 2);
    al->addWidget(c.label(accuracy, "PerFsLab", QStringLiteral("% Of Range")), 1, 0);
    al->addWidget(box(c, accuracy, QStringLiteral("PERFSTEXT")), 1, 1);
    al->addWidget(c.label(accuracy, "ZeroLab", QStringLiteral("Zero")), 1, 2);
    al->addWidget(box(c, accuracy, QStringLiteral("INSTZEROTEXT")), 1, 3);
    al->addWidget(c.label(accuracy, "NegAccLab", QStringLiteral("Accuracy (-)")), 2, 0);
    al->addWidget(box(c, accuracy, QStringLiteral("NegAccText")), 2, 1);
    auto* current = c.label(accuracy, "PCLab", QString());
    // Hidden on its own account: Qt shows the children of a panel with it except those explicitly
    // hidden, so this caption stays away until it is itself made visible.
    current->hide();
    al->addWidget(current, 2, 2);
    auto* readback = c.combo(accuracy, "ReadInstCombo", false);
    readback->hide();
    al->addWidget(readback, 2, 3);
    g->addWidget(accuracy, row++, 0, 1, 4);
    return p;
}

QWidget* prompts(FormControls& c, QWidget* window) {
    QGridLayout* g = nullptr;
    QWidget* p = panel(c, window, "PROMPANEL", g);
    auto* helpScreen = c.add(new QGroupBox(QStringLiteral("Show Help Screen Before Test"), p),
                             QStringLiteral("BefPromFrame"));
    const Option yesNo[] = {{"BefPromYesOpt", "Yes"}, {"BefPromNoOpt", "No"}};
    options(c, helpScreen, new QHBoxLayout(helpScreen), yesNo);
    g->addWidget(helpScreen, 0, 0, 1, 2);
    boxRows(c, p, g, 1,
            {{"BEFSCANTEXT", "Before Test File"},
             {"BEFPROMTEXT", "Before Test Prompt"},
             {"CALSCANTEXT", "Calibration File"},
             {"CALPROMTEXT", "Calibration Prompt"},
             {"SPEECHPROMTEXT", "Clamp Coil Turns"}});
    // The prompt files' buttons beside the file boxes; the second row's access keys are letters
    // of their own the first row and the command buttons leave free.
    const struct {
        // The row numbers repeat the places boxRows() gave the file boxes: BEFSCANTEXT is in row 1
        // and CALSCANTEXT in row 3. A box put in above them must move these numbers too.
        int row;
        const char* browse;
        const char* edit;
        const char* editCaption;
        const char* folder;
        const char* folderCaption;
    } files[] = {{1, "BefBrowse", "BefEdit", "&Text File", "BefVFBut", "&View Folder"},
                 {3, "CalBrowse", "CalEdit", "Text &File", "CalVFBut", "Vi&ew Folder"}};
    for (const auto& f : files) {
        auto* row = new QHBoxLayout;
        row->addWidget(c.button(p, f.browse, QStringLiteral("Image / Video")));
        row->addWidget(c.button(p, f.edit, QString::fromLatin1(f.editCaption)));
        row->addWidget(c.button(p, f.folder, QString::fromLatin1(f.folderCaption)));
        // Item 2 is the folder button, the third one added to the row; a button put in before it
        // would take the tool tip instead.
        row->itemAt(2)->widget()->setToolTip(QStringLiteral("Display prompt files folder"));
        g->addLayout(row, f.row, 2);
    }
    return p;
}

// A list with its "Link to >" caption before it and its "AUTO" mark after it.
QHBoxLayout* linkedList(FormControls& c, QWidget* p, const char* link, const char* list, const char* mark) {
    // The layout has no parent until the caller adds it to the panel's grid; the widgets in it
    // belong to `p` from the start.
    auto* row = new QHBoxLayout;
    row->addWidget(c.label(p, link, QStringLiteral("Link to >")));
    row->addWidget(c.combo(p, list), 1);
    auto* autoMark = c.label(p, mark, QStringLiteral("AUTO"));
    autoMark->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));
    autoMark->hide();
    row->addWidget(autoMark);
    return row;
}

QWidget* instruments(FormControls& c, QWidget* window) {
    QGridLayout* g = nullptr;
    QWidget* p = panel(c, window, "INTPANEL", g);
    g->addWidget(c.label(p, "RefInstLab", QStringLiteral("Reference Instrument")), 0, 0);
    auto* standard = new QHBoxLayout;
    // Delete and Copy have D and C.
    const Option standards[] = {{"IEEEDEF", "D&efault"}, {"IEEECUST", "Cus&tom"}};
    // The panel itself is the parent of these two options, so a further auto-exclusive button
    // placed directly in it would join their group.
    options(c, p, standard, standards);
    standard->addWidget(c.combo(p, "IEEECustList", false), 1);
    // Default and Custom stay side by side while the list of standards is hidden.
    standard->addStretch(0);
    g->addLayout(standard, 0, 1, 1, 3);
    for (int i = 0; i < 10; ++i) {
        // Fills two columns of five: boxes 0 to 4 take rows 1 to 5 in columns 0 and 1, boxes 5 to
        // 9 the same rows in columns 2 and 3. For i = 7 that is row 1 + 2 = 3, column 2.
        const int row = 1 + i % 5, column = (i / 5) * 2;
        // The ninth box is the unit under test's, the tenth the system's reference multimeter's.
        const QString caption = i < 8    ? QString()
                                : i == 8 ? QStringLiteral("Unit Under Test")
                                         : QStringLiteral("Default System Multimeter");
        g->addWidget(c.add(new QLabel(caption, p), QStringLiteral("GPIBLab_%1").arg(i)), row, column);
        // Captions count from 0 and boxes from 1, so GPIBLab_7 stands beside IEEE8TEXT. The first
        // eight captions start empty.
        g->addWidget(box(c, p, QStringLiteral("IEEE%1TEXT").arg(i + 1)), row, column + 1);
    }
    for (int i = 0; i < 2; ++i) {
        // The number falls in the middle of the name, after the 232: the first pair is RS2321LAB
        // and RS2321TEXT.
        g->addWidget(c.add(new QLabel(p), QStringLiteral("RS232%1LAB").arg(i + 1)), 6, i * 2);
        g->addWidget(box(c, p, QStringLiteral("RS232%1TEXT").arg(i + 1)), 6, i * 2 + 1);
    }
    g->addWidget(c.label(p, "CalComLab", QStringLiteral("Calibrator")), 7, 0);
    g->addWidget(box(c, p, QStringLiteral("CALCOMTEXT")), 7, 1);
    const std::pair<const char*, const char*> commandBoxes[] = {{"PreComLab", "PreComText"},
                                                                {"PostComLab", "PostComText"}};
    for (int i = 0; i < 2; ++i) {
        // A plain text box takes several lines of commands. It is not a QLineEdit, so it has
        // branches of its own in connectControl(), control() and apply().
        auto* commands = c.add(new QPlainTextEdit(p), QString::fromLatin1(commandBoxes[i].second));
        commands->setFixedHeight(40);
        g->addWidget(c.label(p, QString::fromLatin1(commandBoxes[i].first),
                             QString::fromLatin1(i == 0 ? "Pre-Test" : "Post-Test")),
                     8, i * 2);
        g->addWidget(commands, 8, i * 2 + 1);
    }
    g->addWidget(c.label(p, "LabProcLab", QStringLiteral("Uncertainty Template")), 9, 0);
    g->addLayout(linkedList(c, p, "Label27", "LabProcCombo", "LabProcPanel"), 9, 1);
    g->addWidget(c.label(p, "TraceUncertLab", QStringLiteral("Uncertainty Line")), 9, 2);
    g->addLayout(linkedList(c, p, "Label28", "TraceUncertLineCombo", "TraceUncertPanel"), 9, 3);
    auto* commands = new QHBoxLayout;
    commands->addWidget(c.button(p, "CWinBut", QStringLiteral("Hide Command Windows")));
    commands->addWidget(tool(c, p, "Image2", QStringLiteral("?")));
    auto* commandHelp =
        c.label(p, "Label15", QStringLiteral("Click here for help on entering instrument commands"));
    // A label has no clicked signal. A click on it is seen by the event filter, which reports it
    // as Released under the name Label15.
    commandHelp->setCursor(Qt::PointingHandCursor);
    commandHelp->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));
    commands->addWidget(commandHelp, 1);
    g->addLayout(commands, 10, 0, 1, 4);
    return p;
}

QWidget* advanced(FormControls& c, QWidget* window) {
    QGridLayout* g = nullptr;
    QWidget* p = panel(c, window, "ADVPANEL", g);
    auto* autostep = c.add(new QGroupBox(QStringLiteral("Autostep"), p), QStringLiteral("POPFrame"));
    auto* al = new QHBoxLayout(autostep);
    const Option onOff[] = {{"POPYesOpt", "ON"}, {"POPNoOpt", "OFF"}};
    options(c, autostep, al, onOff);
    // The limit is a child of the Autostep box but no option button, so it plays no part in the ON
    // / OFF group.
    auto* limit = c.combo(autostep, "POPLIMIT");
    limit->addItems(autostepLimits());
    al->addWidget(limit);
    al->addWidget(c.label(autostep, "POPSECLAB", QStringLiteral("%")));
    g->addWidget(autostep, 0, 0);

    auto* stability =
        c.add(new QGroupBox(QStringLiteral("Pre-Test Stabilty"), p), QStringLiteral("PreTestFrame"));
    auto* sl = new QHBoxLayout(stability);
    // The positions in kStabilityOptions tie each name to its caption, as with the result-input
    // options.
    const Option stabilities[] = {{kStabilityOptions[0], "None"},
                                  {kStabilityOptions[1], "Seconds"},
                                  {kStabilityOptions[2], "Auto Stability"},
                                  {kStabilityOptions[3], "% Difference"},
                                  {kStabilityOptions[4], "No. of Samples"}};
    options(c, stability, sl, stabilities);
    // Whatever is typed: a figure the setting's 3 characters cannot hold is refused with a word.
    auto* number = c.add(new QLineEdit(stability), QStringLiteral("PreTestText"));
    number->setFixedWidth(40);
    sl->addWidget(number);
    g->addWidget(stability, 1, 0);

    auto* fl = new QHBoxLayout;
    fl->addWidget(c.label(p, "FormLab", QStringLiteral("Formula")));
    fl->addWidget(box(c, p, QStringLiteral("FORMTEXT")), 1);
    // Placed in the formula's row but hidden, so it takes no room there until it is made visible.
    auto* delay = box(c, p, QStringLiteral("MEASDELTEXT"));
    delay->setFixedWidth(40);
    delay->hide();
    fl->addWidget(delay);
    g->addLayout(fl, 2, 0);
    // The formula key beside the formula.
    g->addWidget(tool(c, p, "Image1", QStringLiteral("?")), 2, 1, Qt::AlignLeft);
    auto* more = new QGridLayout;
    boxRows(c, p, more, 0,
            {{"Text2", "Min. No. of Samples"},
             {"Text3", "External Control Program"},
             {"Text1", "External Calculation Program"},
             {"Text4", "External Calculation % of Spec."}});
    g->addLayout(more, 3, 0);
    return p;
}

QWidget* print(FormControls& c, QWidget* window) {
    QGridLayout* g = nullptr;
    QWidget* p = panel(c, window, "PRNPANEL", g);
    g->addWidget(c.label(p, "PrintTypeLab", QStringLiteral("Print Type")), 0, 0);
    g->addWidget(c.combo(p, "PrintTypeList", false), 0, 1);
    g->addWidget(c.label(p, "COMCOMLAB", QStringLiteral("Comment or Title")), 1, 0);
    g->addWidget(box(c, p, QStringLiteral("COMTITTEXT")), 1, 1);
    g->addWidget(c.label(p, "ComTitLab_1", QStringLiteral("A Title Line is Printed in BOLD")), 2, 1);
    g->addWidget(c.label(p, "ComTitLab_0", QStringLiteral("A Comment Line is Printed in BOLD and ITALIC")), 3,
                 1);
    g->addWidget(c.check(p, "EditComCheck", "&Edit During Calibration"), 4, 1); // Delete has D
    auto* printOptions = c.add(new QWidget(p), QStringLiteral("PrintOptions"));
    const Option codes[] = {
        {kPrintOptions[0], "Always print test"}, {kPrintOptions[1], "Print test only if failed"},
        {kPrintOptions[2], "Do not print test"}, {kPrintOptions[3], "Comment line"},
        {kPrintOptions[4], "Title line"},        {kPrintOptions[5], "Print Blank Line"},
        {kPrintOptions[6], "Page break"}};
    // Though never seen, the buttons keep their checked state, so they can still be set through
    // apply() and read through control().
    options(c, printOptions, new QHBoxLayout(printOptions), codes);
    // The options lie below the panel's visible part: the list is what the user sees.
    printOptions->hide();
    g->addWidget(printOptions, 5, 0, 1, 2);
    // The blank-line and page-break captions, translated with the others, which the print
    // list, the list lines and the copy buffer show.
    g->addWidget(c.label(p, "BLLab", QStringLiteral("BLANK LINE")), 6, 0);
    g->addWidget(c.label(p, "PBLab", QStringLiteral("PAGE BREAK")), 6, 1);
    // These names must match controls created above, since the result of the search is used
    // without a test for null. The loop has to stay below the last of them.
    for (const char* hidden :
         {"BLLab", "PBLab", "COMCOMLAB", "COMTITTEXT", "ComTitLab_0", "ComTitLab_1", "EditComCheck"})
        p->findChild<QWidget*>(QString::fromLatin1(hidden))->hide();
    return p;
}

} // namespace

// This object is a child of the window and goes with it. The order inside matters: the controls
// are built first, then registered and connected, so that filling lists and setting captions here
// raises no events.
EditorWidgets::EditorWidgets(QWidget& window) : QObject(&window), window_(window) {
    FormControls c;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    // The five-line test list, its marker and the print line of the test on screen.
    list_ = new TestListPanel(&window);
    layout->addWidget(list_);

    // The tab buttons.
    auto* tabRow = new QHBoxLayout;
    // The tab's name and caption share an index in two arrays, which must be kept in the same
    // order and hold at least kTabCount entries.
    for (int i = 0; i < kTabCount; ++i) {
        auto* tab = c.button(&window, kTabNames[static_cast<size_t>(i)],
                             QString::fromLatin1(kTabCaptions[static_cast<size_t>(i)]));
        tab->setFlat(true);
        tabRow->addWidget(tab);
    }
    tabRow->addStretch();
    layout->addLayout(tabRow);

    // Type and function.
    auto* typeRow = c.add(new QWidget(&window), QStringLiteral("TESTPANEL"));
    auto* tp = new QHBoxLayout(typeRow);
    tp->setContentsMargins(0, 0, 0, 0);
    tp->addWidget(c.label(typeRow, "TestTypeLab", QStringLiteral("Test Type")));
    tp->addWidget(c.combo(typeRow, "TestTypeList", false), 1);
    tp->addWidget(c.label(typeRow, "TestFuncLab", QStringLiteral("Function")));
    tp->addWidget(c.combo(typeRow, "TestFuncList", false), 1);
    layout->addWidget(typeRow);

    // The tab panels lie one over another.
    auto* panelArea = c.add(new PanelStack(&window), QStringLiteral("PanelArea"));
    auto* panels = new QGridLayout(panelArea);
    panels->setContentsMargins(0, 0, 0, 0);
    int highest = 0;
    // A braced list is evaluated from left to right, so the panels are created in this order,
    // which is also the order in which their controls enter the Tab chain. They share one grid
    // cell and start hidden. The height is taken from the panels as built, without the controls
    // hidden so far.
    for (QWidget* p : {testData(c, panelArea), prompts(c, panelArea), instruments(c, panelArea),
                       advanced(c, panelArea), print(c, panelArea)}) {
        panels->addWidget(p, 0, 0, Qt::AlignTop);
        highest = std::max(highest, p->sizeHint().height());
        p->hide();
    }
    panelArea->setHighest(highest);
    // On a screen too small for the panel shown, it scrolls.
    layout->addWidget(new common::gui::FittingScrollArea(panelArea, &window), 1);

    // The command buttons.
    auto* buttons = new QHBoxLayout;
    // The order of the captions is relied on below: Next must stay last, as back() fetches it, and
    // Paste must stay at index 5, where it is disabled at the start.
    for (const auto& [name, caption] : kCommandCaptions) {
        auto* b = c.button(&window, name, QString::fromLatin1(caption));
        // Without tracking, Qt sends move events only while a mouse button is held down, and the
        // outline could follow the pointer by Enter events alone.
        b->setMouseTracking(true);
        commandButtons_.push_back(b);
        buttons->addWidget(b);
    }
    // Next reads "Add New" on the last test: it is as wide as the wider caption from the start,
    // so that the row keeps its place and every caption fits whichever it reads.
    QPushButton* next = commandButtons_.back();
    const QString nextCaption = next->text();
    int nextWidth = 0;
    // Both captions are put on the button in turn and measured, then its own is put back: hints of
    // 70 and 95 would give a minimum width of 95.
    for (const bool lastTest : {true, false}) {
        next->setText(NextCaption(lastTest));
        nextWidth = std::max(nextWidth, next->sizeHint().width());
    }
    next->setText(nextCaption);
    next->setMinimumWidth(nextWidth);
    // The copy buffer starts empty.
    commandButtons_[5]->setEnabled(false);
    layout->addLayout(buttons);

    // The foot: test number, help line with the check button, test type, the two boxes.
    auto* foot = new QHBoxLayout;
    foot->addWidget(c.label(&window, "TestNumberCaption", QStringLiteral(" Test Number ")));
    auto* number = c.label(&window, "TESTHEADLAB_0", QString());
    number->setMinimumWidth(40);
    foot->addWidget(number);
    auto* help = c.label(&window, "HelpPanel", QString());
    help->setFrameShape(QFrame::Panel);
    help->setFrameShadow(QFrame::Sunken);
    foot->addWidget(help, 1);
    auto* validate = c.button(&window, "ValidateBut", QStringLiteral("C"));
    validate->setFixedWidth(28);
    foot->addWidget(validate);
    foot->addWidget(c.label(&window, "TestTypeCaption", QStringLiteral(" Test Type :")));
    auto* typeName = c.label(&window, "TESTHEADLAB_1", QString());
    typeName->setMinimumWidth(120);
    foot->addWidget(typeName);
    foot->addWidget(c.check(&window, "AutoUnit", "Auto Units"));
    auto* autoCheck = c.check(&window, "AutoCheck", "Auto Uncerts");
    autoCheck->hide();
    foot->addWidget(autoCheck);
    layout->addLayout(foot);

    // Searches the window at all depths, so the named controls inside the test list panel are
    // registered as well. Unnamed widgets are left out, and so are Qt's internal ones, whose names
    // begin with qt_. A control created after this point is unknown until add() is called for it.
    for (QWidget* control : window.findChildren<QWidget*>())
        if (!control->objectName().isEmpty() && !control->objectName().startsWith(u"qt_"))
            add(control);
    // A move of the pointer over the window itself, outside the buttons, takes the outline off.
    window.setMouseTracking(true);
    window.installEventFilter(this);

    // Only set up here, not started. Once running it ticks every 500 milliseconds, twice a second.
    timer_ = new QTimer(&window);
    timer_->setObjectName(QStringLiteral("BLOBFLASH"));
    timer_->setInterval(500);
}

void EditorWidgets::add(QWidget* control) {
    const QString name = control->objectName();
    // The first control with a name keeps it. A second call for the same control does nothing,
    // which prevents its signals from being connected twice; another control with the same name
    // would send no events.
    if (byName_.contains(name))
        return;
    byName_.insert(name, control);
    connectControl(control);
}

void EditorWidgets::send(ControlEvent::Kind kind, const QString& control, const QString& text, int index,
                         bool on) {
    // With no receiver set, the event is dropped, not kept for later.
    if (onEvent)
        onEvent(ControlEvent{kind, control, text, index, on});
}

// Connects the signals that fit the control's type. The lambdas capture the name by value, and
// `this` as context ends the connections when this object goes. Changed follows a new text
// whatever its source, while Edited comes from the user's typing alone.
void EditorWidgets::connectControl(QWidget* control) {
    const QString name = control->objectName();
    using K = ControlEvent::Kind;
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        // Qt emits activated() only for a choice by the user, also when the same entry is chosen
        // again, and not when the index is set by the program.
        connect(list, &QComboBox::activated, this, [this, name](int i) { send(K::Chosen, name, {}, i); });
        if (list->isEditable()) {
            connect(list, &QComboBox::currentTextChanged, this,
                    [this, name](const QString& t) { send(K::Changed, name, t); });
            connect(list->lineEdit(), &QLineEdit::textEdited, this,
                    [this, name](const QString& t) { send(K::Edited, name, t); });
            // In an editable list the mouse reaches the line edit inside it, not the list, so that
            // edit is watched too; eventFilter() reports it under the list's name.
            list->lineEdit()->installEventFilter(this);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textChanged, this,
                [this, name](const QString& t) { send(K::Changed, name, t); });
        connect(edit, &QLineEdit::textEdited, this,
                [this, name](const QString& t) { send(K::Edited, name, t); });
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(control)) {
        // This signal carries no text, so the text is read when it fires. There is no Edited event
        // for these boxes.
        connect(lines, &QPlainTextEdit::textChanged, this,
                [this, name, lines] { send(K::Changed, name, lines->toPlainText()); });
    } else if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        // clicked() is not emitted by setChecked(), so options set by the program stay silent. The
        // index of -1 marks that no list entry is meant, and `on` holds the checked state after
        // the click.
        connect(b, &QAbstractButton::clicked, this,
                [this, name](bool on) { send(K::Clicked, name, {}, -1, on); });
    }
    // Placed outside the branches so that labels and containers are watched too; they have no
    // signals connected here, and the filter is their only way to report a click.
    control->installEventFilter(this);
}

// Returns false on each path, so it only observes: the control still receives the event and
// handles it as usual.
bool EditorWidgets::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    if (widget == &window_) {
        if (event->type() == QEvent::MouseMove)
            ClearButOutLines();
        return false;
    }
    // The event carries the text of the key, not its code, so keys without text, such as Shift or
    // the arrows, arrive with an empty string.
    if (event->type() == QEvent::KeyPress) {
        // The window sees every key first; the key still reaches the control. Only the
        // controls that take keys pass it on, so that a key their parent sees again is not
        // seen twice.
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
            qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QComboBox*>(widget))
            send(ControlEvent::Kind::Key, widget->objectName(), static_cast<QKeyEvent*>(event)->text());
        return false;
    }
    // A line edit inside a list speaks for its list.
    QWidget* control = widget;
    // The inner line edit is recognised by being the one its parent list names as its own. A list
    // that cannot be edited has no line edit, so the test fails and the widget speaks for itself.
    if (auto* list = qobject_cast<QComboBox*>(widget->parentWidget()); list && list->lineEdit() == widget)
        control = list;
    const QString name = control->objectName();
    switch (event->type()) {
    case QEvent::FocusIn:
        send(ControlEvent::Kind::Focused, name);
        break;
    // Qt sends a release after each press, so a double click is reported as Released,
    // DoubleClicked and Released again. Receivers of both kinds have to reckon with that order.
    case QEvent::MouseButtonDblClick:
        send(ControlEvent::Kind::DoubleClicked, name);
        break;
    case QEvent::MouseButtonRelease:
        send(ControlEvent::Kind::Released, name);
        break;
    case QEvent::Enter:
    case QEvent::MouseMove: {
        auto* button = qobject_cast<QPushButton*>(control);
        // Only the command buttons get an outline. The comparison with outlined_ keeps a button
        // that already has it from being styled again.
        if (button &&
            std::find(commandButtons_.begin(), commandButtons_.end(), button) != commandButtons_.end() &&
            outlined_ != button) {
            // Takes the outline off the previous button first, so that no two buttons carry it at
            // once: going from Copy to Next clears Copy, then marks Next.
            ClearButOutLines();
            outlined_ = button;
            button->setStyleSheet(kOutline);
        }
        // Hovered is sent once when the pointer comes in; the moves that follow within the control
        // are not reported.
        if (event->type() == QEvent::Enter)
            send(ControlEvent::Kind::Hovered, name);
        break;
    }
    default:
        break;
    }
    return false;
}

// Resets only the button that has the outline, so colours set on the other command buttons stay.
// With nothing outlined no button matches, and a repeated call changes nothing.
void EditorWidgets::ClearButOutLines() {
    for (QPushButton* b : commandButtons_)
        if (b == outlined_)
            b->setStyleSheet(QString());
    outlined_ = nullptr;
}

// ---------------------------------------------------------------- state and changes

ControlState EditorWidgets::control(const QString& name) const {
    ControlState s;
    QWidget* w = widget(name);
    // An unknown name yields a default ControlState, which the caller cannot tell from that of a
    // real control in the same state.
    if (!w)
        return s;
    // isHidden() tells of the control's own setting, not of what can be seen: a box on a tab that
    // is not in front is not hidden by this measure. isEnabled(), in contrast, is also false when
    // a parent is disabled.
    s.hidden = w->isHidden();
    s.enabled = w->isEnabled();
    if (auto* list = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < list->count(); ++i)
            s.entries << list->itemText(i);
        // The index is -1 when nothing is chosen. In an editable list the text may be one the user
        // typed that matches no entry, so index and text are both reported.
        s.index = list->currentIndex();
        s.text = list->currentText();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        s.text = edit->text();
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(w)) {
        s.text = lines->toPlainText();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        s.checked = b->isChecked();
        s.text = b->text();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        s.text = l->text();
    } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        s.text = frame->title();
    }
    return s;
}

namespace {

QString colourStyle(QWidget* w, int rgb) {
    // A negative number means no colour of its own: the empty style sheet gives the control back
    // its usual look.
    if (rgb < 0)
        return QString();
    // Red is in the highest of the three bytes: 0x0000C0 gives rgb(0, 0, 192) and 0xFF0000 gives
    // rgb(255, 0, 0).
    const QString colour =
        QStringLiteral("rgb(%1, %2, %3)").arg((rgb >> 16) & 0xFF).arg((rgb >> 8) & 0xFF).arg(rgb & 0xFF);
    // A push button keeps the style's grey text while it is disabled.
    if (qobject_cast<QPushButton*>(w))
        return QStringLiteral("QPushButton:enabled { color: %1; }").arg(colour);
    return QStringLiteral("color: %1;").arg(colour);
}

void setChecked(QAbstractButton* b, bool on) {
    // Setting an option on, or a box outside a group either way, needs nothing special. Qt refuses
    // to clear the checked button of an exclusive group, so without the steps below a group could
    // not be left with no option chosen.
    if (on || !b->autoExclusive()) {
        b->setChecked(on);
        return;
    }
    // An option of a group is set off only with its group's rule lifted for a moment.
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
}

} // namespace

// Carries out the changes in the order given, so a later change to the same control wins. A change
// that does not fit the control's type, such as Checked for a label, is passed over.
void EditorWidgets::apply(const std::vector<ScreenChange>& changes,
                          const std::function<void(const ScreenChange&)>& other) {
    using K = ScreenChange::Kind;
    for (const ScreenChange& c : changes) {
        QWidget* w = c.control.isEmpty() ? nullptr : widget(c.control);
        if (!w) {
            // With no control found, only messages, beeps, status lines and notices are handed on,
            // and only if a receiver was given. Other changes to an unknown name are dropped.
            if (other &&
                (c.kind == K::Message || c.kind == K::Beep || c.kind == K::Status || c.kind == K::Notice))
                other(c);
            continue;
        }
        // Lasts for this one change. Without it setText() or setCurrentIndex() would send Changed
        // events for text the user never touched, and the editor would answer its own update.
        const QSignalBlocker block(w);
        switch (c.kind) {
        case K::Visible:
            w->setVisible(c.on);
            break;
        case K::Enabled:
            w->setEnabled(c.on);
            break;
        case K::Checked:
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                setChecked(b, c.on);
            break;
        case K::Text:
            // A list that cannot be edited ignores a Text change; its shown entry is set by Index.
            if (auto* list = qobject_cast<QComboBox*>(w)) {
                if (list->isEditable())
                    list->setEditText(c.text);
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                edit->setText(c.text);
            } else if (auto* lines = qobject_cast<QPlainTextEdit*>(w)) {
                lines->setPlainText(c.text);
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                b->setText(c.text);
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                l->setText(c.text);
            }
            break;
        case K::Entries:
            if (auto* list = qobject_cast<QComboBox*>(w)) {
                list->clear();
                list->addItems(c.entries);
                // Qt selects the first entry when items are added to an empty list, so the choice
                // is taken back here. Changes of Index or Text for the same list must therefore
                // follow its Entries change, or they are lost.
                list->setCurrentIndex(-1);
            }
            break;
        case K::Index:
            if (auto* list = qobject_cast<QComboBox*>(w))
                list->setCurrentIndex(c.number);
            break;
        case K::Colour:
            w->setStyleSheet(colourStyle(w, c.number));
            break;
        case K::ToolTip:
            w->setToolTip(c.text);
            break;
        case K::Focus:
            // The blocker holds back signals, not events: when the control takes the focus, the
            // event filter still reports Focused.
            w->setFocus();
            break;
        default:
            break;
        }
    }
}

// Puts the focus on the first control of the panel, in Tab order, that can take it. The fallback
// is used when the panel is unknown or hidden, or has no such control; if that name is unknown
// too, the focus stays where it is.
void EditorWidgets::focusFirst(const QString& panel, const QString& fallback) {
    QWidget* area = widget(panel);
    if (area && area->isVisibleTo(&window_)) {
        // The focus chain is a ring, so the walk ends either on coming back to the panel or on the
        // first widget outside it.
        for (QWidget* w = area->nextInFocusChain(); w != area && area->isAncestorOf(w);
             w = w->nextInFocusChain()) {
            // A widget with a focus proxy, such as the line edit inside an editable list, is
            // passed over, since the focus would go to its proxy. Visibility is judged relative to
            // the window, so this also works before the window is on screen.
            if (w->isVisibleTo(&window_) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                !w->focusProxy()) {
                // Given Tab as the reason, a line edit selects its whole text, just as if the user
                // had tabbed into it.
                w->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
    if (QWidget* w = widget(fallback))
        w->setFocus(Qt::TabFocusReason);
}

void EditorWidgets::trim(const QString& name) {
    QWidget* w = widget(name);
    auto* edit = qobject_cast<QLineEdit*>(w);
    // For a list the line edit inside it is trimmed. A list that cannot be edited has none, and
    // the function then returns without a change, as it does for an unknown name.
    if (auto* list = qobject_cast<QComboBox*>(w))
        edit = list->lineEdit();
    if (!edit)
        return;
    const QString text = edit->text();
    const QString trimmed = text.trimmed();
    // Text that needs no trimming is not set again, which leaves the cursor and selection alone.
    if (trimmed == text)
        return;
    // Keeps the cursor at its old position, at most at the end of the shorter text: with the
    // cursor at 6 behind "  5.0 " it lands at 3 behind "5.0", while a cursor at 1 stays at 1.
    const int cursor = std::min<int>(edit->cursorPosition(), static_cast<int>(trimmed.size()));
    // Signals are not blocked here, so the trimmed text goes out as Changed, though not as Edited,
    // since setText() does not count as typing.
    edit->setText(trimmed);
    edit->setCursorPosition(cursor);
}

} // namespace stenrow
