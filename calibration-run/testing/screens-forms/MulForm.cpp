#include "calibration-run/testing/screens-forms/MulForm.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/testing/screens-forms/TestScreenBase.h"
#include "common/services/ErrorPolicy.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace runval {

namespace {

constexpr int kTwipsPerPixel = 15;

} // namespace

MulForm::MulForm(MulFormLogic& logic, MulFormHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), logic_(logic), host_(host) {
    setObjectName(QStringLiteral("MulForm"));
    resize(9400 / kTwipsPerPixel, 6100 / kTwipsPerPixel);
    titleBox_ = NamedLabel("TitleBox", QStringLiteral("Loading Test..."), this);
    promptBox_ = NamedLabel("PromptBox", {}, this);
    nomBox_ = NamedLabel("NomBox", {}, this);
    nomBox_->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    loBox_ = NamedLabel("LoBox", {}, this);
    hiBox_ = NamedLabel("HiBox", {}, this);
    perSpecPanel_ = NamedLabel("PerSpecPanel", {}, this);
    stateLab_ = NamedLabel("ShowStateLab", QStringLiteral("TEST PASSED"), this);
    stateLab_->setAlignment(Qt::AlignCenter);
    stateLab_->hide();
    auto* scale = new QWidget(this);
    scale->setObjectName(QStringLiteral("ScaleFrame"));
    scale->setFixedHeight(24);
    scale->setStyleSheet(QStringLiteral("#ScaleFrame { border-bottom: 1px solid gray; }"));
    pointer_ = NamedLabel("ArrDnPic", QStringLiteral("\u25BC"), scale);
    pointer_->hide();
    manEnt_ = new QLineEdit(this);
    manEnt_->setObjectName(QStringLiteral("ManEnt"));
    apvBox_ = new QLineEdit(this);
    apvBox_->setObjectName(QStringLiteral("APVBox"));
    uncertBox_ = new QLineEdit(this);
    uncertBox_->setObjectName(QStringLiteral("UncertBox"));
    testList_ = new QListWidget(this);
    testList_->setObjectName(QStringLiteral("TestList"));
    testList_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    adjust_ = new QScrollBar(Qt::Horizontal, this);
    adjust_->setObjectName(QStringLiteral("AdjustScroll"));
    adjust_->setRange(0, 6801);
    adjust_->setPageStep(10);
    adjust_->hide();
    fine_ = new QRadioButton(QStringLiteral("Fine Adjust"), this);
    fine_->setObjectName(QStringLiteral("X10_Opt"));
    fine_->setChecked(true);
    coarse_ = new QRadioButton(QStringLiteral("Coarse Adjust"), this);
    coarse_->setObjectName(QStringLiteral("X50_Opt"));
    entBut_ = new QPushButton(QStringLiteral("&Next >>"), this);
    entBut_->setObjectName(QStringLiteral("EntBut"));
    faultBut_ = new QPushButton(QStringLiteral("&Fault"), this);
    faultBut_->setObjectName(QStringLiteral("FaultBut"));
    repBut_ = new QPushButton(QStringLiteral("&Restart Test"), this);
    repBut_->setObjectName(QStringLiteral("RepBut"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("FAIL (LOW)"), this), 0, 0);
    grid->addWidget(nomBox_, 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("FAIL (HIGH)"), this), 0, 2, Qt::AlignRight);
    grid->addWidget(loBox_, 1, 0);
    grid->addWidget(perSpecPanel_, 1, 1, Qt::AlignCenter);
    grid->addWidget(hiBox_, 1, 2, Qt::AlignRight);
    auto* entry = new QHBoxLayout;
    manInputLab_ = NamedLabel("ManInputLab", QStringLiteral("Manual Input >"), this);
    manInputLab2_ = NamedLabel("ManInputLab_2", QStringLiteral("<  Manual Input "), this);
    stabInfo_ = NamedLabel("StabInfoLab", {}, this);
    entry->addWidget(manInputLab_);
    entry->addWidget(manEnt_);
    entry->addWidget(manInputLab2_);
    entry->addWidget(stabInfo_);
    auto* values = new QHBoxLayout;
    values->addWidget(new QLabel(QStringLiteral("Test Value"), this));
    values->addWidget(apvBox_);
    values->addWidget(new QLabel(QStringLiteral("Uncertainty"), this));
    values->addWidget(uncertBox_);
    noiseCombo_ = new QComboBox(this);
    noiseCombo_->setObjectName(QStringLiteral("NoiseCombo"));
    noiseCombo_->setEditable(true);
    noiseCombo_->setToolTip(QStringLiteral("Noise"));
    values->addWidget(noiseCombo_);
    uncertBut_ = new QPushButton(QStringLiteral("Uncerts"), this);
    uncertBut_->setObjectName(QStringLiteral("UncertBut"));
    values->addWidget(uncertBut_);
    auto* steps = new QHBoxLayout;
    steps->addWidget(fine_);
    steps->addWidget(coarse_);
    steps->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(faultBut_);
    buttons->addWidget(repBut_);
    buttons->addStretch();
    buttons->addWidget(entBut_);
    auto* main = new QVBoxLayout(this);
    main->addWidget(titleBox_);
    main->addWidget(promptBox_);
    main->addLayout(grid);
    main->addWidget(scale);
    main->addWidget(adjust_);
    main->addLayout(steps);
    main->addWidget(stateLab_);
    main->addLayout(entry);
    main->addLayout(values);
    main->addWidget(testList_, 1);
    main->addLayout(buttons);

    connect(manEnt_, &QLineEdit::textChanged, this, &MulForm::entryChanged);
    connect(manEnt_, &QLineEdit::returnPressed, this, &MulForm::ProcessTest);
    connect(entBut_, &QPushButton::clicked, this, &MulForm::ProcessTest);
    connect(faultBut_, &QPushButton::clicked, this, [this] { leave(QStringLiteral("F")); });
    connect(repBut_, &QPushButton::clicked, this, [this] { leave(QStringLiteral("R")); });
    connect(adjust_, &QScrollBar::valueChanged, this, &MulForm::adjustMoved);
    connect(apvBox_, &QLineEdit::textEdited, this, [this](const QString& t) {
        logic_.editApplied(t);
        if (logic_.method() == InputMethod::Keyboard)
            entBut_->setEnabled(false);
        refresh();
    });
    // The budget again: silently for a noise chosen or typed, with its breakdown on Uncerts.
    const auto recalculate = [this](bool breakdown) {
        uncertBox_->setText(logic_.recalculate(noiseCombo_->currentText(), breakdown));
        refresh();
    };
    connect(noiseCombo_, &QComboBox::activated, this, [recalculate] { recalculate(false); });
    connect(uncertBut_, &QPushButton::clicked, this, [recalculate] { recalculate(true); });
    connect(uncertBox_, &QLineEdit::textEdited, this, [this](const QString& t) {
        logic_.editUncertainty(t);
        refresh();
    });
    connect(testList_, &QListWidget::currentRowChanged, this, &MulForm::listPicked);
}

void MulForm::listPicked(int row) {
    if (listBusy_ || row < 0 || row == currentIndex_)
        return;
    QPointer<MulForm> self(this);
    QStringList lines;
    const QString live = testList_->item(currentIndex_) ? testList_->item(currentIndex_)->text() : QString();
    if (host_.SelectListIndex(row, lines) || !self)
        return; // the run left this test; the screen is closed
    const QSignalBlocker block(testList_);
    listBusy_ = true;
    if (!lines.isEmpty()) {
        testList_->clear();
        testList_->addItems(lines);
        if (auto* item = testList_->item(currentIndex_); item && logic_.hasReading())
            item->setText(live);
    }
    testList_->setCurrentRow(currentIndex_);
    listBusy_ = false;
}

void MulForm::showTest(const QString& caption, const QString& title, const QStringList& listLines,
                       int currentIndex) {
    setWindowTitle(caption);
    titleBox_->setText(title);
    promptBox_->setText(logic_.promptText());
    nomBox_->setText(logic_.nominalBoxText());
    apvBox_->setText(logic_.appliedBoxText());
    listBusy_ = true;
    testList_->clear();
    testList_->addItems(listLines);
    currentIndex_ = currentIndex;
    testList_->setCurrentRow(currentIndex);
    listBusy_ = false;
    const InputMethod m = logic_.method();
    const bool adjusted = m == InputMethod::Dev || m == InputMethod::IncDec;
    adjust_->setVisible(adjusted);
    fine_->setVisible(adjusted);
    coarse_->setVisible(adjusted);
    manEnt_->setVisible(!adjusted);
    apvBox_->setEnabled(m != InputMethod::IncDec && m != InputMethod::Dev);
    entBut_->setEnabled(adjusted);
    scrollGuard_ = true;
    adjust_->setValue(3400);
    scrollGuard_ = false;
    refresh();
    if (adjusted)
        adjust_->setFocus();
    else
        manEnt_->setFocus();
    // The noise box and Uncerts button belong to a test whose uncertainty is its budget's.
    noiseCombo_->setVisible(logic_.budgetShown());
    uncertBut_->setVisible(logic_.budgetShown());
    if (logic_.budgetShown()) {
        QString selected;
        noiseCombo_->clear();
        noiseCombo_->addItems(logic_.noiseChoices(&selected));
        noiseCombo_->setCurrentText(selected);
    }
    start5051Watches();
}

void MulForm::start5051Watches() {
    const ScreenHooks::Watches5051 watches = logic_.watches5051();
    if (watches.operateError) {
        if (!opError_) {
            opError_ = new QTimer(this);
            opError_->setObjectName(QStringLiteral("OpError"));
            opError_->setInterval(20);
            connect(opError_, &QTimer::timeout, this, [this] {
                // A trip holds until the next test: the watch stops and the entry closes.
                bool tripped = false;
                common::guard(u"MulForm OpError", [&] { tripped = logic_.check5051Output(); });
                if (tripped) {
                    opError_->stop();
                    entBut_->setEnabled(false);
                }
            });
        }
        opError_->start();
    }
    if (watches.minuteZero) {
        if (!tenTimer_) {
            tenTimer_ = new QTimer(this);
            tenTimer_->setObjectName(QStringLiteral("TenTimer"));
            tenTimer_->setSingleShot(true);
            tenTimer_->setInterval(60000);
            connect(tenTimer_, &QTimer::timeout, this,
                    [this] { common::guard(u"MulForm TenTimer", [this] { logic_.zero5051Output(); }); });
        }
        tenTimer_->start();
    }
}

void MulForm::setLimitTexts(const QString& plus, const QString& uncertainty) {
    loBox_->setText(plus);
    hiBox_->setText(plus);
    uncertBox_->setText(uncertainty);
}

void MulForm::hideEntry() {
    manEnt_->hide();
    manInputLab_->hide();
    manInputLab2_->hide();
}

void MulForm::showReadback() {
    {
        const QSignalBlocker block(manEnt_); // the loop has processed the reading already
        manEnt_->setText(logic_.entryText());
    }
    stabInfo_->setText(logic_.stabilisationText());
    entBut_->setEnabled(true);
    if (auto* item = testList_->currentItem())
        item->setText(logic_.liveListLine());
    refresh();
}

void MulForm::entryChanged(const QString& text) {
    if (!MulFormLogic::entryProcessed(text))
        return;
    logic_.processReading(text);
    entBut_->setEnabled(true);
    if (auto* item = testList_->currentItem())
        item->setText(logic_.liveListLine());
    refresh();
}

void MulForm::adjustMoved(int value) {
    if (scrollGuard_)
        return;
    const double p = logic_.scale().position;
    const bool up = logic_.method() == InputMethod::IncDec ? value > p : !(value < p);
    logic_.adjustStep(up, coarse_->isChecked());
    if (auto* item = testList_->currentItem())
        item->setText(logic_.liveListLine());
    nomBox_->setText(logic_.nominalBoxText());
    apvBox_->setText(logic_.appliedBoxText());
    refresh();
}

void MulForm::refresh() {
    const ScaleView v = logic_.scale();
    pointer_->setVisible(v.pointerShown);
    pointer_->move(static_cast<int>(v.pointerLeft / kTwipsPerPixel * width() / 627.0), 0);
    scrollGuard_ = true;
    adjust_->setValue(v.scroll);
    scrollGuard_ = false;
    if (logic_.hasReading() || logic_.method() == InputMethod::Dev ||
        logic_.method() == InputMethod::IncDec) {
        perSpecPanel_->setText(logic_.deviationText());
        const VerdictLook look = logic_.verdictLook();
        stateLab_->setText(look.caption);
        stateLab_->setStyleSheet(VerdictSheet(look.colour));
        stateLab_->show();
    }
}

void MulForm::ProcessTest() {
    if (leaving_)
        return; // one press runs it once
    const InputMethod m = logic_.method();
    if ((m == InputMethod::Keyboard || m == InputMethod::Ieee) && manEnt_->text().trimmed().isEmpty()) {
        manEnt_->setPlaceholderText(QStringLiteral("<<Enter Reading>>"));
        manEnt_->setFocus();
        return;
    }
    const QString question = logic_.outOfSpecText();
    if (!question.isEmpty()) {
        const int answer = host_.OutOfSpecPrompt(question);
        if (answer == 3) {
            host_.ShowAbortDialog();
            return;
        }
        if (answer != 5 || host_.failMessageMode() == 1)
            return;
    }
    leave(QStringLiteral("E"));
}

void MulForm::leave(const QString& code) {
    if (leaving_)
        return;
    leaving_ = true;
    hide();
    host_.TestAction(code);
}

void MulForm::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        logic_.method() != InputMethod::Keyboard) {
        ProcessTest();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace runval
