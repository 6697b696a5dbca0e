#include "procedure-editor/editor/forms/EditMainForm.h"

#include "common/gui/WindowFit.h"

#include "procedure-editor/editor/forms/EditorFieldWiring.h"

#include "common/gui/Background.h"
#include "common/gui/Twips.h"
#include "common/helpers/SharedHelpers.h"
#include "common/services/ErrorPolicy.h"
#include "procedure-editor/editor/core/FieldRules.h"
#include "procedure-editor/editor/forms/EditorNavigation.h"
#include "procedure-editor/editor/forms/TestListPanel.h"

#include <algorithm>
#include <QApplication>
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
#include <QVBoxLayout>

namespace stenrow {

using common::MsgIcon;
using common::repositories::TestInformation;
using common::schema::TestType;

namespace {

constexpr QChar kRawEditKey(0x00B6); // the pilcrow sign, character code 182
constexpr int kTimerInterval = 500;
const QString kRed = QStringLiteral("color: rgb(255, 0, 0);");
const QString kBlack = QStringLiteral("color: rgb(0, 0, 0);");
const QString kGrey = QStringLiteral("color: rgb(128, 128, 128);");
const QString kOutline = QStringLiteral("QPushButton { border: 1px solid rgb(0, 0, 128); }");

const char* const kTabNames[] = {"TypeFlipLab", "PromptFlipLab", "IEEEFlipLab", "AdvFlipLab", "PrintFlipLab"};
const char* const kTabCaptions[] = {"Test", "Prompts", "Instruments", "Advanced", "Print"};
const char* const kTabHelp[] = {"Set the test data required",
                                "Enter prompts / select picture or text filenames",
                                "Enter data for IEEE/RS232 controlled instruments",
                                "Select advanced options for use with test information", ""};

template <class W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    return named(new QLabel(text, parent), name);
}

QLineEdit* box(QWidget* parent, const QString& name, int maxLength) {
    auto* b = named(new QLineEdit(parent), name);
    if (maxLength > 0)
        b->setMaxLength(maxLength);
    return b;
}

QComboBox* combo(QWidget* parent, const QString& name, bool editable = true) {
    auto* c = named(new QComboBox(parent), name);
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

void setShown(QWidget* w, Show state) {
    if (!w || state == Show::Unchanged)
        return;
    w->setVisible(state == Show::Shown);
}

void showAll(std::initializer_list<QWidget*> widgets, Show state) {
    for (QWidget* w : widgets)
        setShown(w, state);
}

} // namespace

EditMainForm::EditMainForm(StenrowContext& ctx, CreateView& view, TestEditorHandOver handOver,
                           QWidget* parent)
    : QWidget(parent), ctx_(ctx), view_(view), handOver_(std::move(handOver)), session_(ctx, view) {
    setObjectName(QStringLiteral("EDITMAIN"));
    setWindowTitle(QStringLiteral("Stenrow"));
    build();
    // The laboratory's picture, when it has one, behind the controls.
    common::gui::ApplyBackgroundPicture(this, ctx_.CurrentFolder());
    navigation_ = std::make_unique<EditorNavigation>(*this, ctx_, view_);
    fields_ = new EditorFieldWiring(*this, ctx_, view_);
    // Insert and delete hand the new numbering to the moves and the copy buffer; a power
    // test's check takes the current from the fields' calculation.
    fields_->hooks.TestsChanged = [this](int, int current) { navigation_->TestsChanged(current); };
    fields_->hooks.SaveUndoCopy = [this] { navigation_->Clipboard().SaveUndoCopy(); };
    navigation_->SetPowerCalculation(&fields_->Power());
    blobFlash_ = new QTimer(this);
    blobFlash_->setObjectName(QStringLiteral("BLOBFLASH"));
    blobFlash_->setInterval(kTimerInterval);
    connect(blobFlash_, &QTimer::timeout, this,
            [this] { common::guard(u"EDITMAIN BLOBFLASH", [&] { Tick(); }); });
    // The window sees every key before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    setMouseTracking(true);
}

EditMainForm::~EditMainForm() = default;

// ---------------------------------------------------------------- building

QPushButton* EditMainForm::commandButton(const QString& name, const QString& caption,
                                         std::function<void()> EditorCommands::*command) {
    auto* b = named(new QPushButton(caption, this), name);
    b->setFlat(false);
    b->setMouseTracking(true);
    commandButtons_.push_back(b);
    if (command)
        connect(b, &QPushButton::clicked, this, [this, name, command] {
            common::guard(QStringLiteral("EDITMAIN %1").arg(name), [&] {
                if (commands_.*command)
                    (commands_.*command)();
            });
        });
    return b;
}

void EditMainForm::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    // The five-line test list, its marker and the print line of the test on screen.
    testList_ = new TestListPanel(this);
    layout->addWidget(testList_);
    blob_ = testList_->marker();
    printLine_ = testList_->printLine(2);

    // The tab buttons.
    auto* tabRow = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        tabs_[i] = named(new QPushButton(QString::fromLatin1(kTabCaptions[i]), this),
                         QString::fromLatin1(kTabNames[i]));
        tabs_[i]->setFlat(true);
        connect(tabs_[i], &QPushButton::clicked, this, [this, i] {
            common::guard(QStringLiteral("EDITMAIN %1").arg(QString::fromLatin1(kTabNames[i])),
                          [&] { TabClicked(i); });
        });
        tabRow->addWidget(tabs_[i]);
    }
    tabRow->addStretch();
    layout->addLayout(tabRow);

    // Type and function.
    testPanel_ = named(new QWidget(this), QStringLiteral("TESTPANEL"));
    auto* tp = new QHBoxLayout(testPanel_);
    tp->setContentsMargins(0, 0, 0, 0);
    tp->addWidget(label(testPanel_, QStringLiteral("TestTypeLab"), QStringLiteral("Test Type")));
    typeList_ = combo(testPanel_, QStringLiteral("TestTypeList"), false);
    tp->addWidget(typeList_, 1);
    funcLab_ = label(testPanel_, QStringLiteral("TestFuncLab"), QStringLiteral("Function"));
    tp->addWidget(funcLab_);
    funcList_ = combo(testPanel_, QStringLiteral("TestFuncList"), false);
    tp->addWidget(funcList_, 1);
    layout->addWidget(testPanel_);
    connect(typeList_, &QComboBox::activated, this,
            [this](int i) { common::guard(u"EDITMAIN TestTypeList", [&] { TypeChosen(i); }); });
    connect(funcList_, &QComboBox::activated, this,
            [this](int i) { common::guard(u"EDITMAIN TestFuncList", [&] { FunctionChosen(i); }); });

    // The tab panels lie one over another.
    // The panels' area is as high as the highest panel, so that the window keeps its size
    // from tab to tab.
    auto* panelArea = named(new QWidget(this), QStringLiteral("PanelArea"));
    auto* panels = new QGridLayout(panelArea);
    panels->setContentsMargins(0, 0, 0, 0);
    mulPanel_ = buildTestData();
    promPanel_ = buildPrompts();
    intPanel_ = buildInstruments();
    advPanel_ = buildAdvanced();
    prnPanel_ = buildPrint();
    int highest = 0;
    for (QWidget* p : {mulPanel_, promPanel_, intPanel_, advPanel_, prnPanel_}) {
        p->setParent(panelArea);
        panels->addWidget(p, 0, 0, Qt::AlignTop);
        highest = std::max(highest, p->sizeHint().height());
        p->hide();
    }
    panelArea->setMinimumHeight(highest);
    // On a screen too small for the whole panel, the panel scrolls.
    layout->addWidget(new common::gui::FittingScrollArea(panelArea, this), 1);

    // The command buttons.
    auto* buttons = new QHBoxLayout;
    auto* back = commandButton(QStringLiteral("EXITBUT"), QStringLiteral("      &Back"), nullptr);
    connect(back, &QPushButton::clicked, this,
            [this] { common::guard(u"EDITMAIN EXITBUT", [&] { Back(); }); });
    buttons->addWidget(back);
    buttons->addWidget(
        commandButton(QStringLiteral("GOTOBUT"), QStringLiteral("&Show All"), &EditorCommands::ShowAll));
    buttons->addWidget(
        commandButton(QStringLiteral("UNDOBUT"), QStringLiteral("&Undo"), &EditorCommands::Undo));
    buttons->addWidget(
        commandButton(QStringLiteral("DELBUT"), QStringLiteral("&Delete"), &EditorCommands::Delete));
    buttons->addWidget(
        commandButton(QStringLiteral("INSERTBUT"), QStringLiteral("&Insert"), &EditorCommands::Insert));
    auto* paste = commandButton(QStringLiteral("PASTEBUT"), QStringLiteral("&Paste"), &EditorCommands::Paste);
    paste->setEnabled(false); // the copy buffer starts empty
    buttons->addWidget(paste);
    buttons->addWidget(
        commandButton(QStringLiteral("COPYBUT"), QStringLiteral("&Copy"), &EditorCommands::Copy));
    buttons->addWidget(commandButton(QStringLiteral("PrevBut"), QStringLiteral("     &Previous"),
                                     &EditorCommands::Previous));
    buttons->addWidget(
        commandButton(QStringLiteral("NextBut"), QStringLiteral("    &Next"), &EditorCommands::Next));
    layout->addLayout(buttons);

    // The foot: test number, help line with the check button, test type.
    auto* foot = new QHBoxLayout;
    foot->addWidget(label(this, QStringLiteral("TestNumberCaption"), QStringLiteral(" Test Number ")));
    testNumber_ = label(this, QStringLiteral("TESTHEADLAB_0"), QString());
    testNumber_->setMinimumWidth(40);
    foot->addWidget(testNumber_);
    help_ = label(this, QStringLiteral("HelpPanel"), QString());
    help_->setFrameShape(QFrame::Panel);
    help_->setFrameShadow(QFrame::Sunken);
    foot->addWidget(help_, 1);
    auto* validate = named(new QPushButton(QStringLiteral("C"), this), QStringLiteral("ValidateBut"));
    validate->setFixedWidth(28);
    connect(validate, &QPushButton::clicked, this, [this] {
        common::guard(u"EDITMAIN ValidateBut", [&] {
            if (commands_.ValidateTest)
                commands_.ValidateTest();
        });
    });
    foot->addWidget(validate);
    foot->addWidget(label(this, QStringLiteral("TestTypeCaption"), QStringLiteral(" Test Type :")));
    typeName_ = label(this, QStringLiteral("TESTHEADLAB_1"), QString());
    typeName_->setMinimumWidth(120);
    foot->addWidget(typeName_);
    autoUnit_ = named(new QCheckBox(QStringLiteral("Auto Units"), this), QStringLiteral("AutoUnit"));
    connect(autoUnit_, &QCheckBox::clicked, this, [this](bool on) {
        if (!showingRecord_)
            setField(&TestInformation::AutoUnits, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    foot->addWidget(autoUnit_);
    autoCheck_ = named(new QCheckBox(QStringLiteral("Auto Uncerts"), this), QStringLiteral("AutoCheck"));
    autoCheck_->hide();
    foot->addWidget(autoCheck_);
    layout->addLayout(foot);
}

QWidget* EditMainForm::buildTestData() {
    auto* p = named(new QWidget(this), QStringLiteral("MULPANEL"));
    auto* g = new QGridLayout(p);
    g->setContentsMargins(0, 0, 0, 0);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    int row = 0;
    g->addWidget(label(p, QStringLiteral("TitleLab"), QStringLiteral("Test Title")), row, 0);
    title_ = box(p, QStringLiteral("TITLTEXT"), 20);
    bindText(title_, &TestInformation::TEST_TITLE);
    g->addWidget(title_, row, 1);
    g->addWidget(label(p, QStringLiteral("ValueLab"), QStringLiteral("Test Value")), row, 2);
    value_ = combo(p, QStringLiteral("TVALTEXT"));
    bindCombo(value_, &TestInformation::TEST_VALUE);
    g->addWidget(value_, row, 3);
    ++row;
    for (int i = 0; i < 2; ++i) {
        dpLab_[i] = label(p, QStringLiteral("DPTEXTLAB_%1").arg(i),
                          i == 0 ? QStringLiteral("Decimal Places") : QStringLiteral("Reading DP"));
        dp_[i] = combo(p, QStringLiteral("DPText_%1").arg(i));
        bindCombo(dp_[i], i == 0 ? &TestInformation::NUMBER_OF_DECIMAL_PLACES : &TestInformation::Read_DP);
        g->addWidget(dpLab_[i], row, i * 2);
        g->addWidget(dp_[i], row, i * 2 + 1);
    }
    ++row;
    dmmLab_ = label(p, QStringLiteral("DMMLAB"), QStringLiteral("DMM Range"));
    dmmRange_ = combo(p, QStringLiteral("DMMRNGLIST"));
    bindCombo(dmmRange_, &TestInformation::METER_RANGE);
    g->addWidget(dmmLab_, row, 0);
    g->addWidget(dmmRange_, row, 1);
    voltage_ = combo(p, QStringLiteral("VoltageList"));
    voltage_->addItems({QStringLiteral("110"), QStringLiteral("230"), QStringLiteral("240")});
    bindCombo(voltage_, &TestInformation::Noise);
    voltage_->hide();
    g->addWidget(voltage_, row, 1);
    freqLab_ = label(p, QStringLiteral("FREQLAB"), QStringLiteral("Frequency"));
    freq_ = box(p, QStringLiteral("FREQTEXT"), 6);
    bindText(freq_, &TestInformation::FREQUENCY);
    g->addWidget(freqLab_, row, 2);
    g->addWidget(freq_, row, 3);
    ++row;
    countLab_ = label(p, QStringLiteral("COUNTLAB"), QStringLiteral("+ Counts"));
    counts_ = box(p, QStringLiteral("COUNTEXT"), 15);
    bindText(counts_, &TestInformation::METER_RANGE);
    g->addWidget(countLab_, row, 0);
    g->addWidget(counts_, row, 1);
    totAccLab_ = label(p, QStringLiteral("POSSYM_3"), QStringLiteral("Total Accuracy +"));
    g->addWidget(totAccLab_, row, 2);
    totAcc_ = box(p, QStringLiteral("TotAccText"), 15);
    bindText(totAcc_, &TestInformation::TOLERANCE_PLUS_VALUE);
    g->addWidget(totAcc_, row, 3);
    ++row;
    uncerLab_ = label(p, QStringLiteral("UNCERLAB"), QStringLiteral("Uncertainty"));
    uncer_ = box(p, QStringLiteral("UNCERTEXT"), 10);
    bindText(uncer_, &TestInformation::UNCERTAINTIES);
    g->addWidget(uncerLab_, row, 0);
    g->addWidget(uncer_, row, 1);
    thermoLab_ = label(p, QStringLiteral("THERMOLAB"), QStringLiteral("Thermocouple Type"));
    thermo_ = combo(p, QStringLiteral("THERMOLIST"));
    g->addWidget(thermoLab_, row, 2);
    g->addWidget(thermo_, row, 3);
    connect(thermo_, &QComboBox::activated, this,
            [this] { common::guard(u"EDITMAIN THERMOLIST", [&] { SelectorChanged(); }); });
    connect(thermo_->lineEdit(), &QLineEdit::textEdited, this,
            [this] { common::guard(u"EDITMAIN THERMOLIST", [&] { SelectorChanged(); }); });
    ++row;

    // Checks and the result-input options.
    auto* checks = new QHBoxLayout;
    dual_ = named(new QCheckBox(QStringLiteral("Enable Dual Units"), p), QStringLiteral("DualChk"));
    fourWire_ = named(new QCheckBox(QStringLiteral("4-Wire"), p), QStringLiteral("FourWireChk"));
    peak_ = named(new QCheckBox(QStringLiteral("Peak"), p), QStringLiteral("PeakChk"));
    connect(dual_, &QCheckBox::clicked, this, [this](bool on) {
        if (showingRecord_)
            return;
        setField(&TestInformation::CAL_INSTRUMENT,
                 dualUnitsField(field(&TestInformation::CAL_INSTRUMENT), on));
    });
    connect(peak_, &QCheckBox::clicked, this, [this](bool on) {
        if (!showingRecord_)
            setField(&TestInformation::Noise, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    // A checked box blinks on the timer; unchecked, its caption is black at once.
    for (QCheckBox* blinking : {fourWire_, peak_})
        connect(blinking, &QCheckBox::toggled, blinking, [blinking](bool on) {
            if (!on)
                blinking->setStyleSheet(QString());
        });
    checks->addWidget(dual_);
    checks->addWidget(fourWire_);
    checks->addWidget(peak_);
    const char* const inputNames[] = {"KEYENTOPT", "INCDECOPT", "DEVOPT", "IEEEREADOPT"};
    const char* const inputCaptions[] = {"Keyboard (manual)", "Keyboard (deviate)", "Deviate Calibrator",
                                         "GPIB / RS232"};
    const InputOption options[] = {InputOption::KeyboardManual, InputOption::KeyboardDeviate,
                                   InputOption::DeviateCalibrator, InputOption::Bus};
    auto* inputBox = named(new QGroupBox(QStringLiteral("Result Input"), p), QStringLiteral("InputFrame"));
    auto* il = new QHBoxLayout(inputBox);
    for (int i = 0; i < 4; ++i) {
        inputs_[i] = named(new QRadioButton(QString::fromLatin1(inputCaptions[i]), inputBox),
                           QString::fromLatin1(inputNames[i]));
        il->addWidget(inputs_[i]);
        const InputOption option = options[i];
        connect(inputs_[i], &QRadioButton::clicked, this, [this, option, i] {
            common::guard(QStringLiteral("EDITMAIN %1").arg(inputs_[i]->objectName()),
                          [&] { InputOptionClicked(option); });
        });
    }
    g->addLayout(checks, row++, 0, 1, 4);
    g->addWidget(inputBox, row++, 0, 1, 4);

    // The question area of pass/fail tests.
    passPic_ = named(new QWidget(p), QStringLiteral("PASSPIC"));
    auto* pl = new QHBoxLayout(passPic_);
    pl->setContentsMargins(0, 0, 0, 0);
    question_ = box(passPic_, QStringLiteral("QUESTEXT"), 80);
    bindText(question_, &TestInformation::BEFORE_TEST_PROMPT);
    pl->addWidget(label(passPic_, QStringLiteral("QuestionLab"), QStringLiteral("Question")));
    pl->addWidget(question_, 1);
    pl->addWidget(label(passPic_, QStringLiteral("ResultLab"), QStringLiteral("Result")));
    passYes_ = named(new QRadioButton(QStringLiteral("Yes"), passPic_), QStringLiteral("PASSYESOPT"));
    passNo_ = named(new QRadioButton(QStringLiteral("No"), passPic_), QStringLiteral("PASSNOOPT"));
    passPass_ = named(new QRadioButton(QStringLiteral("Pass"), passPic_), QStringLiteral("PASSPASSOPT"));
    for (auto [button, answer] : {std::pair{passYes_, PassAnswer::Yes}, std::pair{passNo_, PassAnswer::No},
                                  std::pair{passPass_, PassAnswer::Pass}}) {
        pl->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, answer = answer, button = button] {
            common::guard(QStringLiteral("EDITMAIN %1").arg(button->objectName()),
                          [&] { PassAnswerClicked(answer); });
        });
    }
    g->addWidget(passPic_, row++, 0, 1, 4);

    // The oscilloscope row.
    scoPic_ = named(new QWidget(p), QStringLiteral("SCOPIC"));
    auto* sl = new QHBoxLayout(scoPic_);
    sl->setContentsMargins(0, 0, 0, 0);
    waveList_ = combo(scoPic_, QStringLiteral("WAVELIST"), false);
    ampFreq_ = combo(scoPic_, QStringLiteral("AMPFREQLIST"));
    gratList_ = combo(scoPic_, QStringLiteral("GRATLIST"));
    sl->addWidget(label(scoPic_, QStringLiteral("WaveLab"), QStringLiteral("Waveform")));
    sl->addWidget(waveList_);
    sl->addWidget(label(scoPic_, QStringLiteral("AmpFreqLab"), QStringLiteral("Frequency")));
    sl->addWidget(ampFreq_);
    sl->addWidget(label(scoPic_, QStringLiteral("GratLab"), QStringLiteral("Graticules")));
    sl->addWidget(gratList_);
    connect(waveList_, &QComboBox::activated, this, [this](int i) {
        if (!showingRecord_)
            setField(&TestInformation::WAVEFORM, QString::number(i + 1));
    });
    connect(ampFreq_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!showingRecord_)
            setField(&TestInformation::FREQUENCY, t);
    });
    connect(gratList_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!showingRecord_)
            setField(&TestInformation::GRATICULE_HEIGHT, t);
    });
    g->addWidget(scoPic_, row++, 0, 1, 4);

    // The accuracy panel.
    accPanel_ = named(new QWidget(p), QStringLiteral("ACCPANEL"));
    auto* al = new QGridLayout(accPanel_);
    al->setContentsMargins(0, 0, 0, 0);
    instRange_ = combo(accPanel_, QStringLiteral("INSTRNGLIST"));
    connect(instRange_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!showingRecord_)
            setField(&TestInformation::INST_RANGE, t);
    });
    al->addWidget(label(accPanel_, QStringLiteral("InstRangeLab"), QStringLiteral("Instrument Range")), 0, 0);
    al->addWidget(instRange_, 0, 1);
    perReading_ = named(new QWidget(accPanel_), QStringLiteral("PERVALGROUP"));
    auto* prl = new QHBoxLayout(perReading_);
    prl->setContentsMargins(0, 0, 0, 0);
    prl->addWidget(label(perReading_, QStringLiteral("TOLLAB"), QStringLiteral("Accuracy (+)")));
    perVal_ = box(perReading_, QStringLiteral("PERVALTEXT"), 15);
    bindText(perVal_, &TestInformation::PCT_READING);
    prl->addWidget(perVal_);
    prl->addWidget(label(perReading_, QStringLiteral("PERVALPERLAB"), QStringLiteral("%")));
    prl->addWidget(label(perReading_, QStringLiteral("PERVALINDLAB"), QStringLiteral("% Of Reading")));
    al->addWidget(perReading_, 0, 2, 1, 2);
    auto* fullScale = box(accPanel_, QStringLiteral("PERFSTEXT"), 15);
    bindText(fullScale, &TestInformation::PCT_FULL_SCALE);
    al->addWidget(label(accPanel_, QStringLiteral("PerFsLab"), QStringLiteral("% Of Range")), 1, 0);
    al->addWidget(fullScale, 1, 1);
    auto* zero = box(accPanel_, QStringLiteral("INSTZEROTEXT"), 15);
    bindText(zero, &TestInformation::INST_ZERO);
    al->addWidget(label(accPanel_, QStringLiteral("ZeroLab"), QStringLiteral("Zero")), 1, 2);
    al->addWidget(zero, 1, 3);
    auto* negAcc = box(accPanel_, QStringLiteral("NegAccText"), 15);
    bindText(negAcc, &TestInformation::OUTPUT_TO_5051);
    al->addWidget(label(accPanel_, QStringLiteral("NegAccLab"), QStringLiteral("Accuracy (-)")), 2, 0);
    al->addWidget(negAcc, 2, 1);
    powerCurrent_ = label(accPanel_, QStringLiteral("PCLab"), QString());
    powerCurrent_->hide();
    al->addWidget(powerCurrent_, 2, 2);
    readInst_ = combo(accPanel_, QStringLiteral("ReadInstCombo"), false);
    connect(readInst_, &QComboBox::activated, this, [this](int i) {
        if (!showingRecord_)
            setField(&TestInformation::Readback_Inst, QString::number(i));
    });
    readInst_->hide();
    al->addWidget(readInst_, 2, 3);
    g->addWidget(accPanel_, row++, 0, 1, 4);
    return p;
}

QWidget* EditMainForm::buildPrompts() {
    auto* p = named(new QWidget(this), QStringLiteral("PROMPANEL"));
    auto* g = new QGridLayout(p);
    g->setContentsMargins(0, 0, 0, 0);
    auto* helpBox = named(new QGroupBox(QStringLiteral("Show Help Screen Before Test"), p),
                          QStringLiteral("BefPromFrame"));
    auto* hl = new QHBoxLayout(helpBox);
    befYes_ = named(new QRadioButton(QStringLiteral("Yes"), helpBox), QStringLiteral("BefPromYesOpt"));
    befNo_ = named(new QRadioButton(QStringLiteral("No"), helpBox), QStringLiteral("BefPromNoOpt"));
    hl->addWidget(befYes_);
    hl->addWidget(befNo_);
    connect(befYes_, &QRadioButton::clicked, this,
            [this] { common::guard(u"EDITMAIN BefPromYesOpt", [&] { HelpScreenClicked(true); }); });
    connect(befNo_, &QRadioButton::clicked, this,
            [this] { common::guard(u"EDITMAIN BefPromNoOpt", [&] { HelpScreenClicked(false); }); });
    g->addWidget(helpBox, 0, 0, 1, 2);
    addBoxes(p, g, 1,
             {{"BEFSCANTEXT", "Before Test File", 20, &TestInformation::BEFORE_TEST_SCAN_TEXT},
              {"BEFPROMTEXT", "Before Test Prompt", 80, &TestInformation::BEFORE_TEST_PROMPT},
              {"CALSCANTEXT", "Calibration File", 20, &TestInformation::CALIBRATION_SCAN_TEXT},
              {"CALPROMTEXT", "Calibration Prompt", 80, &TestInformation::CALIBRATION_PROMPT},
              {"SPEECHPROMTEXT", "Clamp Coil Turns", 10, &TestInformation::BLASTER_TEXT}});
    return p;
}

QWidget* EditMainForm::buildInstruments() {
    auto* p = named(new QWidget(this), QStringLiteral("INTPANEL"));
    auto* g = new QGridLayout(p);
    g->setContentsMargins(0, 0, 0, 0);
    ieeeDef_ = named(new QRadioButton(QStringLiteral("&Default"), p), QStringLiteral("IEEEDEF"));
    ieeeCust_ = named(new QRadioButton(QStringLiteral("&Custom"), p), QStringLiteral("IEEECUST"));
    ieeeCustList_ = combo(p, QStringLiteral("IEEECustList"), false);
    connect(ieeeDef_, &QRadioButton::clicked, this, [this] {
        if (!showingRecord_)
            setField(&TestInformation::TOLERANCE_MINUS_VALUE, QStringLiteral("0"));
    });
    connect(ieeeCustList_, &QComboBox::activated, this, [this](int i) {
        // The standard is stored by its INST_NO, found again by number.
        if (!showingRecord_ && i >= 0) {
            ieeeCust_->setChecked(true);
            setField(&TestInformation::TOLERANCE_MINUS_VALUE,
                     ieeeCustList_->itemText(i).section(QStringLiteral(" : "), 0, 0).trimmed());
        }
    });
    g->addWidget(label(p, QStringLiteral("RefInstLab"), QStringLiteral("Reference Instrument")), 0, 0);
    auto* standard = new QHBoxLayout;
    standard->addWidget(ieeeDef_);
    standard->addWidget(ieeeCust_);
    standard->addWidget(ieeeCustList_, 1);
    g->addLayout(standard, 0, 1, 1, 3);
    const BoundTest::Member ieeeFields[] = {
        &TestInformation::IEEE_TO_INST_1, &TestInformation::IEEE_TO_INST_2, &TestInformation::IEEE_TO_INST_3,
        &TestInformation::IEEE_TO_INST_4, &TestInformation::IEEE_TO_INST_5, &TestInformation::IEEE_TO_INST_6,
        &TestInformation::IEEE_TO_INST_7, &TestInformation::IEEE_TO_INST_8, &TestInformation::IEEE_TO_INST_9,
        &TestInformation::IEEE_TO_INST_10};
    for (int i = 0; i < 10; ++i) {
        ieee_[i] = box(p, QStringLiteral("IEEE%1TEXT").arg(i + 1), 30);
        bindText(ieee_[i], ieeeFields[i]);
        const int row = 1 + i % 5, column = (i / 5) * 2;
        if (i < 9) {
            gpibLab_[i] = label(p, QStringLiteral("GPIBLab_%1").arg(i),
                                i < 8 ? QString() : QStringLiteral("Unit Under Test"));
            g->addWidget(gpibLab_[i], row, column);
        } else {
            // The tenth command goes to the system's reference multimeter.
            g->addWidget(label(p, QStringLiteral("GPIBLab_9"), QStringLiteral("Default System Multimeter")),
                         row, column);
        }
        g->addWidget(ieee_[i], row, column + 1);
    }
    for (int i = 0; i < 2; ++i) {
        rs232Lab_[i] = label(p, QStringLiteral("RS232%1LAB").arg(i + 1), QString());
        rs232_[i] = box(p, QStringLiteral("RS232%1TEXT").arg(i + 1), 30);
        bindText(rs232_[i], i == 0 ? &TestInformation::RS232_TO_INST_1 : &TestInformation::RS232_TO_INST_2);
        g->addWidget(rs232Lab_[i], 6, i * 2);
        g->addWidget(rs232_[i], 6, i * 2 + 1);
    }
    auto* cal = box(p, QStringLiteral("CALCOMTEXT"), 30);
    bindText(cal, &TestInformation::IEEE_CAL_COMMAND);
    g->addWidget(label(p, QStringLiteral("CalComLab"), QStringLiteral("Calibrator")), 7, 0);
    g->addWidget(cal, 7, 1);
    auto* pre = named(new QPlainTextEdit(p), QStringLiteral("PreComText"));
    auto* post = named(new QPlainTextEdit(p), QStringLiteral("PostComText"));
    pre->setFixedHeight(40);
    post->setFixedHeight(40);
    bindPlain(pre, &TestInformation::Pre_Com);
    bindPlain(post, &TestInformation::Post_Com);
    g->addWidget(label(p, QStringLiteral("PreComLab"), QStringLiteral("Pre-Test")), 8, 0);
    g->addWidget(pre, 8, 1);
    g->addWidget(label(p, QStringLiteral("PostComLab"), QStringLiteral("Post-Test")), 8, 2);
    g->addWidget(post, 8, 3);
    return p;
}

QWidget* EditMainForm::buildAdvanced() {
    auto* p = named(new QWidget(this), QStringLiteral("ADVPANEL"));
    auto* g = new QGridLayout(p);
    g->setContentsMargins(0, 0, 0, 0);
    auto* autostep = named(new QGroupBox(QStringLiteral("Autostep"), p), QStringLiteral("POPFrame"));
    auto* al = new QHBoxLayout(autostep);
    popYes_ = named(new QRadioButton(QStringLiteral("ON"), autostep), QStringLiteral("POPYesOpt"));
    popNo_ = named(new QRadioButton(QStringLiteral("OFF"), autostep), QStringLiteral("POPNoOpt"));
    popLimit_ = combo(autostep, QStringLiteral("POPLIMIT"));
    popLimit_->addItems(autostepLimits());
    popSec_ = label(autostep, QStringLiteral("POPSECLAB"), QStringLiteral("%"));
    al->addWidget(popYes_);
    al->addWidget(popNo_);
    al->addWidget(popLimit_);
    al->addWidget(popSec_);
    connect(popYes_, &QRadioButton::clicked, this,
            [this] { common::guard(u"EDITMAIN POPYesOpt", [&] { AutostepClicked(true); }); });
    connect(popNo_, &QRadioButton::clicked, this,
            [this] { common::guard(u"EDITMAIN POPNoOpt", [&] { AutostepClicked(false); }); });
    connect(popLimit_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        common::guard(u"EDITMAIN POPLIMIT", [&] { AutostepLimitChanged(t); });
    });
    connect(popLimit_, &QComboBox::activated, this, [this](int i) {
        common::guard(u"EDITMAIN POPLIMIT", [&] {
            const QString text = popLimit_->itemText(i).left(2);
            AutostepLimitChanged(text);
            popSec_->setVisible(!(text.isEmpty() || text == u"Y"));
        });
    });
    g->addWidget(autostep, 0, 0);

    preTestFrame_ =
        named(new QGroupBox(QStringLiteral("Pre-Test Stabilty"), p), QStringLiteral("PreTestFrame"));
    auto* pl = new QHBoxLayout(preTestFrame_);
    const char* const captions[] = {"None", "Seconds", "Auto Stability", "% Difference", "No. of Samples"};
    for (int i = 0; i < 5; ++i) {
        preTest_[i] = named(new QRadioButton(QString::fromLatin1(captions[i]), preTestFrame_),
                            QStringLiteral("PreTestOption_%1").arg(i));
        pl->addWidget(preTest_[i]);
        connect(preTest_[i], &QRadioButton::clicked, this,
                [this, i] { common::guard(u"EDITMAIN PreTestOption", [&] { StabilityClicked(i); }); });
    }
    preTestText_ = box(preTestFrame_, QStringLiteral("PreTestText"), 3);
    preTestText_->setFixedWidth(40);
    pl->addWidget(preTestText_);
    connect(preTestText_, &QLineEdit::textEdited, this, [this](const QString& t) {
        common::guard(u"EDITMAIN PreTestText", [&] { StabilityNumberChanged(t); });
    });
    g->addWidget(preTestFrame_, 1, 0);

    auto* formula = box(p, QStringLiteral("FORMTEXT"), 50);
    bindText(formula, &TestInformation::FORMULATION);
    auto* fl = new QHBoxLayout;
    fl->addWidget(label(p, QStringLiteral("FormLab"), QStringLiteral("Formula")));
    fl->addWidget(formula, 1);
    measDel_ = box(p, QStringLiteral("MEASDELTEXT"), 3);
    measDel_->setFixedWidth(40);
    bindText(measDel_, &TestInformation::DELAY_BEFORE_MEASUREMENT);
    measDel_->hide();
    fl->addWidget(measDel_);
    g->addLayout(fl, 2, 0);
    auto* more = new QGridLayout;
    addBoxes(p, more, 0,
             {{"Text2", "Min. No. of Samples", 5, &TestInformation::MinNoSamp},
              {"Text3", "External Control Program", 80, &TestInformation::ExtConProg},
              {"Text1", "External Calculation Program", 80, &TestInformation::ExtCalProg},
              {"Text4", "External Calculation % of Spec.", 5, &TestInformation::ExtCalPerSpec}});
    g->addLayout(more, 3, 0);
    return p;
}

QWidget* EditMainForm::buildPrint() {
    auto* p = named(new QWidget(this), QStringLiteral("PRNPANEL"));
    auto* g = new QGridLayout(p);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(label(p, QStringLiteral("PrintTypeLab"), QStringLiteral("Print Type")), 0, 0);
    printList_ = combo(p, QStringLiteral("PrintTypeList"), false);
    connect(printList_, &QComboBox::activated, this,
            [this](int i) { common::guard(u"EDITMAIN PrintTypeList", [&] { PrintTypeChosen(i); }); });
    g->addWidget(printList_, 0, 1);
    comComLab_ = label(p, QStringLiteral("COMCOMLAB"), QStringLiteral("Comment or Title"));
    comTit_ = box(p, QStringLiteral("COMTITTEXT"), 80);
    bindText(comTit_, &TestInformation::BEFORE_TEST_PROMPT);
    g->addWidget(comComLab_, 1, 0);
    g->addWidget(comTit_, 1, 1);
    comTitTips_[0] = label(p, QStringLiteral("ComTitLab_0"),
                           QStringLiteral("A Comment Line is Printed in BOLD and ITALIC"));
    comTitTips_[1] =
        label(p, QStringLiteral("ComTitLab_1"), QStringLiteral("A Title Line is Printed in BOLD"));
    g->addWidget(comTitTips_[1], 2, 1);
    g->addWidget(comTitTips_[0], 3, 1);
    editCom_ =
        named(new QCheckBox(QStringLiteral("Edit &During Calibration"), p), QStringLiteral("EditComCheck"));
    g->addWidget(editCom_, 4, 1);
    const char* const names[] = {"ALLPRTOPT",  "FAILPRTOPT", "NOPRTOPT", "COMLINEOPT",
                                 "TITLINEOPT", "BLINEOPT",   "PBREAKOPT"};
    const char* const captions[] = {
        "Always print test", "Print test only if failed", "Do not print test", "Comment line",
        "Title line",        "Print Blank Line",          "Page break"};
    auto* options = named(new QWidget(p), QStringLiteral("PrintOptions"));
    auto* ol = new QHBoxLayout(options);
    for (int i = 0; i < 7; ++i) {
        printOptions_[i] =
            named(new QRadioButton(QString::fromLatin1(captions[i]), options), QString::fromLatin1(names[i]));
        ol->addWidget(printOptions_[i]);
        connect(printOptions_[i], &QRadioButton::clicked, this,
                [this, i] { common::guard(u"EDITMAIN print option", [&] { PrintOptionClicked(i); }); });
    }
    // The options lie below the panel's visible part: the list is what the user sees.
    options->hide();
    g->addWidget(options, 5, 0, 1, 2);
    // The blank-line and page-break captions, translated with the others, which the print
    // list, the list lines and the copy buffer show.
    blankLineLab_ = label(p, QStringLiteral("BLLab"), QStringLiteral("BLANK LINE"));
    pageBreakLab_ = label(p, QStringLiteral("PBLab"), QStringLiteral("PAGE BREAK"));
    blankLineLab_->hide();
    pageBreakLab_->hide();
    g->addWidget(blankLineLab_, 6, 0);
    g->addWidget(pageBreakLab_, 6, 1);
    for (QWidget* w :
         std::initializer_list<QWidget*>{comComLab_, comTit_, comTitTips_[0], comTitTips_[1], editCom_})
        w->hide();
    return p;
}

// ---------------------------------------------------------------- bound controls

void EditMainForm::addBoxes(QWidget* parent, QGridLayout* grid, int row,
                            std::initializer_list<BoxSpec> boxes) {
    for (const BoxSpec& b : boxes) {
        auto* edit = box(parent, QString::fromLatin1(b.name), b.length);
        bindText(edit, b.field);
        grid->addWidget(label(parent, QString::fromLatin1(b.name) + QStringLiteral("_Lab"),
                              QString::fromLatin1(b.caption)),
                        row, 0);
        grid->addWidget(edit, row++, 1);
    }
}

void EditMainForm::bindText(QLineEdit* b, BoundTest::Member f) {
    bound_.emplace_back(b, f);
    connect(b, &QLineEdit::textChanged, this, [this, f, b](const QString& t) {
        if (showingRecord_)
            return;
        setField(f, t);
        if (b == measDel_) {
            // The raw delay typed directly: the power test's phase angle follows it.
            const int function = field(&TestInformation::TEST_FUNCTION).toInt();
            if (function >= 24 && function <= 27)
                thermo_->setEditText(t);
        }
    });
}

void EditMainForm::bindCombo(QComboBox* c, BoundTest::Member f) {
    bound_.emplace_back(c, f);
    connect(c, &QComboBox::currentTextChanged, this, [this, f](const QString& t) {
        if (!showingRecord_)
            setField(f, t);
    });
}

void EditMainForm::bindPlain(QPlainTextEdit* e, BoundTest::Member f) {
    bound_.emplace_back(e, f);
    connect(e, &QPlainTextEdit::textChanged, this, [this, f, e] {
        if (!showingRecord_)
            setField(f, e->toPlainText());
    });
}

void EditMainForm::setField(BoundTest::Member f, const QString& value) {
    session_.bound().set(f, value);
}

QString EditMainForm::field(BoundTest::Member f) const {
    return session_.bound().text(f);
}

void EditMainForm::fillBoundControls() {
    for (const auto& [widget, f] : bound_) {
        const QString value = field(f);
        if (auto* e = qobject_cast<QLineEdit*>(widget))
            e->setText(value);
        else if (auto* c = qobject_cast<QComboBox*>(widget))
            c->setEditText(value);
        else if (auto* t = qobject_cast<QPlainTextEdit*>(widget))
            t->setPlainText(value);
    }
}

void EditMainForm::fillList(QComboBox* c, const QStringList& entries) {
    const QSignalBlocker block(c);
    c->clear();
    c->addItems(entries);
    c->setCurrentIndex(-1);
}

// ---------------------------------------------------------------- loading and leaving

LoadOutcome EditMainForm::LoadProcedure() {
    loadFailed_ = false;
    rawEdit_ = false;
    showingRecord_ = true;
    const LoadOutcome outcome = session_.load();
    if (outcome == LoadOutcome::Failed) {
        reportLoadFailure();
        // Loading the test list had started the timer, which reports the failure again and
        // closes the editor; a failure before it closes the editor now.
        if (session_.failure().context == kTestStage) {
            loadFailed_ = true;
            blobFlash_->start();
        } else {
            finish(EditorExit::LoadFailed);
        }
        return outcome;
    }
    if (outcome == LoadOutcome::Corrupt) {
        loadFailed_ = true;
        blobFlash_->start();
        return outcome;
    }
    setWindowTitle(session_.caption());
    autoCheck_->setChecked(session_.autoUncerts());
    // The fixed lists.
    fillList(ampFreq_, amplitudeFrequencies());
    fillList(gratList_, graticuleHeights());
    fillList(waveList_, waveformEntries(session_.names));
    fillList(dp_[0], decimalPlaces());
    fillList(dp_[1], decimalPlaces());
    fillList(ieeeCustList_, session_.referenceLines());
    fillList(readInst_, session_.readbackInstruments());
    // The slot labels of the header editor's standards.
    for (int i = 0; i < 8; ++i) {
        gpibLab_[i]->setText(handOver_.gpibSlotLabels[i]);
        ieee_[i]->setVisible(!handOver_.gpibSlotLabels[i].isEmpty());
        gpibLab_[i]->setVisible(!handOver_.gpibSlotLabels[i].isEmpty());
    }
    ieee_[8]->setVisible(!handOver_.uutSlotLabel.isEmpty());
    gpibLab_[8]->setVisible(!handOver_.uutSlotLabel.isEmpty());
    for (int i = 0; i < 2; ++i) {
        rs232Lab_[i]->setText(handOver_.rs232SlotLabels[i]);
        rs232_[i]->setVisible(!handOver_.rs232SlotLabels[i].isEmpty());
        rs232Lab_[i]->setVisible(!handOver_.rs232SlotLabels[i].isEmpty());
    }
    blobFlash_->start();
    testNumber_->setText(QString::number(session_.currentTestNumber()));
    ShowTest();
    showingRecord_ = false;
    navigation_->Loaded();
    if (ctx_.LangName == u"English" || !session_.names.translated)
        help_->setText(
            QStringLiteral("Use the 'C' button (right) to check the test settings for errors >>>"));
    return outcome;
}

void EditMainForm::reportLoadFailure() {
    const LoadFailure& f = session_.failure();
    ctx_.dialogs->show(QStringLiteral("Unable to load procedure"),
                       f.context + QStringLiteral("\r\rReason : \r") + f.reason, MsgIcon::Exclamation);
}

void EditMainForm::Tick() {
    if (closed_)
        return;
    if (loadFailed_) {
        blobFlash_->stop();
        ctx_.dialogs->show(
            QStringLiteral("Error during procedure loading"),
            QStringLiteral("A fatal error has been caused by corrupted or invalid procedure data."),
            MsgIcon::Critical);
        finish(EditorExit::LoadFailed);
        return;
    }
    // The marker keeps its text and blinks between grey and black.
    blink_ = !blink_;
    blob_->setStyleSheet(blink_ ? kGrey : kBlack);
    if (commands_.TimerTick)
        commands_.TimerTick();
}

bool EditMainForm::Back() {
    if (closed_)
        return false;
    if (commands_.ValidateTest && !commands_.ValidateTest())
        return false;
    view_.SetBusy(true);
    // A failed commit keeps the editor open with the edits on screen.
    if (!CommitTest()) {
        view_.SetBusy(false);
        return false;
    }
    // SPARE(1) from the hidden Auto Uncerts box; Retry repeats, any other answer goes on.
    for (;;) {
        const auto written = session_.writeAutoUncerts(autoCheck_->isChecked());
        if (written.ok())
            break;
        const int number = written.error().fileMissing() ? 3024 : 3051;
        if (common::helpers::ShowEditorFileError(*ctx_.dialogs, number, written.error().message) !=
            common::helpers::FileErrorRetry)
            break;
    }
    view_.SetBusy(false);
    finish(EditorExit::Back);
    return true;
}

bool EditMainForm::CommitTest() {
    for (;;) {
        const auto written = session_.commit();
        if (written.ok())
            return true;
        const auto& e = written.error();
        const int number = e.kind == common::repositories::Failure::Refused ? 3163
                           : e.fileMissing()                                ? 3024
                                                                            : 3051;
        QString reason = e.message;
        if (!e.field.isEmpty() && !reason.contains(e.field))
            reason = e.field + QStringLiteral(": ") + reason;
        if (common::helpers::ShowEditorFileError(*ctx_.dialogs, number, reason) !=
            common::helpers::FileErrorRetry)
            return false;
    }
}

void EditMainForm::RefreshBoundControls() {
    const bool wasShowing = showingRecord_;
    showingRecord_ = true;
    fillBoundControls();
    showingRecord_ = wasShowing;
}

void EditMainForm::finish(EditorExit exit) {
    if (closed_)
        return;
    closed_ = true;
    blobFlash_->stop();
    if (onClosed)
        onClosed(exit);
}

// ---------------------------------------------------------------- ShowTest

void EditMainForm::showDisplayError(const QString& description) {
    ctx_.dialogs->show(kDisplayErrorTitle, displayErrorText(description), MsgIcon::Exclamation);
}

void EditMainForm::ShowTest() {
    const bool wasShowing = showingRecord_;
    showingRecord_ = true;
    DisplayInputs in;
    in.levelledScopeCalibrator = session_.levelledScopeCalibrator();
    in.names = session_.names;
    in.blankLineCaption = blankLineLab_->text();
    in.pageBreakCaption = pageBreakLab_->text();
    const TestDisplay d = showTest(session_.bound().record(), in);

    // Every option off, the lists rebuilt.
    for (QRadioButton* o : printOptions_) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    for (QRadioButton* o : {inputs_[0], inputs_[1], inputs_[2], inputs_[3], popYes_, popNo_, ieeeDef_,
                            ieeeCust_, befYes_, befNo_, passYes_, passNo_, passPass_}) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    editCom_->hide();
    fillList(typeList_, d.typeEntries);
    fillList(funcList_, d.functionEntries);
    fillBoundControls();

    // The active tab again; a print line opens on its Print tab unless the Test tab is active.
    TabClicked(activeTab_);
    fillList(printList_, d.printEntries);
    if (d.printLines && activeTab_ != 0)
        TabClicked(4);

    dual_->setChecked(d.dual);
    fourWire_->setChecked(d.fourWire);
    fourWire_->setVisible(d.fourWireVisible);
    for (const QString& error : d.errors)
        showDisplayError(error);

    // The function, then the type: their handlers lay the panels out (the display pass).
    if (d.functionEntry) {
        funcList_->setCurrentIndex(*d.functionEntry);
        applyFunctionLayout(*d.functionEntry, false);
    }
    for (QWidget* w : {static_cast<QWidget*>(perReading_), static_cast<QWidget*>(instRange_)})
        w->setVisible(d.accuracyControls);
    if (d.typeEntry) {
        typeList_->setCurrentIndex(*d.typeEntry);
        applyTypeLayout(*d.typeEntry, false);
    } else {
        applyTypeLayout(-1, false);
    }

    // The type's layout may have written the input method: the option follows the field now.
    selectInput(inputOptionFor(field(&TestInformation::INPUT_METHOD)));
    (d.helpScreen ? befYes_ : befNo_)->setChecked(true);
    HelpScreenClicked(d.helpScreen);
    (d.autostep ? popYes_ : popNo_)->setChecked(true);
    AutostepClicked(d.autostep);
    if (d.printEntry) {
        printList_->setCurrentIndex(*d.printEntry);
        PrintTypeChosen(*d.printEntry);
    }
    instRange_->setEditText(d.instrumentRange);
    (d.defaultStandard ? ieeeDef_ : ieeeCust_)->setChecked(true);
    // The custom standard is found by its INST_NO, not by its position in the register.
    ieeeCustList_->setCurrentIndex(
        d.defaultStandard ? -1 : session_.referenceLineOf(field(&TestInformation::TOLERANCE_MINUS_VALUE)));

    if (field(&TestInformation::TEST_TYPE).trimmed() == u"1") {
        ampFreq_->setEditText(d.amplitudeFrequency);
        gratList_->setEditText(d.graticuleHeight);
        waveList_->setCurrentIndex(d.waveEntry);
    }
    if (d.passOptions) {
        (d.answer == PassAnswer::No     ? passNo_
         : d.answer == PassAnswer::Pass ? passPass_
                                        : passYes_)
            ->setChecked(true);
        if (d.passNoAndPassVisible) {
            passNo_->show();
            passPass_->show();
        }
    }
    thermoLab_->setVisible(d.selectorVisible);
    thermo_->setVisible(d.selectorVisible);
    dmmLab_->setText(d.dmmCaption);
    voltage_->setVisible(d.voltageVisible);
    powerCurrent_->setVisible(d.powerCurrentVisible);
    if (field(&TestInformation::TEST_TYPE).trimmed().toUpper() == u"B") {
        thermo_->setCurrentIndex(d.pressureInputEntry);
        readInst_->setVisible(d.readbackVisible);
        if (d.readbackEntry)
            readInst_->setCurrentIndex(*d.readbackEntry < readInst_->count() ? *d.readbackEntry : -1);
    } else {
        readInst_->hide();
    }
    autoUnit_->setChecked(d.autoUnits);
    peak_->setChecked(d.peak);
    peak_->setVisible(d.peakVisible);
    editCom_->setChecked(d.editDuringCalibration);

    // The stability option of the stored delay, its number in the box.
    preTest_[static_cast<int>(d.stability)]->setChecked(true);
    preTestText_->setText(d.stabilityNumber);
    StabilityClicked(static_cast<int>(d.stability));
    testNumber_->setText(QString::number(session_.currentTestNumber()));
    fields_->TestShown();
    showingRecord_ = wasShowing;
}

// ---------------------------------------------------------------- type and function

void EditMainForm::TypeChosen(int position) {
    const bool choice = !showingRecord_;
    const QString previous = field(&TestInformation::TEST_TYPE).trimmed();
    if (choice && position >= 0 && position < kTypeListCount) {
        // The old type's marks go, and the fields it used that the new one may not: both
        // act on the type still stored.
        navigation_->ResetFieldColours();
        navigation_->ClearUnusedFields();
    }
    if (choice && position >= 0) {
        if (position == 5) {
            setField(&TestInformation::TEST_FUNCTION, QString());
            setField(&TestInformation::PRINT_RESULTS, QString());
            setField(&TestInformation::TEST_TYPE, QStringLiteral("6"));
            setField(&TestInformation::TEST_VALUE, QString());
        } else if (position < kTypeListCount) {
            setField(&TestInformation::TEST_FUNCTION, QString());
            if (const auto method = typeChoiceInputMethod(position);
                method && field(&TestInformation::INPUT_METHOD) != *method)
                setField(&TestInformation::INPUT_METHOD, *method);
            setField(&TestInformation::TEST_TYPE, common::schema::code(static_cast<TestType>(position)));
            if (position == 4) {
                setField(&TestInformation::UNCERTAINTIES, QString());
                setField(&TestInformation::TEST_VALUE, QStringLiteral("YES"));
            }
            if (const QString word = typeStatusWord(position); !word.isEmpty())
                view_.SetStatusText(word);
        }
        if (commands_.TestLineChanged)
            commands_.TestLineChanged();
    }
    if (choice) {
        // A print line that becomes a test leaves no print-line panel behind.
        if (previous == u"6" && position != 5) {
            prnPanel_->hide();
            printLine_->hide();
        }
        ShowTest();
    } else {
        applyTypeLayout(position, false);
    }
}

void EditMainForm::applyTypeLayout(int position, bool /*choice*/) {
    const QString type = field(&TestInformation::TEST_TYPE).trimmed().toUpper();
    const QString function = field(&TestInformation::TEST_FUNCTION).trimmed();
    // Step 1: the boxes and the data panel by the stored type.
    fourWire_->setVisible(!fourWire_->isHidden() && (type == u"2" || type == u"3"));
    peak_->setVisible(type == u"3");
    if (typeNeedsFunction(type)) {
        if (function.isEmpty())
            mulPanel_->hide();
    } else if (type == u"4" || type == u"5" || type == u"A") {
        if (activeTab_ == 0)
            mulPanel_->show();
    } else {
        mulPanel_->hide();
    }
    if (position < 0 || position >= kTypeListCount)
        return;
    if (position == 5) {
        // The certificate-format line: the print panel.
        funcLab_->hide();
        funcList_->hide();
        for (QWidget* w : {advPanel_, intPanel_, promPanel_, mulPanel_})
            w->hide();
        if (activeTab_ != 0) {
            markTab(4);
            prnPanel_->show();
        }
        setTabs(false, true);
        typeName_->setText(QStringLiteral("Print Format"));
        return;
    }
    printLine_->hide();
    TypeLayoutInputs in;
    in.testFunction = function;
    in.functionEntry = funcList_->currentIndex();
    in.levelledScopeCalibrator = session_.levelledScopeCalibrator();
    const TypeLayout l = typeLayout(position, in);
    if (l.inputOptions == Show::Shown)
        showInputMethods(l.offer);
    if (l.select)
        selectInput(*l.select);
    showAll({dp_[0], dp_[1], dpLab_[0], dpLab_[1]}, l.decimals);
    setShown(dmmRange_, l.dmmList);
    setShown(dmmLab_, l.dmmCaption);
    if (l.dmmCaptionText)
        dmmLab_->setText(QStringLiteral("DMM Range"));
    showAll({freqLab_, freq_}, l.frequency);
    setShown(passPic_, l.question);
    setShown(scoPic_, l.waveform);
    showAll({countLab_, counts_}, l.counts);
    showAll({uncerLab_, uncer_}, l.uncertainty);
    setShown(dual_, l.dual);
    setShown(preTestFrame_, l.stability);
    showAll({totAcc_, totAccLab_}, l.totalAccuracy);
    showAll({funcLab_, funcList_}, l.function);
    setShown(accPanel_, l.accuracyPanel);
    if (l.clearInstrumentRanges)
        instRange_->clear();
    if (!function.isEmpty())
        setTabs(true, true);
    // A test value that answers a question belongs to pass/fail tests only.
    const QString value = field(&TestInformation::TEST_VALUE).trimmed();
    if ((value == u"YES" || value == u"NO" || value == u"PASS") && position != 4 &&
        !(position == 0 && !passPic_->isHidden())) {
        setField(&TestInformation::TEST_VALUE, QString());
        const QSignalBlocker block(value_);
        value_->setEditText(QString());
    }
    typeName_->setText(typeList_->itemText(position));
    if (position == 9 && function.isEmpty()) {
        // A loop test gets its first function at once, stored or chosen.
        setField(&TestInformation::TEST_FUNCTION, QStringLiteral("1"));
        funcList_->setCurrentIndex(0);
        applyFunctionLayout(0, !showingRecord_);
    }
}

void EditMainForm::FunctionChosen(int position) {
    applyFunctionLayout(position, !showingRecord_);
}

void EditMainForm::applyFunctionLayout(int position, bool choice) {
    const auto type = common::schema::testTypeFromCode(field(&TestInformation::TEST_TYPE));
    if (!type || position < 0)
        return;
    const QString keptValue = value_->currentText();
    const QString keptRange = dmmRange_->currentText();
    fourWire_->setVisible((*type == TestType::Meter || *type == TestType::Measurement) && position == 4);
    const FunctionLayout l =
        functionLayout(*type, position, session_.levelledScopeCalibrator(), session_.calibratorDeviates());
    if (l.underDevelopment) {
        if (ctx_.sounds)
            ctx_.sounds->beep();
        ctx_.dialogs->show(l.boxTitle, l.boxText, MsgIcon::Exclamation);
        if (l.emptyFunction)
            setField(&TestInformation::TEST_FUNCTION, QString());
        return;
    }
    // The code, or a stored one kept within its range.
    const int stored = field(&TestInformation::TEST_FUNCTION).trimmed().toInt();
    if (l.code && !(l.keepLow > 0 && stored >= l.keepLow && stored <= l.keepHigh))
        setField(&TestInformation::TEST_FUNCTION, *l.code);

    // The result-input options.
    if (l.offerSetDirectly) {
        showInputMethods({true, false, false, false});
    } else {
        showInputMethods(l.offer);
    }
    const auto on = [this](InputOption o) { return inputs_[static_cast<int>(o)]->isChecked(); };
    switch (l.select) {
    case InputSelect::Always:
        selectInput(l.option);
        break;
    case InputSelect::IfNeitherKNorC:
        if (!on(InputOption::KeyboardManual) && !on(InputOption::DeviateCalibrator))
            selectInput(InputOption::KeyboardManual);
        break;
    case InputSelect::IfNotOn:
        if (!on(l.option))
            selectInput(l.option);
        break;
    case InputSelect::Choice:
        if (choice)
            selectInput(l.option);
        break;
    case InputSelect::None:
        break;
    }
    inputs_[2]->setStyleSheet(l.offer.deviateCalibrator && *type == TestType::Meter &&
                                      (position == 4 || position == 5)
                                  ? QStringLiteral("color: rgb(192, 0, 0);")
                                  : QString());

    // The field groups.
    showAll({dp_[0], dp_[1], dpLab_[0], dpLab_[1]}, l.decimals);
    setShown(scoPic_, l.waveform);
    setShown(passPic_, l.question);
    showAll({uncerLab_, uncer_}, l.uncertainty);
    setShown(perReading_, l.percentReading);
    showAll({freqLab_, freq_}, l.frequency);
    showAll({thermoLab_, thermo_}, l.selector);
    setShown(accPanel_, l.accuracyPanel);
    setShown(dmmLab_, l.dmmCaption);
    setShown(dmmRange_, l.dmmList);
    setShown(voltage_, l.voltage);
    setShown(powerCurrent_, l.powerCurrent);
    if (l.powerCurrent == Show::Shown)
        powerCurrent_->clear();
    setShown(readInst_, l.readback);
    setShown(dual_, l.dual);
    showAll({countLab_, counts_}, l.counts);
    setShown(instRange_, l.instrumentRange);
    setShown(preTestFrame_, l.stability);
    showAll({totAcc_, totAccLab_}, l.totalAccuracy);
    if (!l.dmmCaptionText.isEmpty())
        dmmLab_->setText(l.dmmCaptionText);
    if (l.selector == Show::Shown) {
        thermoLab_->setText(l.selectorCaption);
        const QString typed = thermo_->currentText();
        if (!l.selectorKeepsText || thermo_->count() == 0 ||
            thermo_->itemText(0) != l.selectorEntries.value(0)) {
            fillList(thermo_, l.selectorEntries);
            if (l.selectorKeepsText)
                thermo_->setEditText(typed);
        }
    }
    const auto suggest = [this](QComboBox* c, const SuggestionList& s) {
        if (!s.touched)
            return;
        fillList(c, s.entries);
        c->setEditText(QString());
    };
    {
        const bool wasShowing = showingRecord_;
        showingRecord_ = true; // refilling a list is not an edit of its field
        suggest(value_, l.testValues);
        suggest(dmmRange_, l.dmmRanges);
        suggest(instRange_, l.instrumentRanges);
        showingRecord_ = wasShowing;
    }
    if (l.percentReadingNA) {
        setField(&TestInformation::PCT_READING, QStringLiteral("N/A"));
        const QSignalBlocker block(perVal_);
        perVal_->setText(QStringLiteral("N/A"));
    }
    if (l.bandwidthCheck) {
        passPic_->show();
        passNo_->hide();
        passPass_->hide();
        if (field(&TestInformation::TEST_TITLE).isEmpty())
            setField(&TestInformation::TEST_TITLE, QStringLiteral("Bandwidth (50kHz)"));
        if (field(&TestInformation::BEFORE_TEST_PROMPT).isEmpty())
            setField(&TestInformation::BEFORE_TEST_PROMPT,
                     QStringLiteral("Is oscilloscope set to 6 graticules high ?"));
        setField(&TestInformation::UNCERTAINTIES, QString());
        passYes_->setChecked(true);
        PassAnswerClicked(PassAnswer::Yes);
        const QSignalBlocker b1(title_), b2(question_), b3(uncer_);
        title_->setText(field(&TestInformation::TEST_TITLE));
        question_->setText(field(&TestInformation::BEFORE_TEST_PROMPT));
        uncer_->clear();
    }
    if (l.amplitudeDefaults && choice) {
        setField(&TestInformation::FREQUENCY, QStringLiteral("1000"));
        setField(&TestInformation::WAVEFORM, QStringLiteral("3"));
        setField(&TestInformation::GRATICULE_HEIGHT, QStringLiteral("6"));
        const QSignalBlocker b1(ampFreq_), b2(waveList_), b3(gratList_);
        ampFreq_->setEditText(QStringLiteral("1000"));
        waveList_->setCurrentIndex(2);
        gratList_->setEditText(QStringLiteral("6"));
    }
    if (choice)
        TabClicked(0);
    // The remembered texts go back.
    {
        const bool wasShowing = showingRecord_;
        showingRecord_ = true;
        if (!keptValue.isEmpty())
            value_->setEditText(keptValue);
        if (!keptRange.isEmpty())
            dmmRange_->setEditText(keptRange);
        showingRecord_ = wasShowing;
    }
    if (l.selectorEntries.value(0) == u"TYPE K" || l.selectorEntries.value(0) == u"PT100")
        SelectorChanged();
}

void EditMainForm::SelectorChanged() {
    const QString type = field(&TestInformation::TEST_TYPE).trimmed().toUpper();
    const QString function = field(&TestInformation::TEST_FUNCTION).trimmed();
    const int f = function.toInt();
    if (type == u"B") {
        if (!showingRecord_) {
            const int entry = thermo_->findText(thermo_->currentText());
            setField(&TestInformation::WAVEFORM, QString::number(entry));
        }
        return;
    }
    if (f >= 24 && f <= 27) {
        setField(&TestInformation::DELAY_BEFORE_MEASUREMENT, thermo_->currentText());
        return;
    }
    const int entry = thermo_->findText(thermo_->currentText());
    if (entry < 0) {
        const QString name = selectorNameFor(f);
        if (!name.isEmpty()) {
            const QSignalBlocker block(thermo_);
            thermo_->setEditText(name);
        }
    } else {
        setField(&TestInformation::TEST_FUNCTION, QString::number(selectorCode(f, entry)));
    }
    if (f < 21 && field(&TestInformation::BEFORE_TEST_PROMPT).isEmpty())
        setField(&TestInformation::BEFORE_TEST_PROMPT, kColdJunctionPrompt);
}

// ---------------------------------------------------------------- options

void EditMainForm::showInputMethods(const InputOffer& offer) {
    inputs_[0]->setVisible(offer.keyboardManual);
    inputs_[1]->setVisible(offer.keyboardDeviate);
    inputs_[2]->setVisible(offer.deviateCalibrator);
    inputs_[3]->setVisible(offer.bus);
}

void EditMainForm::selectInput(InputOption option) {
    inputs_[static_cast<int>(option)]->setChecked(true);
    InputOptionClicked(option);
}

void EditMainForm::InputOptionClicked(InputOption option) {
    if (option == InputOption::Bus && busRefused(field(&TestInformation::TEST_TYPE))) {
        ctx_.dialogs->show(QStringLiteral("Oscilloscope GPIB Readback"),
                           QStringLiteral("Option not installed."), MsgIcon::Exclamation);
        option = InputOption::DeviateCalibrator;
        inputs_[static_cast<int>(option)]->setChecked(true);
    }
    setField(&TestInformation::INPUT_METHOD, inputCode(option));
}

void EditMainForm::PassAnswerClicked(PassAnswer answer) {
    const QString value = answer == PassAnswer::No     ? QStringLiteral("NO")
                          : answer == PassAnswer::Pass ? QStringLiteral("PASS")
                                                       : QStringLiteral("YES");
    setField(&TestInformation::TEST_VALUE, value);
    const QSignalBlocker block(value_);
    value_->setEditText(value);
}

void EditMainForm::AutostepClicked(bool on) {
    if (!on) {
        setField(&TestInformation::PROCEED_ON_PASS, QStringLiteral("N"));
        popLimit_->hide();
        popSec_->hide();
        return;
    }
    if (field(&TestInformation::PROCEED_ON_PASS).trimmed() == u"N" ||
        field(&TestInformation::PROCEED_ON_PASS).trimmed().isEmpty())
        setField(&TestInformation::PROCEED_ON_PASS, QStringLiteral("Y"));
    popLimit_->setEditText(field(&TestInformation::PROCEED_ON_PASS));
    AutostepLimitChanged(field(&TestInformation::PROCEED_ON_PASS));
    popSec_->hide();
    popLimit_->show();
}

void EditMainForm::AutostepLimitChanged(const QString& text) {
    const QString limit = autostepLimit(text);
    setField(&TestInformation::PROCEED_ON_PASS, limit);
    if (text.size() > 2 || text.contains(QLatin1Char(' '))) {
        QString shown = text.left(2);
        shown.remove(QLatin1Char(' '));
        popLimit_->setEditText(shown);
    }
    popSec_->show();
}

void EditMainForm::HelpScreenClicked(bool yes) {
    setField(&TestInformation::PROMPT_BEFORE_TEST,
             QString(yes ? common::schema::kPromptBeforeTestYes : common::schema::kPromptBeforeTestNo));
}

void EditMainForm::StabilityClicked(int index) {
    preTestText_->show();
    const auto option = static_cast<StabilityOption>(index);
    if (showingRecord_) {
        if (option == StabilityOption::None || option == StabilityOption::Automatic) {
            preTestText_->clear();
            preTestText_->hide();
        }
        return;
    }
    const StabilityWrite w = stabilityCode(option, preTestText_->text(), false);
    if (!w.refusal.isEmpty()) {
        ctx_.dialogs->show(QStringLiteral("Pre-Test Stability"), w.refusal, MsgIcon::Exclamation);
        return;
    }
    if (option == StabilityOption::None || option == StabilityOption::Automatic) {
        preTestText_->clear();
        preTestText_->hide();
    }
    if (w.value) {
        setField(&TestInformation::DELAY_BEFORE_MEASUREMENT, *w.value);
        const QSignalBlocker block(measDel_);
        measDel_->setText(*w.value);
    }
}

void EditMainForm::StabilityNumberChanged(const QString& text) {
    if (showingRecord_)
        return;
    int checked = 0;
    for (int i = 0; i < 5; ++i)
        if (preTest_[i]->isChecked())
            checked = i;
    const StabilityWrite w = stabilityCode(static_cast<StabilityOption>(checked), text, true);
    if (!w.refusal.isEmpty()) {
        // The stored code stays as it was; the box shows its number again.
        ctx_.dialogs->show(QStringLiteral("Pre-Test Stability"), w.refusal, MsgIcon::Exclamation);
        const QSignalBlocker block(preTestText_);
        preTestText_->setText(stabilityNumberFor(field(&TestInformation::DELAY_BEFORE_MEASUREMENT)));
        return;
    }
    if (w.value) {
        setField(&TestInformation::DELAY_BEFORE_MEASUREMENT, *w.value);
        const QSignalBlocker block(measDel_);
        measDel_->setText(*w.value);
    }
}

void EditMainForm::PrintTypeChosen(int position) {
    editCom_->hide();
    const bool printLines =
        printList_->count() > 0 && printList_->itemText(0) == session_.names.pick(49, "Comment Line");
    const auto code = printCodeFor(printLines, position);
    const auto hideComment = [this] {
        for (QWidget* w :
             std::initializer_list<QWidget*>{comComLab_, comTit_, comTitTips_[0], comTitTips_[1]})
            w->hide();
    };
    if (!printLines) {
        if (code) {
            printLine_->hide();
            hideComment();
            setField(&TestInformation::PRINT_RESULTS, *code);
        }
        if (commands_.TestLineChanged)
            commands_.TestLineChanged();
        return;
    }
    if (!code)
        return;
    if (position <= 1) {
        printLine_->setText(comTit_->text());
        printLine_->show();
        if (commands_.TestLineChanged)
            commands_.TestLineChanged();
        for (QWidget* w :
             std::initializer_list<QWidget*>{comComLab_, comTit_, comTitTips_[0], comTitTips_[1], editCom_})
            w->show();
        setField(&TestInformation::PRINT_RESULTS, *code);
        if (!showingRecord_)
            comTit_->setFocus();
        return;
    }
    const bool pageBreak = position == 3;
    const QString caption = printList_->itemText(position);
    printLine_->setText(
        printLineMarker(caption, listMarkerDashes(pageBreak, session_.names.translated, caption)));
    printLine_->show();
    hideComment();
    setField(&TestInformation::PRINT_RESULTS, *code);
}

void EditMainForm::PrintOptionClicked(int index) {
    for (int i = 0; i < 7; ++i)
        printOptions_[i]->setStyleSheet(i == index ? QStringLiteral("color: rgb(0, 0, 255);") : kBlack);
    const QString code = QString::number(index + 1);
    const auto comment = [this](bool visible) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{comComLab_, comTit_, comTitTips_[0], comTitTips_[1]})
            w->setVisible(visible);
    };
    if (index <= 2) {
        printLine_->hide();
        comment(false);
    } else if (index <= 4) {
        printLine_->setText(comTit_->text());
        printLine_->show();
        comment(true);
        comTit_->setFocus();
    } else {
        const QString caption = (index == 5 ? blankLineLab_ : pageBreakLab_)->text();
        printLine_->setText(printLineMarker(caption, index == 5 ? 60 : 57));
        printLine_->show();
        comment(false);
    }
    setField(&TestInformation::PRINT_RESULTS, code);
}

// ---------------------------------------------------------------- tabs

void EditMainForm::markTab(int tab) {
    activeTab_ = tab;
    for (int i = 0; i < 5; ++i)
        tabs_[i]->setStyleSheet(i == tab ? kRed : kBlack);
}

void EditMainForm::setTabs(bool usable, bool print) {
    for (int i = 1; i < 4; ++i)
        tabs_[i]->setEnabled(usable);
    tabs_[4]->setEnabled(print);
}

void EditMainForm::TabClicked(int tab) {
    const QString type = field(&TestInformation::TEST_TYPE).trimmed().toUpper();
    const QString function = field(&TestInformation::TEST_FUNCTION).trimmed();
    const bool printLine = type == u"6";
    const bool usable = tabsUsable(type, function);
    if (tab == 0) {
        help_->setText(QString::fromLatin1(kTabHelp[0]));
        markTab(0);
        testPanel_->show();
        for (QWidget* w : {advPanel_, promPanel_, intPanel_, prnPanel_})
            w->hide();
        if (typeNeedsFunction(type)) {
            if (!function.isEmpty())
                mulPanel_->show();
        } else if (type == u"4" || type == u"5" || type == u"A") {
            mulPanel_->show();
        } else {
            mulPanel_->hide();
        }
        tabs_[0]->setEnabled(true);
        if (printLine) {
            setTabs(false, true);
        } else {
            setTabs(usable, usable);
        }
        return;
    }
    if (tab == 4) {
        markTab(4);
        if (printLine) {
            prnPanel_->show();
            help_->setText(QStringLiteral("Select the type of certificate print format required"));
            return;
        }
        for (QWidget* w : {advPanel_, intPanel_, promPanel_, mulPanel_})
            w->hide();
        testPanel_->show();
        prnPanel_->show();
        setTabs(usable, usable);
        help_->setText(QStringLiteral("Select the condition of the test when a certificate is printed"));
        return;
    }
    help_->setText(QString::fromLatin1(kTabHelp[tab]));
    markTab(tab);
    if (!printLine) {
        QWidget* own = tab == 1 ? promPanel_ : tab == 2 ? intPanel_ : advPanel_;
        for (QWidget* w : {mulPanel_, promPanel_, intPanel_, advPanel_, prnPanel_})
            w->setVisible(w == own);
        testPanel_->show();
    }
    tabs_[0]->setEnabled(true);
    if (printLine)
        setTabs(false, true);
    else
        setTabs(usable, usable);
}

// ---------------------------------------------------------------- keys and outlines

void EditMainForm::ToggleRawEdit() {
    rawEdit_ = !rawEdit_;
    blob_->setText(rawEdit_ ? QStringLiteral("D") : QStringLiteral(">"));
    measDel_->setVisible(rawEdit_);
}

bool EditMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QString(kRawEditKey))
            common::guard(u"EDITMAIN KeyPress", [&] { ToggleRawEdit(); });
        return false; // the key still reaches the control
    }
    if (event->type() == QEvent::Enter) {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button &&
            std::find(commandButtons_.begin(), commandButtons_.end(), button) != commandButtons_.end() &&
            outlined_ != button) {
            ClearButOutLines();
            outlined_ = button;
            button->setStyleSheet(kOutline);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EditMainForm::mouseMoveEvent(QMouseEvent* event) {
    ClearButOutLines();
    QWidget::mouseMoveEvent(event);
}

void EditMainForm::ClearButOutLines() {
    for (QPushButton* b : commandButtons_)
        if (b == outlined_)
            b->setStyleSheet(QString());
    outlined_ = nullptr;
}

bool EditMainForm::Outlined(const QPushButton* button) const {
    return button && button == outlined_;
}

QString EditMainForm::BlankLineCaption() const {
    return blankLineLab_->text();
}

QString EditMainForm::PageBreakCaption() const {
    return pageBreakLab_->text();
}

} // namespace stenrow
