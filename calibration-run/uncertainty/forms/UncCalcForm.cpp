/*
 * Shows an uncertainty budget as a grid of labels, lets the user change the noise limit, and opens
 * or prints what belongs to it. ShowUncertaintyBudget drives the form: it calculates, fills the
 * grid and runs the window modally. A new noise limit goes through the recalculate_ callback to
 * the calculator, and a budget with a result comes back through fill. The form does no
 * calculating; it keeps the last budget for the breakdown and the detail boxes. Widgets must exist
 * before captions or figures are put on them.
 */
#include "calibration-run/uncertainty/forms/UncCalcForm.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/uncertainty/budget/BudgetTexts.h"
#include "common/gui/LinePrinting.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace runval {

using common::MsgIcon;
using uncertainty::Budget;
using uncertainty::BudgetRow;

namespace {

// Divisors are stored with the radical of the old symbol font ("Ö3"); shown as "√3".
QString shownDivisor(const QString& divisor) {
    // Only this copy changes; the budget keeps the stored character.
    QString t = divisor;
    return t.replace(QChar(0x00d6), QChar(0x221a));
}

QLabel* cell(QWidget* parent, const QString& name, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::StyledPanel);
    // Keeps a row without text from collapsing, so the grid holds its shape when a budget has few
    // rows.
    label->setMinimumHeight(18);
    return label;
}

} // namespace

// The context stores the addresses of both services, so they must outlive it and any form made
// from it. printTarget is not set here and keeps its default.
UncCalcContext uncCalcContext(const RunContext& run, common::DialogService& dialogs,
                              common::ProcessService& processes) {
    UncCalcContext c;
    c.dialogs = &dialogs;
    c.processes = &processes;
    c.folders = {run.Paths.CalibrationMethodsFolder, run.Paths.UncertaintyEvaluationsFolder};
    c.languageName = run.Paths.LanguageName;
    c.languageDatabasePath = run.Paths.LanguageDatabasePath;
    return c;
}

// The parameter has been moved from by the time documents_ is made, so its arguments come from
// context_. Both service pointers are dereferenced here and must not be null.
UncCalcForm::UncCalcForm(UncCalcContext context, std::function<void(const QString&)> recalculate,
                         QWidget* parent)
    : QDialog(parent), context_(std::move(context)), recalculate_(std::move(recalculate)),
      documents_(context_.folders, *context_.dialogs, *context_.processes, captions_) {
    setObjectName(QStringLiteral("UncCalcForm"));
    setWindowTitle(QStringLiteral("M3003 Uncertainty Calculation"));
    // Must come before InitLang, which finds the buttons and labels by their object names.
    build();
    InitLang();
}

UncCalcForm::~UncCalcForm() = default;

void UncCalcForm::build() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    buildHeadings(grid);
    // Each builder returns the next free grid row: headings take row 0, the fixed rows 1 to 4, the
    // template rows 5 to 19 and the totals 20 and 21.
    int r = buildFixedRows(grid, 1);
    r = buildTemplateRows(grid, r);
    buildTotals(grid, r);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(4, 2);
    grid->setColumnStretch(6, 2);
    layout->addLayout(grid);

    lineLab_ = new QLabel(this);
    lineLab_->setObjectName(QStringLiteral("UncertLineLab2"));
    // This label is more than display: the document buttons read the template name back from it.
    // The first text stays until a budget brings a name.
    procLab_ = new QLabel(QStringLiteral(" UNCERTAINTY "), this);
    procLab_->setObjectName(QStringLiteral("LProcLab"));
    auto* info = new QHBoxLayout();
    info->addWidget(lineLab_, 1);
    info->addWidget(procLab_);
    layout->addLayout(info);
    layout->addLayout(buildButtons());
}

void UncCalcForm::buildHeadings(QGridLayout* grid) {
    const QStringList heads{QStringLiteral("Source of Uncertainty"),
                            QString(),
                            QStringLiteral("Limit Value"),
                            QStringLiteral("Div."),
                            QStringLiteral("Probability Distribution"),
                            QStringLiteral("Ci"),
                            QStringLiteral("ui")};
    for (int c = 0; c < heads.size(); ++c) {
        auto* head = new QLabel(heads[c], this);
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        grid->addWidget(head, 0, c);
    }
}

int UncCalcForm::buildFixedRows(QGridLayout* grid, int r) {
    // The first column is the stem for the divisor and distribution names; the others are the full
    // names of the limit, ci and ui labels.
    const char* fixedNames[4][4] = {{"Import", "ImportLimitLab", "ImportCiLab", "ImportUiLab"},
                                    {"Cal", "CalLimitLab", "CalCiLab", "CalUiLab"},
                                    {"Res", "ResLimitLab", "ResCiLab", "ResUiLab"},
                                    {"Noise", "NoiseLimitLab", "NoiseCiLab", "NoiseUiLab"}};
    // The order must match budget.fixed, since fill pairs labels and figures by index. The first
    // three rows also share their index with budget.tips and with the elements of detailBox.
    for (int i = 0; i < 4; ++i, ++r) {
        RowLabels& row = fixed_[static_cast<size_t>(i)];
        row.source = cell(this, QStringLiteral("DefaultULab%1").arg(i));
        row.limit = cell(this, QString::fromLatin1(fixedNames[i][1]));
        row.div = cell(this, QStringLiteral("%1DivLab").arg(QString::fromLatin1(fixedNames[i][0])));
        row.prob = cell(this, QStringLiteral("%1ProbLab").arg(QString::fromLatin1(fixedNames[i][0])));
        row.ci = cell(this, QString::fromLatin1(fixedNames[i][2]), QStringLiteral("1.0"));
        row.ui = cell(this, QString::fromLatin1(fixedNames[i][3]));
        grid->addWidget(row.source, r, 0);
        if (i < 3) {
            auto* help = new QToolButton(this);
            help->setObjectName(QStringLiteral("HelpImage%1").arg(i));
            help->setText(QStringLiteral("?"));
            help->setAutoRaise(true);
            helpImages_[static_cast<size_t>(i)] = help;
            connect(help, &QToolButton::clicked, this, [this, i] { HelpImage_Click(i); });
            grid->addWidget(help, r, 1);
        }
        if (i == 3) {
            // The noise limit is chosen in the noise box, over its label.
            noise_ = new QComboBox(this);
            noise_->setObjectName(QStringLiteral("NoiseCombo"));
            noise_->setEditable(true);
            // Chosen from the budget's list of its own figures, read by the budget.
            common::gui::MarkTextBox(noise_);
            noise_->setInsertPolicy(QComboBox::NoInsert);
            // Enter in the edit line is caught by eventFilter, so a typed limit that is not in the
            // list recalculates too.
            noise_->lineEdit()->installEventFilter(this);
            connect(noise_, &QComboBox::activated, this, [this] { NoiseCombo_Click(); });
            // The label is hidden but still needed: fill writes a limit into each fixed row, this
            // one included.
            row.limit->hide();
            grid->addWidget(noise_, r, 2);
        } else {
            grid->addWidget(row.limit, r, 2);
        }
        grid->addWidget(row.div, r, 3);
        grid->addWidget(row.prob, r, 4);
        grid->addWidget(row.ci, r, 5);
        grid->addWidget(row.ui, r, 6);
    }
    return r;
}

int UncCalcForm::buildTemplateRows(QGridLayout* grid, int r) {
    for (int i = 0; i < 15; ++i, ++r) {
        RowLabels& row = rows_[static_cast<size_t>(i)];
        // Object names count from 1 and rows_ from 0, so SourceLab1 belongs to rows_[0].
        const int n = i + 1;
        row.source = cell(this, QStringLiteral("SourceLab%1").arg(n));
        row.source->installEventFilter(this);
        row.limit = cell(this, QStringLiteral("LimitLab%1").arg(n));
        row.div = cell(this, QStringLiteral("DivLab%1").arg(n));
        row.prob = cell(this, QStringLiteral("ProbLab%1").arg(n));
        row.ci = cell(this, QStringLiteral("CiLab%1").arg(n));
        row.ui = cell(this, QStringLiteral("UiLab%1").arg(n));
        // Spans the help button column as well, because template rows have no such button.
        grid->addWidget(row.source, r, 0, 1, 2);
        grid->addWidget(row.limit, r, 2);
        grid->addWidget(row.div, r, 3);
        grid->addWidget(row.prob, r, 4);
        grid->addWidget(row.ci, r, 5);
        grid->addWidget(row.ui, r, 6);
    }
    return r;
}

void UncCalcForm::buildTotals(QGridLayout* grid, int r) {
    auto* comHead = new QLabel(QStringLiteral("Combined Standard Uncertainty"), this);
    comHead->setObjectName(QStringLiteral("ComUncHead"));
    comUnc_ = cell(this, QStringLiteral("ComUncLab"));
    // A QLabel has no double click signal, so the click is picked up in eventFilter.
    comUnc_->installEventFilter(this);
    comUnc_->setToolTip(QStringLiteral("Double click for the breakdown"));
    grid->addWidget(comHead, r, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Normal"), this), r, 4);
    // The increment comes last in this row: the heading and "Normal" above use the same r, and the
    // expanded uncertainty starts on the next one.
    grid->addWidget(comUnc_, r++, 6);
    auto* expHead = new QLabel(QStringLiteral("Expanded Uncertainty"), this);
    expHead->setObjectName(QStringLiteral("ExpUncHead"));
    expUnc_ = cell(this, QStringLiteral("ExpUncLab"));
    QFont bold = expUnc_->font();
    bold.setBold(true);
    expUnc_->setFont(bold);
    grid->addWidget(expHead, r, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Normal (k=2)"), this), r, 4);
    grid->addWidget(expUnc_, r, 6);
}

QHBoxLayout* UncCalcForm::buildButtons() {
    auto* buttons = new QHBoxLayout();
    const auto button = [&](const char* name, const char* text, void (UncCalcForm::*slot)()) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are automatic defaults unless told otherwise, and Enter could
        // then press one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button("HelpBut", "&Help", &UncCalcForm::HelpBut_Click);
    errorBut_ = button("ErrorBut", "&Errors", &UncCalcForm::ErrorBut_Click);
    errorBut_->hide();
    button("ViewBut", "View &Manual", &UncCalcForm::ViewBut_Click);
    button("ViewSourceBut", "View E&valuation", &UncCalcForm::ViewSourceBut_Click);
    button("PrintBut", "&Print", &UncCalcForm::PrintBut_Click);
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseBut"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    return buttons;
}

void UncCalcForm::InitLang() {
    // For English captions_ stays an empty table, and the later text calls use the English
    // fallback they pass along.
    if (common::lang::isEnglish(context_.languageName))
        return;
    captions_ = common::lang::LanguageTable::load(context_.languageDatabasePath, context_.languageName,
                                                  QStringLiteral("RVScreen 35"));
    if (!captions_.loaded())
        return;
    setWindowTitle(captions_.text(QStringLiteral("Uncertainty Calculation"), windowTitle()));
    const std::pair<const char*, const char*> buttons[] = {
        {"ViewSourceBut", "View Evaluation"}, {"ViewBut", "View Manual"}, {"CloseBut", "Close"}};
    // The text already on the button is the fallback, so a caption missing from the table leaves
    // it unchanged. Buttons not listed here keep their built-in text.
    for (const auto& [name, key] : buttons)
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name)))
            b->setText(captions_.text(QString::fromLatin1(key), b->text()));
    const std::pair<const char*, const char*> labels[] = {{"ComUncHead", "Combined"},
                                                          {"ExpUncHead", "Expanded"}};
    for (const auto& [name, key] : labels)
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name)))
            l->setText(captions_.text(QString::fromLatin1(key), l->text()));
}

// Runs for the opening budget and again after a recalculation, so it has to overwrite or clear
// whatever the budget before it left in the grid.
void UncCalcForm::fill(const Budget& budget) {
    budget_ = budget;
    // An empty caption leaves the present title, which may be the translated one from InitLang.
    if (!budget.caption.isEmpty())
        setWindowTitle(budget.caption);
    const auto show = [](const RowLabels& labels, const BudgetRow& row) {
        labels.source->setText(row.source);
        labels.limit->setText(row.limit);
        labels.div->setText(shownDivisor(row.divisor));
        labels.prob->setText(row.distribution);
        labels.ci->setText(row.ci);
        labels.ui->setText(row.ui);
    };
    for (size_t i = 0; i < fixed_.size(); ++i)
        show(fixed_[i], budget.fixed[i]);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const RowLabels& labels = rows_[i];
        if (i < budget.rows.size()) {
            show(labels, budget.rows[i]);
            QFont f = labels.source->font();
            // Set anew on each fill, so a label that was shrunk for a source of 26 characters
            // returns to 9.75 points when a shorter one follows.
            f.setPointSizeF(budget.rows[i].source.size() > 25 ? 7 : 9.75);
            labels.source->setFont(f);
            QFont c = labels.ci->font();
            c.setPointSizeF(budget.rows[i].ci.size() > 5 ? 7 : 9.75);
            labels.ci->setFont(c);
            labels.source->setToolTip(QStringLiteral("Double click for the calibration method"));
        } else {
            // Rows beyond the end of the budget are blanked. Otherwise going from eight rows to
            // five would leave three old ones on show.
            show(labels, BudgetRow{});
            // Cleared separately, so the blank row shows nothing here whatever a default BudgetRow
            // holds.
            labels.ci->clear();
            labels.source->setToolTip({});
        }
    }
    for (size_t i = 0; i < helpImages_.size(); ++i)
        helpImages_[i]->setToolTip(budget.tips[i]);
    comUnc_->setText(budget.combinedText);
    expUnc_->setText(budget.expandedText);
    // The budget separates its lines with carriage returns, while a label breaks at line feeds.
    lineLab_->setText(QString(budget.lineText).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // The blank in front is only for looks; code that reads the name back trims it.
    if (!budget.templateName.isEmpty())
        procLab_->setText(QStringLiteral(" ") + budget.templateName);
    // The list is taken from the first budget only. Recalculated budgets change the chosen text
    // below but not the entries.
    if (!noiseFilled_ && noise_->count() == 0) {
        noise_->addItems(budget.noiseEntries);
        noiseFilled_ = true;
    }
    // Leaves the box alone when it already shows this limit, so the cursor stays put. Setting the
    // text does not emit activated, so filling cannot start another recalculation.
    if (noise_->currentText() != budget.fixed[3].limit)
        noise_->setEditText(budget.fixed[3].limit);
    errorList_ = budget.errors;
    errorBut_->setVisible(!budget.errors.isEmpty());
}

void UncCalcForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Centred across the screen and 500 twips below the middle. The lower bound keeps the
        // title bar of a tall window from going above the usable area.
        move(area.center().x() - width() / 2,
             std::max(area.top(), area.center().y() - height() / 2 + 500 / common::kTwipsPerPixel));
    }
}

bool UncCalcForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == comUnc_) {
            ComUncLab_DblClick();
            return true;
        }
        for (size_t i = 0; i < rows_.size(); ++i)
            if (watched == rows_[i].source) {
                // OpenCalibrationMethod counts rows from 1.
                OpenCalibrationMethod(static_cast<int>(i) + 1);
                return true;
            }
    }
    if (event->type() == QEvent::KeyPress && watched == noise_->lineEdit()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            NoiseCombo_Click();
            // Reports the key as handled, so neither the noise box nor the dialog acts on the same
            // Enter and the budget is calculated once.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void UncCalcForm::NoiseCombo_Click() {
    // The form may be made without a callback; the noise box then changes nothing else.
    if (recalculate_)
        recalculate_(noise_->currentText());
}

void UncCalcForm::PrintBut_Click() {
    const QString title =
        captions_.text(QStringLiteral("PrintMsgTitle"), QStringLiteral("Print Uncertainty Calculation"));
    if (!context_.dialogs->askYesNo(
            title, captions_.text(QStringLiteral("PrintMsg"), QStringLiteral("Print calculation?"))))
        return;
    if (QString problem; !common::gui::printWindow(context_.printTarget, windowTitle(), *this, &problem))
        context_.dialogs->show(title, problem, MsgIcon::Exclamation);
}

void UncCalcForm::ComUncLab_DblClick() {
    // Made from the budget of the last fill, so after a noise change it breaks down the new
    // figures.
    const auto box = uncertainty::breakdownBox(budget_, captions_);
    if (context_.dialogs->show(box.box.title, box.box.text, MsgIcon::Information,
                               common::MsgButtons::YesNo) != common::MsgAnswer::Yes)
        return;
    std::vector<common::traceability::ReportLine> lines{{box.heading, 14, false},
                                                        {QString(36, QLatin1Char('=')), 14, false}};
    // The breakdown is one text with carriage returns: "a\rb" prints as two lines under the
    // heading and its rule of 36 signs.
    for (const QString& line : box.breakdown.split(QLatin1Char('\r')))
        lines.push_back({line, 14, false});
    if (QString problem; !common::gui::printLines(context_.printTarget, box.heading, lines, &problem))
        context_.dialogs->show(box.box.title, problem, MsgIcon::Exclamation);
}

void UncCalcForm::ErrorBut_Click() {
    // The shortened list replaces the kept one, so the next click starts from it. The next fill
    // puts the budget's own list back.
    errorList_ = uncertainty::trimErrorList(errorList_);
    const auto box = uncertainty::errorsBox(errorList_);
    context_.dialogs->show(box.title, box.text, MsgIcon::Exclamation);
}

void UncCalcForm::HelpImage_Click(int element) {
    // `element` is used as an index unchecked. The help buttons pass 0 to 2, and a further button
    // would need its own tip.
    const auto box = uncertainty::detailBox(element, budget_.tips[static_cast<size_t>(element)], captions_);
    context_.dialogs->show(box.title, box.text, MsgIcon::Information);
}

void UncCalcForm::HelpBut_Click() {
    const auto box = uncertainty::commandReference(captions_);
    context_.dialogs->show(box.title, box.text, MsgIcon::Information);
}

void UncCalcForm::ViewBut_Click() {
    documents_.ViewProcedureManual();
}

void UncCalcForm::ViewSourceBut_Click() {
    documents_.ViewEvaluation(procLab_->text().trimmed());
}

void UncCalcForm::OpenCalibrationMethod(int row) {
    // Guards the index below, which is row - 1.
    if (row < 1 || row > static_cast<int>(rows_.size()))
        return;
    documents_.OpenCalibrationMethod(procLab_->text().trimmed(),
                                     rows_[static_cast<size_t>(row - 1)].source->text());
}

Budget ShowUncertaintyBudget(uncertainty::UncertaintyCalculator& calculator,
                             const common::repositories::TestInformation& test, double nominal,
                             const QString& noise, const UncCalcContext& context,
                             const std::function<void(const Budget&)>& onResult, QWidget* parent) {
    // Null while there is no filled window to update. It is declared before the form, as is
    // `hand`, because the callback refers to both for as long as the form lives.
    UncCalcForm* open = nullptr;
    const auto hand = [&](const Budget& b) {
        if (onResult)
            onResult(b);
    };
    UncCalcForm form(
        context,
        [&](const QString& newNoise) {
            const Budget nested = calculator.CalcTestUncertainty(test, nominal, newNoise);
            // A recalculation without a result leaves the earlier figures on show, but the caller
            // still receives that budget.
            if (nested.hasResult && open)
                open->fill(nested);
            hand(nested);
        },
        parent);
    const Budget opening = calculator.CalcTestUncertainty(test, nominal, noise);
    // Without a result no window appears; the budget is still handed over and returned.
    if (opening.hasResult) {
        open = &form;
        form.fill(opening);
        form.exec();
        open = nullptr;
    }
    // Comes after the window has closed, so onResult gets the budgets of any recalculation before
    // this one. The return value is the opening budget too.
    hand(opening);
    return opening;
}

} // namespace runval
