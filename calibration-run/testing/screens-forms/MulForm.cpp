#include "calibration-run/testing/screens-forms/MulForm.h"

#include "calibration-run/testing/screens-forms/ScreenLanguage.h"
#include "calibration-run/testing/screens-forms/UncertaintyFlash.h"
#include "common/gui/CaptionApplier.h"
#include "common/services/ErrorPolicy.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <iterator>

namespace runval {

namespace {

// The scale spans the pointer's positions 0..6800 twips; its centre is the nominal.
constexpr double kScaleSpan = 6800;
constexpr double kScaleOffset = 380;

// The scale graphic: the nominal mark in the middle, the limits at 100 % of specification
// to either side (16.9 twips per per cent), the band between them shaded.
class MulFormScaleFrame : public QWidget {
public:
    using QWidget::QWidget;

    // Pixels from the frame's left edge for a position on the scale.
    int x(double position) const { return static_cast<int>(position / kScaleSpan * width()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int h = height();
        const int lo = x(3400 - 100 * 16.9), hi = x(3400 + 100 * 16.9), mid = x(3400);
        p.fillRect(lo, h / 2, hi - lo, h / 2, QColor(200, 235, 200));
        p.fillRect(0, h / 2, lo, h / 2, QColor(240, 200, 200));
        p.fillRect(hi, h / 2, width() - hi, h / 2, QColor(240, 200, 200));
        p.setPen(Qt::black);
        p.drawLine(0, h - 1, width(), h - 1);
        for (const int t : {lo, hi})
            p.drawLine(t, h / 2, t, h);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(mid, h / 3, mid, h);
    }
};

// What a loop shows, as long as the window is there.
class MulFormLoopView final : public MulFormView {
public:
    explicit MulFormLoopView(MulForm* form) : form_(form) {}
    void showReadingProgress(const QString& panelText) override {
        if (form_)
            form_->showReadingProgress(panelText);
    }
    void showExternalReading(const ExternalRead& read) override {
        if (form_)
            form_->showExternalReading(read);
    }
    void setActionText(const QString& text) override {
        if (form_)
            form_->showActionText(text);
    }
    void showDelay(const QString& nominalText, bool done) override {
        if (form_)
            form_->showDelay(nominalText, done);
    }

private:
    QPointer<MulForm> form_;
};

// The two pictures of the uncertainty bars, which a probable result alternates.
QString barSheet(bool alternate) {
    return QStringLiteral("background-color: %1;").arg(UncertaintyBarColour(alternate).name().toUpper());
}

QString colourSheet(const char* text, const char* background = nullptr) {
    QString sheet = QStringLiteral("color: %1;").arg(QLatin1String(text));
    if (background)
        sheet += QStringLiteral(" background-color: %1;").arg(QLatin1String(background));
    return sheet;
}

} // namespace

MulForm::MulForm(MulFormLogic& logic, MulFormHost& host, QWidget* parent)
    : TestScreenBase(host, QStringLiteral("MulForm"), parent), logic_(logic) {
    titleBox_->setStyleSheet(QString()); // this screen's title is plain
    createIndicators();
    createScale();
    createEntries();
    layOut();
    connectControls();
}

// The nominal with its shadow, the limits, the deviation panel and the verdict.
void MulForm::createIndicators() {
    nomBox_ = NamedLabel("NomBox", {}, this);
    nomBox_->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    nomBox_->setAlignment(Qt::AlignCenter);
    shadowLab_ = NamedLabel("ShadowLab", {}, this);
    shadowLab_->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    shadowLab_->setAlignment(Qt::AlignCenter);
    shadowLab_->setContentsMargins(3, 3, 0, 0);
    shadowLab_->hide();
    loBox_ = NamedLabel("LoBox", {}, this);
    hiBox_ = NamedLabel("HiBox", {}, this);
    perSpecPanel_ = NamedLabel("PerSpecPanel", {}, this);
    stateLab_ = NamedLabel("ShowStateLab", QStringLiteral("TEST PASSED"), this);
    stateLab_->setAlignment(Qt::AlignCenter);
    stateLab_->hide();
}

// The scale frame with the pointer, the uncertainty bars and the end arrows.
void MulForm::createScale() {
    auto* scale = new MulFormScaleFrame(this);
    scale_ = scale;
    scale->setObjectName(QStringLiteral("ScaleFrame"));
    scale->setFixedHeight(30);
    leftUnc_ = NamedLabel("LeftUncPic", {}, scale);
    rightUnc_ = NamedLabel("RightUncPic", {}, scale);
    for (QLabel* bar : {leftUnc_, rightUnc_}) {
        bar->setFixedSize(4, 22);
        bar->setStyleSheet(barSheet(false));
        bar->hide();
    }
    pointer_ = NamedLabel("ArrDnPic", QStringLiteral("\u25BC"), scale);
    pointer_->hide();
    leftArrow_ = NamedLabel("LeftMaxArrow_2", QStringLiteral("\u25C0"), scale);
    rightArrow_ = NamedLabel("RightMaxArrow_2", QStringLiteral("\u25B6"), scale);
    for (QLabel* arrow : {leftArrow_, rightArrow_}) {
        arrow->setStyleSheet(QStringLiteral("color: red; font-size: 14pt;"));
        arrow->hide();
    }
}

// The entry, the value boxes, the adjust bar and its step choice.
void MulForm::createEntries() {
    manEnt_ = new QLineEdit(this);
    manEnt_->setObjectName(QStringLiteral("ManEnt"));
    apvBox_ = new QLineEdit(this);
    apvBox_->setObjectName(QStringLiteral("APVBox"));
    uncertBox_ = new QLineEdit(this);
    uncertBox_->setObjectName(QStringLiteral("UncertBox"));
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
}

void MulForm::layOut() {
    auto* grid = new QGridLayout;
    grid->addWidget(NamedLabel("Label2", QStringLiteral("FAIL (LOW)"), this), 0, 0);
    grid->addWidget(shadowLab_, 0, 1);
    grid->addWidget(nomBox_, 0, 1);
    grid->addWidget(NamedLabel("Label1", QStringLiteral("FAIL (HIGH)"), this), 0, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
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
    values->addWidget(NamedLabel("ReadPanel", QStringLiteral("Test Value"), this));
    values->addWidget(apvBox_);
    values->addWidget(NamedLabel("SampPanel", QStringLiteral("Uncertainty"), this));
    values->addWidget(uncertBox_);
    noiseLabel_ = NamedLabel("ActReadPanel", QStringLiteral("Noise / Flicker"), this);
    values->addWidget(noiseLabel_);
    noiseCombo_ = new QComboBox(this);
    noiseCombo_->setObjectName(QStringLiteral("NoiseCombo"));
    noiseCombo_->setEditable(true);
    values->addWidget(noiseCombo_);
    uncertBut_ = new QPushButton(QStringLiteral("Uncerts"), this);
    uncertBut_->setObjectName(QStringLiteral("UncertBut"));
    values->addWidget(uncertBut_);
    auto* steps = new QHBoxLayout;
    steps->addWidget(fine_);
    steps->addWidget(coarse_);
    steps->addStretch();
    body_->addLayout(grid);
    body_->addWidget(scale_);
    body_->addWidget(adjust_);
    body_->addLayout(steps);
    body_->addWidget(stateLab_);
    body_->addLayout(entry);
    body_->addLayout(values);
    // Tab goes from the entry through the values and the list to the buttons.
    const std::initializer_list<QWidget*> tabOrder{manEnt_,   apvBox_, uncertBox_,  testList_,
                                                   adjust_,   fine_,   coarse_,     entBut_,
                                                   faultBut_, repBut_, noiseCombo_, uncertBut_};
    for (auto it = tabOrder.begin(); std::next(it) != tabOrder.end(); ++it)
        setTabOrder(*it, *std::next(it));
}

void MulForm::connectControls() {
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

    idFlash_ = new QTimer(this);
    idFlash_->setObjectName(QStringLiteral("IDFlash"));
    idFlash_->setInterval(500);
    connect(idFlash_, &QTimer::timeout, this, &MulForm::flashNominal);
    barsFlash_ = new UncertaintyFlash(this, [this](bool alternate) {
        const QString sheet = barSheet(alternate);
        leftUnc_->setStyleSheet(sheet);
        rightUnc_->setStyleSheet(sheet);
    });
    // The screen sees keys first: "%" and Enter reach it from every control.
    for (QWidget* w : std::initializer_list<QWidget*>{manEnt_, apvBox_, uncertBox_, noiseCombo_, testList_,
                                                      adjust_, fine_, coarse_, entBut_, faultBut_, repBut_})
        w->installEventFilter(this);
}

void MulForm::InitLang() {
    const common::lang::LanguageTable& table = logic_.captions();
    if (!table.loaded())
        return;
    ApplyScreenCaptions(this, table,
                        {{QStringLiteral("Fine"), QStringLiteral("X10_Opt")},
                         {QStringLiteral("Coarse"), QStringLiteral("X50_Opt")},
                         {QStringLiteral("Uncertainties"), QStringLiteral("SampPanel")},
                         {QStringLiteral("Reading"), QStringLiteral("ActReadPanel")},
                         {QStringLiteral("Test Value"), QStringLiteral("ReadPanel")}});
    // The entry labels wrap the row's text.
    if (const auto text = table.value(QStringLiteral("Manual Input"))) {
        manInputLab_->setText(*text + QStringLiteral(" >"));
        manInputLab2_->setText(QStringLiteral("< ") + *text);
    }
}

std::unique_ptr<MulFormView> MulForm::loopView() {
    return std::make_unique<MulFormLoopView>(this);
}

void MulForm::showAutoInput() {
    manInputLab_->setText(QStringLiteral("Auto Input >"));
    manInputLab2_->setText(QStringLiteral("< Auto Input"));
}

void MulForm::showReadingProgress(const QString& panelText) {
    perSpecPanel_->setText(panelText);
    perSpecPanel_->repaint();
}

void MulForm::showExternalReading(const ExternalRead& read) {
    {
        const QSignalBlocker block(manEnt_); // the logic has processed the reading already
        manEnt_->setText(read.entry);
    }
    entBut_->setEnabled(true);
    setLiveLine(logic_.look().liveListLine());
    refresh();
    // The entry shows green for half a second.
    manEnt_->setStyleSheet(colourSheet("black", "#00C000"));
    QTimer::singleShot(500, manEnt_, [entry = QPointer<QLineEdit>(manEnt_)] {
        if (entry)
            entry->setStyleSheet(QString());
    });
    if (read.next.kind != NextStep::Kind::Stay)
        follow(read.next);
}

void MulForm::showActionText(const QString& text) {
    host_.setActionText(text);
}

void MulForm::showDelay(const QString& nominalText, bool done) {
    perSpecPanel_->setText(done ? QString() : QStringLiteral("   << DELAY >>"));
    setNominal(nominalText);
    nomBox_->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold; ") +
                           (done ? QString() : colourSheet("yellow", "#404040")));
}

void MulForm::setNominal(const QString& text) {
    nomBox_->setText(text);
    shadowLab_->setText(text); // the shadow repeats the caption
}

void MulForm::flashNominal() {
    nominalInverted_ = !nominalInverted_;
    const QString font = QStringLiteral("font-size: 18pt; font-weight: bold; ");
    nomBox_->setStyleSheet(font + colourSheet(nominalInverted_ ? "black" : "white"));
    shadowLab_->setStyleSheet(font + colourSheet(nominalInverted_ ? "white" : "black"));
}

bool MulForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QLatin1String("%")) {
            common::guard(u"MulForm manual command", [this] { logic_.calibrator().sendManualCommand(); });
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            logic_.method() != InputMethod::Keyboard) {
            ProcessTest();
            return true;
        }
    }
    return TestScreenBase::eventFilter(watched, event);
}

void MulForm::RunExtProg() {
    if (logic_.loops().externalRunning())
        return; // the reading loop runs the program already
    const auto keep = keep_;
    QPointer<MulForm> self(this);
    setCursor(Qt::BusyCursor);
    const auto view = loopView();
    logic_.loops().RunExtProg(*view);
    if (self)
        unsetCursor();
}

void MulForm::RunExtAdj() {
    if (leaving())
        return;
    const auto keep = keep_;
    QPointer<MulForm> self(this);
    const NextStep next = logic_.loops().RunExtAdj();
    if (self && !logic_.closed())
        follow(next);
}

void MulForm::follow(const NextStep& next) {
    switch (next.kind) {
    case NextStep::Kind::Store:
        leave(QStringLiteral("E"));
        return;
    case NextStep::Kind::Repeat:
        leave(QStringLiteral("R"));
        return;
    case NextStep::Kind::Jump:
        listPicked(next.listIndex);
        return;
    case NextStep::Kind::Stay:
        return;
    }
}

void MulForm::showTest(const QString& caption, const QString& title, const QStringList& listLines,
                       int currentIndex) {
    TestScreenBase::showTest(caption, title, listLines, currentIndex, logic_.look().afterAdjustmentSection());
    showControls();
}

void MulForm::showTest(const QString& caption, const QString& title, TestListModel& runList,
                       int currentIndex) {
    TestScreenBase::showTest(caption, title, runList, currentIndex, logic_.look().afterAdjustmentSection());
    showControls();
}

void MulForm::showControls() {
    promptBox_->setText(logic_.look().promptText());
    setNominal(logic_.nominalBoxText());
    apvBox_->setText(logic_.appliedBoxText());
    const InputMethod m = logic_.method();
    const bool adjusted = m == InputMethod::Dev || m == InputMethod::IncDec;
    adjust_->setVisible(adjusted);
    fine_->setVisible(adjusted);
    coarse_->setVisible(adjusted);
    manEnt_->setVisible(!adjusted);
    manInputLab_->setVisible(!adjusted);
    manInputLab2_->setVisible(!adjusted);
    apvBox_->setEnabled(m != InputMethod::IncDec && m != InputMethod::Dev);
    entBut_->setEnabled(adjusted);
    // "IncDec": the stepped value flashes over its shadow.
    shadowLab_->setVisible(m == InputMethod::IncDec);
    if (m == InputMethod::IncDec) {
        flashNominal();
        idFlash_->start();
    } else {
        idFlash_->stop();
    }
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
    noiseLabel_->setVisible(logic_.budgetShown());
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
    const ScreenHooks::Watches5051 watches = logic_.calibrator().watches5051();
    if (watches.operateError) {
        if (!opError_) {
            opError_ = new QTimer(this);
            opError_->setObjectName(QStringLiteral("OpError"));
            opError_->setInterval(20);
            connect(opError_, &QTimer::timeout, this, [this] {
                // A trip holds until the next test: the watch stops and the entry closes.
                bool tripped = false;
                common::guard(u"MulForm OpError", [&] { tripped = logic_.calibrator().check5051Output(); });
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
            connect(tenTimer_, &QTimer::timeout, this, [this] {
                common::guard(u"MulForm TenTimer", [this] { logic_.calibrator().zero5051Output(); });
            });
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
        manEnt_->setText(logic_.loops().entryText());
    }
    stabInfo_->setText(logic_.loops().stabilisationText());
    entBut_->setEnabled(true);
    setCurrentLine(logic_.look().liveListLine());
    refresh();
}

void MulForm::entryChanged(const QString& text) {
    if (!MulFormLogic::entryProcessed(text))
        return;
    logic_.processReading(text);
    entBut_->setEnabled(true);
    setCurrentLine(logic_.look().liveListLine());
    refresh();
}

void MulForm::adjustMoved(int value) {
    if (scrollGuard_)
        return;
    const double p = logic_.look().scale().position;
    const bool up = logic_.method() == InputMethod::IncDec ? value > p : !(value < p);
    logic_.adjustStep(up, coarse_->isChecked());
    setCurrentLine(logic_.look().liveListLine());
    setNominal(logic_.nominalBoxText());
    apvBox_->setText(logic_.appliedBoxText());
    refresh();
}

void MulForm::refresh() {
    const ScaleView v = logic_.look().scale();
    auto* scale = static_cast<MulFormScaleFrame*>(scale_);
    // Positions on the scale are the left edges of the pictures less the screen's offset.
    pointer_->setVisible(v.pointerShown);
    pointer_->move(scale->x(v.pointerLeft - kScaleOffset) - pointer_->sizeHint().width() / 2, 0);
    leftUnc_->setVisible(v.barsShown);
    rightUnc_->setVisible(v.barsShown);
    if (v.barsShown) {
        leftUnc_->move(scale->x(v.leftBar - kScaleOffset) - 2, 6);
        rightUnc_->move(scale->x(v.rightBar - kScaleOffset) - 2, 6);
    }
    leftArrow_->setVisible(v.leftArrow);
    leftArrow_->move(0, 2);
    rightArrow_->setVisible(v.rightArrow);
    rightArrow_->move(scale->width() - rightArrow_->sizeHint().width(), 2);
    scrollGuard_ = true;
    adjust_->setValue(v.scroll);
    scrollGuard_ = false;
    if (logic_.hasReading() || logic_.method() == InputMethod::Dev ||
        logic_.method() == InputMethod::IncDec) {
        perSpecPanel_->setText(logic_.look().deviationText());
        const VerdictLook look = logic_.look().verdictLook();
        stateLab_->setText(look.caption);
        stateLab_->setStyleSheet(VerdictSheet(look.colour));
        stateLab_->show();
        // The bars flash while the result is a probable pass or fail.
        barsFlash_->follow(look.flash);
    }
}

void MulForm::ProcessTest() {
    if (leaving())
        return; // one press runs it once
    const InputMethod m = logic_.method();
    if ((m == InputMethod::Keyboard || m == InputMethod::Ieee) && manEnt_->text().trimmed().isEmpty()) {
        manEnt_->setPlaceholderText(QStringLiteral("<<Enter Reading>>"));
        manEnt_->setFocus();
        return;
    }
    const auto keep = keep_;
    QPointer<MulForm> self(this);
    logic_.requestStop(); // a running loop ends
    const QString question = logic_.look().outOfSpecText();
    if (!question.isEmpty()) {
        const int answer = host_.OutOfSpecPrompt(question);
        if (!self)
            return;
        if (answer == 3) {
            host_.ShowAbortDialog();
            return;
        }
        if (answer != 5 || host_.failMessageMode() == 1)
            return;
    }
    RunExtAdj();
}

void MulForm::keyPressEvent(QKeyEvent* event) {
    if (event->text() == QLatin1String("%")) {
        common::guard(u"MulForm manual command", [this] { logic_.calibrator().sendManualCommand(); });
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        logic_.method() != InputMethod::Keyboard) {
        ProcessTest();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace runval
