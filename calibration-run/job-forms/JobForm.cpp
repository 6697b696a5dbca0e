#include "calibration-run/job-forms/JobForm.h"

#include "calibration-run/context/RunContext.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/Twips.h"
#include "common/lang/LanguageTable.h"
#include "common/repositories/StockRepository.h"
#include "common/services/DialogService.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace runval {

namespace {

QLabel* jobLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QPushButton* jobButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLineEdit* jobEdit(QWidget* parent, const QString& name, int maxLength, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    return e;
}

QComboBox* jobCombo(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

} // namespace

JobForm::JobForm(RunContext& run, common::DialogService& dialogs, common::ProcessService* processes,
                 JobFormHooks& hooks, QWidget* parent)
    : QWidget(parent), run_(run), dialogs_(dialogs), hooks_(hooks), sheet_(run, dialogs, processes),
      repair_(run, dialogs) {
    setObjectName(QStringLiteral("JobForm"));
    setWindowTitle(QStringLiteral("Job Information"));
    setWindowFlag(Qt::Window);
    build();
    InitLang();
    sheet_.load();
    filling_ = true;
    for (int n = 1; n <= kJobPartsLines; ++n) {
        description_[static_cast<size_t>(n)]->addItem(QString());
        description_[static_cast<size_t>(n)]->addItems(sheet_.partsList());
    }
    for (int k = 0; k < 2; ++k) {
        jobComments_[static_cast<size_t>(k)]->addItems(sheet_.jobCommentItems(k));
        commentLines_[static_cast<size_t>(k)]->addItems({QString(), QString(100, QLatin1Char('-'))});
        commentLines_[static_cast<size_t>(k)]->addItems(sheet_.jobCommentItems(k));
        commentLines_[static_cast<size_t>(k)]->setEditText(QString());
    }
    filling_ = false;
    const int width = 9400 / common::kTwipsPerPixel, height = 6100 / common::kTwipsPerPixel;
    resize(std::max(width, sizeHint().width()), std::max(height, sizeHint().height()));
}

JobForm::~JobForm() = default;

void JobForm::build() {
    auto* column = new QVBoxLayout(this);
    auto* instruction =
        jobLabel(this, QStringLiteral("Instruction"),
                 QStringLiteral("Enter any required job information below. To edit the contents of the "
                                "'drop down' lists click on the button marked '...'"));
    instruction->setWordWrap(true);
    column->addWidget(instruction);

    // ---- run mode: the tabs and the column of totals ----
    servPanel_ = new QFrame(this);
    servPanel_->setObjectName(QStringLiteral("ServPanel"));
    auto* serv = new QHBoxLayout(servPanel_);
    serv->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(servPanel_);
    tabs_->setObjectName(QStringLiteral("ServiceTab"));
    serv->addWidget(tabs_, 1);
    const QString sign(currencySign());
    const auto linesPanel = [&](const QString& name, int first, int last) {
        auto* panel = new QWidget(tabs_);
        panel->setObjectName(name);
        auto* grid = new QGridLayout(panel);
        grid->setVerticalSpacing(2);
        grid->addWidget(jobLabel(panel, name + QStringLiteral("QtyLab"), QStringLiteral("Qty")), 0, 1);
        grid->addWidget(
            jobLabel(panel, name + QStringLiteral("DescLab"),
                     first == 1 ? QStringLiteral("Part Description") : QStringLiteral("Service Description")),
            0, 2);
        grid->addWidget(jobLabel(panel, name + QStringLiteral("CostLab"), QStringLiteral("Cost Each")), 0, 3,
                        1, 2);
        for (int n = first; n <= last; ++n) {
            const int row = n - first + 1;
            QString caption = n <= kJobPartsLines        ? QStringLiteral("Part %1").arg(n)
                              : n == kJobCalibrationLine ? QStringLiteral("Calibration")
                              : n == kJobRepairLine      ? QStringLiteral("Repair")
                                                         : QStringLiteral("Additional Services");
            grid->addWidget(jobLabel(panel, QStringLiteral("LineLab_%1").arg(n), caption), row, 0);
            auto* quantity = jobCombo(panel, QStringLiteral("QuanCombo_%1").arg(n));
            for (int q = 0; q <= 10; ++q)
                quantity->addItem(QString::number(q));
            quantity->setEditText(QString());
            quantity->setMinimumContentsLength(3);
            auto* description = jobCombo(panel, QStringLiteral("PartsCombo_%1").arg(n));
            description->lineEdit()->setMaxLength(kJobDescriptionLength);
            description->setMinimumContentsLength(22);
            auto* price = jobEdit(panel, QStringLiteral("PriceText_%1").arg(n), kJobPriceLength);
            price->setMaximumWidth(80);
            // PriceLab_0..9 for the parts lines, _10.._12 for the totals.
            auto* priceSign = jobLabel(panel,
                                       n <= kJobPartsLines ? QStringLiteral("PriceLab_%1").arg(n - 1)
                                                           : QStringLiteral("ServicePriceLab_%1").arg(n),
                                       sign);
            auto* add = jobButton(panel, QStringLiteral("AddBut_%1").arg(n), QStringLiteral("+"));
            add->setToolTip(QStringLiteral("Add from the stock catalogue"));
            auto* clear = jobButton(panel, QStringLiteral("DelBut_%1").arg(n), QStringLiteral("x"));
            clear->setToolTip(QStringLiteral("Clear this line"));
            for (auto* b : {add, clear})
                b->setFixedWidth(b->sizeHint().height());
            grid->addWidget(quantity, row, 1);
            grid->addWidget(description, row, 2);
            grid->addWidget(priceSign, row, 3);
            grid->addWidget(price, row, 4);
            grid->addWidget(add, row, 5);
            grid->addWidget(clear, row, 6);
            quantity_[static_cast<size_t>(n)] = quantity;
            description_[static_cast<size_t>(n)] = description;
            price_[static_cast<size_t>(n)] = price;
            add_[static_cast<size_t>(n)] = add;
            clear_[static_cast<size_t>(n)] = clear;
            connect(quantity, &QComboBox::currentTextChanged, this, [this, n](const QString& text) {
                if (filling_)
                    return;
                const bool changed = sheet_.setQuantity(n, text.trimmed());
                showLine(n);
                if (changed)
                    showTotals();
            });
            connect(description, &QComboBox::currentTextChanged, this, [this, n](const QString& text) {
                if (filling_)
                    return;
                sheet_.setDescription(n, text);
                showLine(n);
                showTotals();
            });
            connect(price, &QLineEdit::editingFinished, this, [this, n, price] {
                if (filling_ || price->text() == sheet_.line(n).price)
                    return;
                sheet_.setPrice(n, price->text().trimmed());
                showLine(n);
                showTotals();
            });
            connect(add, &QPushButton::clicked, this, [this, n] { addLine(n); });
            connect(clear, &QPushButton::clicked, this, [this, n] { clearLine(n); });
        }
        grid->setRowStretch(last - first + 2, 1);
        grid->setColumnStretch(2, 1);
        return panel;
    };
    tabs_->addTab(linesPanel(QStringLiteral("ServicePanel"), kJobCalibrationLine, kJobLines),
                  QStringLiteral("Services"));
    tabs_->addTab(linesPanel(QStringLiteral("PartsPanel"), 1, kJobPartsLines), QStringLiteral("Parts Used"));
    auto* reportPanel = new QWidget(tabs_);
    reportPanel->setObjectName(QStringLiteral("ReportPanel"));
    auto* reportLayout = new QVBoxLayout(reportPanel);
    report_ = new QPlainTextEdit(reportPanel);
    report_->setObjectName(QStringLiteral("ReportMemo"));
    report_->setTabChangesFocus(true);
    reportLayout->addWidget(report_);
    tabs_->addTab(reportPanel, QStringLiteral("Engineers Report"));
    auto* jobComPanel = new QWidget(tabs_);
    jobComPanel->setObjectName(QStringLiteral("JobComPanel"));
    auto* jobComLayout = new QGridLayout(jobComPanel);
    for (int k = 0; k < 2; ++k) {
        auto* line = jobCombo(jobComPanel, QStringLiteral("JobCombo_%1").arg(k));
        line->lineEdit()->setMaxLength(kJobCommentLength);
        jobComments_[static_cast<size_t>(k)] = line;
        auto* edit = jobButton(jobComPanel, QStringLiteral("JobCommBut_%1").arg(k), QStringLiteral("..."));
        edit->setFixedWidth(edit->sizeHint().height() * 2);
        connect(edit, &QPushButton::clicked, this,
                [this, k] { sheet_.openListFile(QStringLiteral("Job Comment Line %1").arg(k + 1)); });
        jobComLayout->addWidget(line, k, 0);
        jobComLayout->addWidget(edit, k, 1);
    }
    jobComLayout->setRowStretch(2, 1);
    jobComLayout->setColumnStretch(0, 1);
    tabs_->addTab(jobComPanel, QStringLiteral("Job Comments"));
    auto* quotePanel = new QWidget(tabs_);
    quotePanel->setObjectName(QStringLiteral("QuotePanel"));
    auto* quoteLayout = new QVBoxLayout(quotePanel);
    auto* quote = jobButton(quotePanel, QStringLiteral("QuoteBut"), QStringLiteral("View / Edit Quote"));
    connect(quote, &QPushButton::clicked, this, [this] {
        pullTexts();
        sheet_.save();
        sheet_.openQuote();
    });
    quoteLayout->addWidget(quote, 0, Qt::AlignCenter);
    tabs_->addTab(quotePanel, QStringLiteral("Quote"));

    auto* totals = new QGridLayout;
    serv->addLayout(totals);
    const auto totalRow = [&](int row, const QString& caption, QLineEdit* edit, const QString& signName) {
        totals->addWidget(jobLabel(servPanel_, edit->objectName() + QStringLiteral("Lab"), caption), row * 2,
                          0, 1, 2);
        if (!signName.isEmpty())
            totals->addWidget(jobLabel(servPanel_, signName, sign), row * 2 + 1, 0);
        totals->addWidget(edit, row * 2 + 1, 1);
    };
    partsCost_ = jobEdit(servPanel_, QStringLiteral("TotalCostText"), 10, true);
    repairCost_ = jobEdit(servPanel_, QStringLiteral("LabCost"), 10, true);
    calCost_ = jobEdit(servPanel_, QStringLiteral("CalCost"), 10, true);
    repairTime_ = jobEdit(servPanel_, QStringLiteral("HourText"), kJobTimeLength);
    testTime_ = jobEdit(servPanel_, QStringLiteral("Text1"), kJobTimeLength);
    engineer_ = jobCombo(servPanel_, QStringLiteral("RepairCombo"));
    engineer_->lineEdit()->setMaxLength(20);
    totalRow(0, QStringLiteral("Total Parts Cost"), partsCost_, QStringLiteral("PriceLab_10"));
    totalRow(1, QStringLiteral("Repair Cost"), repairCost_, QStringLiteral("PriceLab_11"));
    totalRow(2, QStringLiteral("Calibration Cost"), calCost_, QStringLiteral("PriceLab_12"));
    totalRow(3, QStringLiteral("Repair Time (Hours)"), repairTime_, QString());
    totalRow(4, QStringLiteral("Cal. / Test Time"), testTime_, QString());
    totals->addWidget(jobLabel(servPanel_, QStringLiteral("EngineerLab"), QStringLiteral("Engineer")), 10, 0,
                      1, 2);
    totals->addWidget(engineer_, 11, 0, 1, 2);
    auto* partsList =
        jobButton(servPanel_, QStringLiteral("PartDescBut"), QStringLiteral("Edit &Parts List"));
    connect(partsList, &QPushButton::clicked, this, [this] { sheet_.openListFile(QStringLiteral("Parts")); });
    totals->addWidget(partsList, 12, 0, 1, 2);
    totals->setRowStretch(13, 1);
    column->addWidget(servPanel_, 1);

    // ---- comments-only mode ----
    commFrame_ = new QGroupBox(QStringLiteral("Job Comments"), this);
    commFrame_->setObjectName(QStringLiteral("CommFrame"));
    auto* comm = new QGridLayout(commFrame_);
    for (int k = 0; k < 2; ++k) {
        auto* line = jobCombo(commFrame_, QStringLiteral("JobComBox%1").arg(k + 1));
        line->lineEdit()->setMaxLength(kJobCommentLength);
        commentLines_[static_cast<size_t>(k)] = line;
        connect(line, &QComboBox::currentTextChanged, this, [this, k](const QString& text) {
            if (!filling_)
                sheet_.setCommentLine(k, text);
        });
        auto* edit = jobButton(commFrame_, QStringLiteral("JobLineBut_%1").arg(k), QStringLiteral("..."));
        edit->setFixedWidth(edit->sizeHint().height() * 2);
        connect(edit, &QPushButton::clicked, this,
                [this, k] { sheet_.openListFile(QStringLiteral("Job Comment Line %1").arg(k + 1)); });
        comm->addWidget(line, k, 0);
        comm->addWidget(edit, k, 1);
    }
    comm->setColumnStretch(0, 1);
    column->addWidget(commFrame_);

    // ---- repair mode ----
    repairPanel_ = new QFrame(this);
    repairPanel_->setObjectName(QStringLiteral("RepairPanel"));
    auto* repair = new QGridLayout(repairPanel_);
    descLab_ = jobLabel(repairPanel_, QStringLiteral("DescLab"), QString());
    modLab_ = jobLabel(repairPanel_, QStringLiteral("ModLab"), QString());
    serLab_ = jobLabel(repairPanel_, QStringLiteral("SerLab"), QString());
    jobLab_ = jobLabel(repairPanel_, QStringLiteral("JobLab"), QString());
    statusLab_ = jobLabel(repairPanel_, QStringLiteral("StatusLab"), QStringLiteral("Status     :"));
    int row = 0;
    for (QLabel* l : {descLab_, modLab_, serLab_, jobLab_, statusLab_})
        repair->addWidget(l, row++, 0, 1, 2);
    repair->addWidget(new QLabel(QStringLiteral("Engineer :"), repairPanel_), row, 0);
    engText_ = jobEdit(repairPanel_, QStringLiteral("EngText"), 20);
    repair->addWidget(engText_, row++, 1);
    const auto pairBox = [&](const QString& title, const QString& first, const QString& second,
                             std::array<QLineEdit*, 2>& edits) {
        auto* box = new QGroupBox(title, repairPanel_);
        auto* layout = new QVBoxLayout(box);
        edits[0] = jobEdit(box, first, kJobCommentLength);
        edits[1] = jobEdit(box, second, kJobCommentLength);
        layout->addWidget(edits[0]);
        layout->addWidget(edits[1]);
        repair->addWidget(box, row++, 0, 1, 2);
    };
    pairBox(QStringLiteral("Customer Comments"), QStringLiteral("CustText1"), QStringLiteral("CustText2"),
            custText_);
    pairBox(QStringLiteral("Job Comments"), QStringLiteral("RepJobCom1"), QStringLiteral("RepJobCom2"),
            repJobCom_);
    auto* partsBox = new QGroupBox(QStringLiteral("Parts Used"), repairPanel_);
    auto* partsLayout = new QGridLayout(partsBox);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    partsList_ = new QListWidget(partsBox);
    partsList_->setObjectName(QStringLiteral("PartsList"));
    partsList_->setFont(fixed);
    editPartLab_ = jobLabel(partsBox, QStringLiteral("EditPartLab"), QString());
    partCombo_ = jobCombo(partsBox, QStringLiteral("PartCombo"));
    partCombo_->setFont(fixed);
    auto* partListBut = jobButton(partsBox, QStringLiteral("PartListBut"), QStringLiteral("..."));
    partListBut->setFixedWidth(partListBut->sizeHint().height() * 2);
    connect(partListBut, &QPushButton::clicked, this, [this] { sheet_.openPartsCodeList(); });
    partsLayout->addWidget(partsList_, 0, 0, 1, 2);
    partsLayout->addWidget(editPartLab_, 1, 0, 1, 2);
    partsLayout->addWidget(partCombo_, 2, 0);
    partsLayout->addWidget(partListBut, 2, 1);
    repair->addWidget(partsBox, 0, 2, row, 1);
    repair->setColumnStretch(2, 1);
    connect(partsList_, &QListWidget::currentRowChanged, this, [this](int r) {
        if (filling_ || r < 0)
            return;
        repair_.selectLine(r + 1);
        editPartLab_->setText(repair_.editCaption());
        const QSignalBlocker b(partCombo_);
        partCombo_->setEditText(repair_.editText());
    });
    connect(partCombo_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (filling_)
            return;
        repair_.editPart(text);
        if (auto* item = partsList_->item(repair_.selected() - 1))
            item->setText(repair_.lines()[static_cast<size_t>(repair_.selected() - 1)]);
    });
    column->addWidget(repairPanel_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    back_ = jobButton(this, QStringLiteral("PrevBut"), QStringLiteral("<< &Back"));
    next_ = jobButton(this, QStringLiteral("ContBut"), QStringLiteral("&Next >>"));
    next_->setDefault(true);
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    column->addLayout(buttons);
    connect(next_, &QPushButton::clicked, this, [this] { next(); });
    connect(back_, &QPushButton::clicked, this, [this] { back(); });
    servPanel_->hide();
    commFrame_->hide();
    repairPanel_->hide();
}

void JobForm::InitLang() {
    const ProgramPaths& p = run_.Paths;
    if (common::lang::isEnglish(p.LanguageName))
        return;
    const auto table = common::lang::LanguageTable::load(p.LanguageDatabasePath, p.LanguageName,
                                                         QStringLiteral("RVScreen 11"));
    if (!table.loaded())
        return;
    std::vector<common::gui::CaptionBinding> bindings{
        {QStringLiteral("Job Information"), QString()},
        {QStringLiteral("Next"), QStringLiteral("ContBut")},
        {QStringLiteral("back"), QStringLiteral("PrevBut")},
        {QStringLiteral("Job Comments"), QStringLiteral("CommFrame")},
        {QStringLiteral("Instruction"), QStringLiteral("Instruction")},
        {QStringLiteral("Total Parts Cost"), QStringLiteral("TotalCostTextLab")},
        {QStringLiteral("Repair Cost"), QStringLiteral("LabCostLab")},
        {QStringLiteral("Calibration Cost"), QStringLiteral("CalCostLab")},
        {QStringLiteral("Repair Time"), QStringLiteral("HourTextLab")},
        {QStringLiteral("Cal Time"), QStringLiteral("Text1Lab")},
        {QStringLiteral("Engineer"), QStringLiteral("EngineerLab")},
        {QStringLiteral("Calibration"), QStringLiteral("LineLab_11")},
        {QStringLiteral("Repair"), QStringLiteral("LineLab_12")}};
    for (int n = 13; n <= kJobLines; ++n)
        bindings.push_back({QStringLiteral("Additional Services"), QStringLiteral("LineLab_%1").arg(n)});
    common::gui::applyCaptions(this, table, bindings);
    const QStringList tabKeys{QStringLiteral("Services"), QStringLiteral("Parts Used"),
                              QStringLiteral("Engineers Report"), QStringLiteral("Job Comments"),
                              QStringLiteral("Quote")};
    for (int t = 0; t < tabKeys.size(); ++t)
        tabs_->setTabText(t, table.text(tabKeys[t], tabs_->tabText(t)));
    const QString part = table.text(QStringLiteral("Part"), QStringLiteral("Part"));
    for (int n = 1; n <= kJobPartsLines; ++n)
        if (auto* l = findChild<QLabel*>(QStringLiteral("LineLab_%1").arg(n)))
            l->setText(part + QLatin1Char(' ') + QString::number(n));
}

void JobForm::showAtEndOfRun(const QString& nextCaption) {
    present(next_->text().contains(nextCaption, Qt::CaseInsensitive) ? next_->text() : nextCaption, true);
}

void JobForm::showFromMenu() {
    present(QStringLiteral("&OK"), false);
}

void JobForm::present(const QString& nextCaption, bool backVisible) {
    repairMode_ = false;
    next_->setText(nextCaption);
    back_->setText(QStringLiteral("<< &Back"));
    back_->setVisible(backVisible);
    activate();
    show();
    raise();
}

bool JobForm::showRepair() {
    repairMode_ = true;
    next_->setText(QStringLiteral("&OK"));
    back_->setText(QStringLiteral("&Cancel"));
    back_->setVisible(true);
    if (!repair_.load())
        return false;
    servPanel_->hide();
    commFrame_->hide();
    repairPanel_->show();
    fillRepair();
    show();
    raise();
    return true;
}

void JobForm::activate() {
    repairPanel_->hide();
    sheet_.activate();
    const bool run = sheet_.mode() == JobSheet::Mode::Run;
    servPanel_->setVisible(run);
    commFrame_->setVisible(!run);
    tabs_->setCurrentIndex(0);
    const bool stock = sheet_.stockMode();
    for (int n = 1; n <= kJobLines; ++n) {
        add_[static_cast<size_t>(n)]->setVisible(stock);
        clear_[static_cast<size_t>(n)]->setVisible(stock);
        description_[static_cast<size_t>(n)]->setEnabled(!stock);
        price_[static_cast<size_t>(n)]->setReadOnly(stock);
    }
    refresh();
    (run ? static_cast<QWidget*>(tabs_) : commentLines_[0])->setFocus();
}

void JobForm::refresh() {
    filling_ = true;
    for (int n = 1; n <= kJobLines; ++n)
        showLine(n);
    showTotals();
    repairTime_->setText(sheet_.repairTime);
    testTime_->setText(sheet_.testTime);
    engineer_->setEditText(sheet_.engineer);
    for (int k = 0; k < 2; ++k) {
        jobComments_[static_cast<size_t>(k)]->setEditText(sheet_.jobComments[static_cast<size_t>(k)]);
        commentLines_[static_cast<size_t>(k)]->setEditText(sheet_.commentLines()[static_cast<size_t>(k)]);
    }
    if (report_->toPlainText() != sheet_.report)
        report_->setPlainText(sheet_.report);
    filling_ = false;
}

void JobForm::showTotals() {
    const bool was = filling_;
    filling_ = true;
    partsCost_->setText(sheet_.partsCost());
    repairCost_->setText(sheet_.repairCost());
    calCost_->setText(sheet_.calCost());
    filling_ = was;
}

void JobForm::showLine(int n) {
    const bool was = filling_;
    filling_ = true;
    const JobLine& l = sheet_.line(n);
    quantity_[static_cast<size_t>(n)]->setEditText(l.quantity);
    description_[static_cast<size_t>(n)]->setEditText(l.description);
    price_[static_cast<size_t>(n)]->setText(l.price);
    filling_ = was;
}

void JobForm::fillRepair() {
    filling_ = true;
    descLab_->setText(repair_.descLabel);
    modLab_->setText(repair_.modelLabel);
    serLab_->setText(repair_.serialLabel);
    jobLab_->setText(repair_.jobLabel);
    statusLab_->setText(repair_.statusLabel);
    engText_->setText(repair_.engineer);
    for (int k = 0; k < 2; ++k) {
        custText_[static_cast<size_t>(k)]->setText(repair_.customerComments[static_cast<size_t>(k)]);
        repJobCom_[static_cast<size_t>(k)]->setText(repair_.jobComments[static_cast<size_t>(k)]);
    }
    partCombo_->clear();
    partCombo_->addItems(repair_.partItems());
    partsList_->clear();
    for (const QString& line : repair_.lines())
        partsList_->addItem(line);
    filling_ = false;
    partsList_->setCurrentRow(0);
    editPartLab_->setText(repair_.editCaption());
    partCombo_->setEditText(repair_.editText());
    engText_->setFocus();
}

void JobForm::pullTexts() {
    // Prices typed but not yet left.
    for (int n = 1; n <= kJobLines; ++n) {
        const QString typed = price_[static_cast<size_t>(n)]->text();
        if (typed != sheet_.line(n).price && !sheet_.setPrice(n, typed.trimmed()))
            showLine(n);
    }
    sheet_.repairTime = repairTime_->text();
    sheet_.testTime = testTime_->text();
    sheet_.engineer = engineer_->currentText();
    for (int k = 0; k < 2; ++k)
        sheet_.jobComments[static_cast<size_t>(k)] = jobComments_[static_cast<size_t>(k)]->currentText();
    sheet_.report = report_->toPlainText();
}

void JobForm::next() {
    if (repairMode_) {
        repair_.engineer = engText_->text();
        for (int k = 0; k < 2; ++k) {
            repair_.customerComments[static_cast<size_t>(k)] = custText_[static_cast<size_t>(k)]->text();
            repair_.jobComments[static_cast<size_t>(k)] = repJobCom_[static_cast<size_t>(k)]->text();
        }
        repair_.save();
        hide();
        hooks_.jobSheetClosed();
        return;
    }
    if (sheet_.mode() == JobSheet::Mode::Run) {
        pullTexts();
        sheet_.save();
        if (tabs_->currentIndex() < tabs_->count() - 1) {
            tabs_->setCurrentIndex(tabs_->currentIndex() + 1);
            return;
        }
    }
    hide();
    hooks_.jobSheetClosed();
    if (next_->text() != QLatin1String("&OK"))
        hooks_.jobSheetNext();
}

void JobForm::back() {
    if (repairMode_) {
        hide();
        hooks_.jobSheetClosed();
        return;
    }
    if (sheet_.mode() == JobSheet::Mode::Run) {
        pullTexts();
        sheet_.save();
        if (tabs_->currentIndex() > 0) {
            tabs_->setCurrentIndex(tabs_->currentIndex() - 1);
            return;
        }
    }
    hide();
    hooks_.jobSheetClosed();
    hooks_.jobSheetBack();
}

void JobForm::addLine(int n) {
    common::repositories::StockRepository stock(*run_.Databases, run_.Paths.StockDbPath);
    if (const auto there = stock.check(); !there) {
        if (there.error().fileMissing())
            showStockCatalogueMissing(dialogs_, run_.Paths.StockDbPath);
        else
            dialogs_.show(QStringLiteral("Error Detected"), there.error().message,
                          common::MsgIcon::Exclamation);
        return;
    }
    StockPicker picker(stock, dialogs_);
    if (!picker.open())
        return;
    StockForm form(picker, this);
    form.InitLang(run_.Paths.LanguageDatabasePath, run_.Paths.LanguageName);
    form.chooseType(static_cast<int>(JobSheet::stockTypeFor(n)) - 1);
    if (runStockDialog_)
        runStockDialog_(form);
    else
        form.exec();
    if (const auto* item = picker.picked()) {
        pullTexts();
        sheet_.addFromStock(n, *item, picker.basis());
        refresh();
    }
}

void JobForm::clearLine(int n) {
    pullTexts();
    if (sheet_.clearLine(n))
        refresh();
}

} // namespace runval
