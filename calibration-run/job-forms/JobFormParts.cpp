/*
 * Creates the widgets of the job sheet in three layouts: the run panel with its tabs and totals,
 * the small comments box and the repair panel. The three public builders make an outer frame under
 * the caller's parent, fill it with the helpers of the unnamed namespace and return a plain struct
 * of pointers to the controls. No job data is read or written here, and beyond the number check on
 * the quantity and price boxes no behaviour is connected. Qt's parent-child tree owns the widgets,
 * so a returned struct is usable only as long as its frame lives.
 */
#include "calibration-run/job-forms/JobFormParts.h"

#include "calibration-run/job/JobLines.h"
#include "common/gui/NumberBoxes.h"
#include "common/text/NumberReading.h"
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

// A box of the sheet; `maxLength` 0 for one that holds whatever is typed.
QLineEdit* jobPartsEdit(QWidget* parent, const QString& name, int maxLength, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // QLineEdit takes a maximum length of 0 literally and would then accept no characters at all,
    // so 0 skips the call and leaves Qt's default of 32767.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    return e;
}

// An editable drop-down box. Being editable gives it a line edit, which callers rely on when they
// call lineEdit()->setMaxLength without a null check; NoInsert keeps a text typed and confirmed
// with Enter from being added to the list of choices.
QComboBox* jobPartsCombo(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// A "..." button beside a list line, twice as wide as it is high.
QPushButton* jobListButton(QWidget* parent, const QString& name) {
    auto* b = jobButton(parent, name, QStringLiteral("..."));
    // The width comes from the height hint of the current style and font, so the button keeps its
    // proportions when either differs.
    b->setFixedWidth(b->sizeHint().height() * 2);
    return b;
}

QString jobLineCaption(int n) {
    return n <= kJobPartsLines        ? QStringLiteral("Part %1").arg(n)
           : n == kJobCalibrationLine ? QStringLiteral("Calibration")
           : n == kJobRepairLine      ? QStringLiteral("Repair")
                                      : QStringLiteral("Additional Services");
}

// One row of a lines tab: caption, quantity, description, currency sign, price, add, clear.
void addJobLineRow(JobServiceControls& c, QWidget* panel, QGridLayout* grid, int n, int row,
                   const QString& sign) {
    // The line number n goes into the object names, while row is only the place in this tab's
    // grid; the two differ on the services tab, whose first line does not have number 1.
    grid->addWidget(jobLabel(panel, QStringLiteral("LineLab_%1").arg(n), jobLineCaption(n)), row, 0);
    auto* quantity = jobPartsCombo(panel, QStringLiteral("QuanCombo_%1").arg(n));
    // Offers 0 to 10 as ready choices; the box is editable, so other quantities can be typed.
    for (int q = 0; q <= 10; ++q)
        quantity->addItem(QString::number(q));
    // Adding the first item to an empty combo box selects it, which would show "0" on a line
    // nobody has filled in. This blanks the text but leaves the current index at 0, so the
    // quantity has to be read from the text and not from the index.
    quantity->setEditText(QString());
    quantity->setMinimumContentsLength(3);
    auto* description = jobPartsCombo(panel, QStringLiteral("PartsCombo_%1").arg(n));
    description->lineEdit()->setMaxLength(kJobDescriptionLength);
    description->setMinimumContentsLength(22);
    // The price holds whatever is typed: a number is stored in its one form, a text that is no
    // number of the locale refused naming it, never cut to the field's width.
    auto* price = jobPartsEdit(panel, QStringLiteral("PriceText_%1").arg(n), 0);
    price->setMaximumWidth(80);
    // Both boxes get the same check, and the cast gives the list one element type. jobNumber
    // decides whether the text is a number; when it gives none, the text is read a second time
    // with ReadTypedNumber, purely to get the reason for the refusal.
    for (QWidget* box : {static_cast<QWidget*>(quantity), static_cast<QWidget*>(price)})
        common::gui::MarkNumberBox(box, [](const QString& typed) {
            const std::optional<double> number = jobNumber(typed);
            return number ? common::gui::TakenNumber::number(*number)
                          : common::gui::TakenNumber::refused(
                                common::text::ReadTypedNumber(typed, common::text::AfterNumber::Nothing)
                                    .refusal());
        });
    // PriceLab_0..9 for the parts lines, _10.._12 for the totals.
    auto* priceSign = jobLabel(panel,
                               n <= kJobPartsLines ? QStringLiteral("PriceLab_%1").arg(n - 1)
                                                   : QStringLiteral("ServicePriceLab_%1").arg(n),
                               sign);
    auto* add = jobButton(panel, QStringLiteral("AddBut_%1").arg(n), QStringLiteral("+"));
    add->setToolTip(QStringLiteral("Add from the stock catalogue"));
    auto* clear = jobButton(panel, QStringLiteral("DelBut_%1").arg(n), QStringLiteral("x"));
    clear->setToolTip(QStringLiteral("Clear this line"));
    // A fixed width equal to the height hint makes the two buttons about square, so the
    // description column gets the space.
    for (auto* b : {add, clear})
        b->setFixedWidth(b->sizeHint().height());
    grid->addWidget(quantity, row, 1);
    grid->addWidget(description, row, 2);
    grid->addWidget(priceSign, row, 3);
    grid->addWidget(price, row, 4);
    grid->addWidget(add, row, 5);
    grid->addWidget(clear, row, 6);
    // The controls are stored under the line number itself, not n - 1. Entry 0 therefore stays
    // null, and a loop over these arrays has to start at 1.
    const auto at = static_cast<size_t>(n);
    c.quantity[at] = quantity;
    c.description[at] = description;
    c.price[at] = price;
    c.add[at] = add;
    c.clear[at] = clear;
}

// The tab of job lines `first` .. `last`.
QWidget* buildJobLinesTab(JobServiceControls& c, const QString& name, int first, int last,
                          const QString& sign) {
    // The page is created as a child of c.tabs, so the tab widget must exist before this runs.
    auto* panel = new QWidget(c.tabs);
    panel->setObjectName(name);
    auto* grid = new QGridLayout(panel);
    grid->setVerticalSpacing(2);
    grid->addWidget(jobLabel(panel, name + QStringLiteral("QtyLab"), QStringLiteral("Qty")), 0, 1);
    grid->addWidget(
        jobLabel(panel, name + QStringLiteral("DescLab"),
                 first == 1 ? QStringLiteral("Part Description") : QStringLiteral("Service Description")),
        0, 2);
    // Spans columns 3 and 4, because the currency sign and the price box below it are separate
    // cells.
    grid->addWidget(jobLabel(panel, name + QStringLiteral("CostLab"), QStringLiteral("Cost Each")), 0, 3, 1,
                    2);
    // Row 0 holds the headings, so line `first` lands in row 1. The controls of both line tabs go
    // into the same arrays in c, which works because their line ranges do not overlap.
    for (int n = first; n <= last; ++n)
        addJobLineRow(c, panel, grid, n, n - first + 1, sign);
    grid->setRowStretch(last - first + 2, 1);
    grid->setColumnStretch(2, 1);
    return panel;
}

// The engineer's report, the two job comment lines and the quote button, one tab each.
void addJobTextTabs(JobServiceControls& c) {
    auto* reportPanel = new QWidget(c.tabs);
    reportPanel->setObjectName(QStringLiteral("ReportPanel"));
    auto* reportLayout = new QVBoxLayout(reportPanel);
    c.report = new QPlainTextEdit(reportPanel);
    c.report->setObjectName(QStringLiteral("ReportMemo"));
    // Tab moves on to the next control instead of putting a tab character into the report.
    c.report->setTabChangesFocus(true);
    reportLayout->addWidget(c.report);
    c.tabs->addTab(reportPanel, QStringLiteral("Engineers Report"));
    auto* jobComPanel = new QWidget(c.tabs);
    jobComPanel->setObjectName(QStringLiteral("JobComPanel"));
    auto* jobComLayout = new QGridLayout(jobComPanel);
    // Array index, grid row and the number in the object names are all k here, counted from 0.
    for (int k = 0; k < 2; ++k) {
        auto* line = jobPartsCombo(jobComPanel, QStringLiteral("JobCombo_%1").arg(k));
        line->lineEdit()->setMaxLength(kJobCommentLength);
        c.jobComments[static_cast<size_t>(k)] = line;
        auto* edit = jobListButton(jobComPanel, QStringLiteral("JobCommBut_%1").arg(k));
        c.jobCommentLists[static_cast<size_t>(k)] = edit;
        jobComLayout->addWidget(line, k, 0);
        jobComLayout->addWidget(edit, k, 1);
    }
    jobComLayout->setRowStretch(2, 1);
    jobComLayout->setColumnStretch(0, 1);
    c.tabs->addTab(jobComPanel, QStringLiteral("Job Comments"));
    auto* quotePanel = new QWidget(c.tabs);
    quotePanel->setObjectName(QStringLiteral("QuotePanel"));
    auto* quoteLayout = new QVBoxLayout(quotePanel);
    c.quote = jobButton(quotePanel, QStringLiteral("QuoteBut"), QStringLiteral("View / Edit Quote"));
    // The centre alignment keeps the button at its own size; without it the layout would widen it
    // to the whole page.
    quoteLayout->addWidget(c.quote, 0, Qt::AlignCenter);
    c.tabs->addTab(quotePanel, QStringLiteral("Quote"));
}

// The column beside the tabs: the three costs, the two times, the engineer, the parts list.
void buildJobTotals(JobServiceControls& c, QHBoxLayout* serv, const QString& sign) {
    auto* totals = new QGridLayout;
    serv->addLayout(totals);
    QFrame* panel = c.panel;
    // One entry takes two grid rows: the caption on row * 2 and the box, with a currency sign if
    // it has one, on row * 2 + 1. Entry 4 thus uses rows 8 and 9. The caption label is named after
    // the box, so "HourText" gives "HourTextLab", and the box must have its object name before
    // this is called.
    const auto totalRow = [&](int row, const QString& caption, QLineEdit* edit, const QString& signName) {
        totals->addWidget(jobLabel(panel, edit->objectName() + QStringLiteral("Lab"), caption), row * 2, 0, 1,
                          2);
        if (!signName.isEmpty())
            totals->addWidget(jobLabel(panel, signName, sign), row * 2 + 1, 0);
        totals->addWidget(edit, row * 2 + 1, 1);
    };
    // The three costs are read-only for the operator but can still be set from code; the two times
    // below are typed.
    c.partsCost = jobPartsEdit(panel, QStringLiteral("TotalCostText"), 10, true);
    c.repairCost = jobPartsEdit(panel, QStringLiteral("LabCost"), 10, true);
    c.calCost = jobPartsEdit(panel, QStringLiteral("CalCost"), 10, true);
    c.repairTime = jobPartsEdit(panel, QStringLiteral("HourText"), kJobTimeLength);
    c.testTime = jobPartsEdit(panel, QStringLiteral("Text1"), kJobTimeLength);
    c.engineer = jobPartsCombo(panel, QStringLiteral("RepairCombo"));
    c.engineer->lineEdit()->setMaxLength(20);
    totalRow(0, QStringLiteral("Total Parts Cost"), c.partsCost, QStringLiteral("PriceLab_10"));
    totalRow(1, QStringLiteral("Repair Cost"), c.repairCost, QStringLiteral("PriceLab_11"));
    totalRow(2, QStringLiteral("Calibration Cost"), c.calCost, QStringLiteral("PriceLab_12"));
    // The empty sign name leaves out the currency label, since these two entries are hours and not
    // money.
    totalRow(3, QStringLiteral("Repair Time (Hours)"), c.repairTime, QString());
    totalRow(4, QStringLiteral("Cal. / Test Time"), c.testTime, QString());
    // The five entries above fill rows 0 to 9, so the rows from here on are given outright.
    // Another entry in totalRow means moving 10, 11, 12 and the stretch row 13 down by two.
    totals->addWidget(jobLabel(panel, QStringLiteral("EngineerLab"), QStringLiteral("Engineer")), 10, 0, 1,
                      2);
    totals->addWidget(c.engineer, 11, 0, 1, 2);
    c.partsList = jobButton(panel, QStringLiteral("PartDescBut"), QStringLiteral("Edit &Parts List"));
    totals->addWidget(c.partsList, 12, 0, 1, 2);
    totals->setRowStretch(13, 1);
}

// The repair panel's group of the parts used: the list, the line being edited and its choices.
QGroupBox* buildJobRepairParts(JobRepairControls& c) {
    auto* partsBox = new QGroupBox(QStringLiteral("Parts Used"), c.panel);
    auto* partsLayout = new QGridLayout(partsBox);
    // The list and the box for the line being edited share one fixed-width font, so a parts line
    // keeps the same character positions in both.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    c.parts = new QListWidget(partsBox);
    c.parts->setObjectName(QStringLiteral("PartsList"));
    c.parts->setFont(fixed);
    // Starts empty, like the list; the text is set later through the returned struct.
    c.editPart = jobLabel(partsBox, QStringLiteral("EditPartLab"), QString());
    c.partCombo = jobPartsCombo(partsBox, QStringLiteral("PartCombo"));
    c.partCombo->setFont(fixed);
    c.partCodes = jobListButton(partsBox, QStringLiteral("PartListBut"));
    partsLayout->addWidget(c.parts, 0, 0, 1, 2);
    partsLayout->addWidget(c.editPart, 1, 0, 1, 2);
    partsLayout->addWidget(c.partCombo, 2, 0);
    partsLayout->addWidget(c.partCodes, 2, 1);
    return partsBox;
}

} // namespace

// The label is owned by its parent but put into no layout; the caller places it.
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

// Order matters here: the frame and the tab widget come first, because the helpers create their
// pages under c.tabs and the totals under c.panel. The helpers fill in c as they go, and the
// finished struct of pointers is returned by value.
JobServiceControls buildJobServicePanel(QWidget* parent, const QString& currency) {
    JobServiceControls c;
    c.panel = new QFrame(parent);
    c.panel->setObjectName(QStringLiteral("ServPanel"));
    auto* serv = new QHBoxLayout(c.panel);
    serv->setContentsMargins(0, 0, 0, 0);
    c.tabs = new QTabWidget(c.panel);
    c.tabs->setObjectName(QStringLiteral("ServiceTab"));
    // Stretch 1 gives the spare width to the tabs; the totals column is added later without a
    // stretch and stays as narrow as its contents allow.
    serv->addWidget(c.tabs, 1);
    const QString& sign = currency;
    // The services page is added first and so has tab index 0, although its line numbers are the
    // higher ones. Parts, report, job comments and quote follow as 1 to 4, and code that selects a
    // tab by index depends on this order.
    c.tabs->addTab(buildJobLinesTab(c, QStringLiteral("ServicePanel"), kJobCalibrationLine, kJobLines, sign),
                   QStringLiteral("Services"));
    c.tabs->addTab(buildJobLinesTab(c, QStringLiteral("PartsPanel"), 1, kJobPartsLines, sign),
                   QStringLiteral("Parts Used"));
    addJobTextTabs(c);
    buildJobTotals(c, serv, sign);
    return c;
}

JobCommentControls buildJobCommentFrame(QWidget* parent) {
    JobCommentControls c;
    c.frame = new QGroupBox(QStringLiteral("Job Comments"), parent);
    c.frame->setObjectName(QStringLiteral("CommFrame"));
    auto* comm = new QGridLayout(c.frame);
    for (int k = 0; k < 2; ++k) {
        // The boxes are numbered from 1 and the buttons beside them from 0: the first line has
        // "JobComBox1" and "JobLineBut_0". The arrays use k for both.
        auto* line = jobPartsCombo(c.frame, QStringLiteral("JobComBox%1").arg(k + 1));
        line->lineEdit()->setMaxLength(kJobCommentLength);
        c.lines[static_cast<size_t>(k)] = line;
        auto* edit = jobListButton(c.frame, QStringLiteral("JobLineBut_%1").arg(k));
        c.lists[static_cast<size_t>(k)] = edit;
        comm->addWidget(line, k, 0);
        comm->addWidget(edit, k, 1);
    }
    comm->setColumnStretch(0, 1);
    return c;
}

JobRepairControls buildJobRepairPanel(QWidget* parent) {
    JobRepairControls c;
    c.panel = new QFrame(parent);
    c.panel->setObjectName(QStringLiteral("RepairPanel"));
    auto* repair = new QGridLayout(c.panel);
    c.desc = jobLabel(c.panel, QStringLiteral("DescLab"), QString());
    c.model = jobLabel(c.panel, QStringLiteral("ModLab"), QString());
    c.serial = jobLabel(c.panel, QStringLiteral("SerLab"), QString());
    c.job = jobLabel(c.panel, QStringLiteral("JobLab"), QString());
    c.status = jobLabel(c.panel, QStringLiteral("StatusLab"), QStringLiteral("Status     :"));
    // Counts the rows of the left-hand part as they are filled, and ends as the height of the
    // parts group beside them.
    int row = 0;
    for (QLabel* l : {c.desc, c.model, c.serial, c.job, c.status})
        repair->addWidget(l, row++, 0, 1, 2);
    // The row is not advanced here, because the engineer's box goes beside this label; the counter
    // moves on after that box.
    repair->addWidget(new QLabel(QStringLiteral("Engineer :"), c.panel), row, 0);
    c.engineer = jobPartsEdit(c.panel, QStringLiteral("EngText"), 20);
    repair->addWidget(c.engineer, row++, 1);
    // Makes a titled group of two comment boxes, stores them in `edits` and takes the next grid
    // row. It captures row by reference, so the order of the calls is the order on the panel.
    const auto pairBox = [&](const QString& title, const QString& first, const QString& second,
                             std::array<QLineEdit*, 2>& edits) {
        auto* box = new QGroupBox(title, c.panel);
        auto* layout = new QVBoxLayout(box);
        edits[0] = jobPartsEdit(box, first, kJobCommentLength);
        edits[1] = jobPartsEdit(box, second, kJobCommentLength);
        layout->addWidget(edits[0]);
        layout->addWidget(edits[1]);
        repair->addWidget(box, row++, 0, 1, 2);
    };
    pairBox(QStringLiteral("Customer Comments"), QStringLiteral("CustText1"), QStringLiteral("CustText2"),
            c.customerComments);
    pairBox(QStringLiteral("Job Comments"), QStringLiteral("RepJobCom1"), QStringLiteral("RepJobCom2"),
            c.jobComments);
    // By now row is 8: five labels in rows 0 to 4, the engineer in 5 and the two comment groups in
    // 6 and 7. Used as the row span, it makes the parts group as tall as the whole left side, so
    // this has to stay the last addition.
    repair->addWidget(buildJobRepairParts(c), 0, 2, row, 1);
    repair->setColumnStretch(2, 1);
    return c;
}

} // namespace runval
