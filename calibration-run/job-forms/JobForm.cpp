/*
 * Joins one window's controls to the job sheet and the repair list, showing one of three panels:
 * the service tabs, the comment lines or the repair unit. Edits of lines, comment lines and parts
 * go into sheet_ or repair_ as they are made; the other texts wait in their boxes until
 * pullTexts(), or OK in repair mode, copies them. The way back to the screen is refresh() and
 * fillRepair(), which raise filling_ so that the handlers ignore the program's own writes.
 * present() or showRepair() must run before the window is used, since they set up what next(),
 * back() and cancel() branch on.
 */
#include "calibration-run/job-forms/JobForm.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/ScreenKeys.h"
#include "common/gui/Twips.h"
#include "common/lang/LanguageTable.h"
#include "common/repositories/StockRepository.h"
#include "common/services/DialogService.h"
#include "common/settings/SettingsFiles.h"
#include "common/text/EngValue.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace runval {

using common::text::ShownNumberText;

JobForm::JobForm(EndingRun run, common::DialogService& dialogs, common::ProcessService* processes,
                 JobFormHooks& hooks, QWidget* parent)
    : QWidget(parent), run_(run), dialogs_(dialogs), hooks_(hooks), sheet_(run, dialogs, processes),
      repair_(run, dialogs) {
    setObjectName(QStringLiteral("JobForm"));
    setWindowTitle(QStringLiteral("Job Information"));
    // Qt::Window keeps this a window of its own even when a parent is given.
    setWindowFlag(Qt::Window);
    build();
    InitLang();
    sheet_.load();
    // The handlers are already connected by build(), and filling an editable box can change its
    // text; without the guard the empty boxes would be written into the sheet just loaded.
    filling_ = true;
    for (int n = 1; n <= kJobPartsLines; ++n) {
        service_.description[static_cast<size_t>(n)]->addItem(QString());
        service_.description[static_cast<size_t>(n)]->addItems(sheet_.partsList());
    }
    for (int k = 0; k < 2; ++k) {
        service_.jobComments[static_cast<size_t>(k)]->addItems(sheet_.jobCommentItems(k));
        // The list offers an empty line, a rule of 100 dashes and then the laboratory's own
        // comments.
        comments_.lines[static_cast<size_t>(k)]->addItems({QString(), QString(100, QLatin1Char('-'))});
        comments_.lines[static_cast<size_t>(k)]->addItems(sheet_.jobCommentItems(k));
        comments_.lines[static_cast<size_t>(k)]->setEditText(QString());
    }
    filling_ = false;
    // Descriptions, comments, the engineer, the times kept as typed and the totals shown: words.
    common::gui::MarkOtherBoxesAsText(this);
    // The size is given in twips and is a lower bound: longer translated captions may ask for more
    // through sizeHint().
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
    service_ = buildJobServicePanel(this, common::settings::ReadCurrencySymbol(run_.Program.Paths.DataPath));
    column->addWidget(service_.panel, 1);
    comments_ = buildJobCommentFrame(this);
    column->addWidget(comments_.frame);
    repairPanel_ = buildJobRepairPanel(this);
    column->addWidget(repairPanel_.panel, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    back_ = jobButton(this, QStringLiteral("PrevBut"), QStringLiteral("<< &Back"));
    next_ = jobButton(this, QStringLiteral("ContBut"), QStringLiteral("&Next >>"));
    next_->setDefault(true);
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    column->addLayout(buttons);
    common::gui::useDialogKeys(this);

    wireServiceLines();
    wireServiceButtons();
    wireComments();
    wireRepair();
    connect(next_, &QPushButton::clicked, this, [this] { next(); });
    connect(back_, &QPushButton::clicked, this, [this] { back(); });
    // No panel shows until activate() or showRepair() picks the one for the mode.
    service_.panel->hide();
    comments_.frame->hide();
    repairPanel_.panel->hide();
}

// Line numbers run from 1, as in the sheet, so n serves both as line number and as array index.
// The handlers capture n by value because they outlive the loop.
void JobForm::wireServiceLines() {
    for (int n = 1; n <= kJobLines; ++n) {
        const auto at = static_cast<size_t>(n);
        connect(service_.quantity[at], &QComboBox::currentTextChanged, this, [this, n](const QString& text) {
            if (filling_)
                return;
            // The line is shown again even when nothing changed, so the box falls back to the
            // quantity the sheet holds; the totals need it only after a change.
            const bool changed = sheet_.lines().setQuantity(n, text.trimmed());
            showLine(n);
            if (changed)
                showTotals();
        });
        connect(service_.description[at], &QComboBox::currentTextChanged, this,
                [this, n](const QString& text) {
                    if (filling_)
                        return;
                    sheet_.lines().setDescription(n, text);
                    showLine(n);
                    showTotals();
                });
        QLineEdit* price = service_.price[at];
        connect(price, &QLineEdit::editingFinished, this, [this, n, price] {
            // editingFinished can come without an edit, as on Return. Comparing with the shown
            // form of the stored price keeps an untouched box from being written back as if it had
            // been typed.
            if (filling_ || price->text() == ShownNumberText(sheet_.lines().line(n).price))
                return;
            sheet_.lines().setPrice(n, price->text().trimmed());
            showLine(n);
            showTotals();
        });
        connect(service_.add[at], &QPushButton::clicked, this, [this, n] { addLine(n); });
        connect(service_.clear[at], &QPushButton::clicked, this, [this, n] { clearLine(n); });
    }
}

void JobForm::wireServiceButtons() {
    for (int k = 0; k < 2; ++k)
        connect(service_.jobCommentLists[static_cast<size_t>(k)], &QPushButton::clicked, this, [this, k] {
            sheet_.documents().openListFile(QStringLiteral("Job Comment Line %1").arg(k + 1));
        });
    connect(service_.quote, &QPushButton::clicked, this, [this] {
        // The quote is opened after the boxes are copied and saved, so that entries still waiting
        // in them are in the stored job first.
        pullTexts();
        sheet_.save();
        sheet_.openQuote();
    });
    connect(service_.partsList, &QPushButton::clicked, this,
            [this] { sheet_.documents().openListFile(QStringLiteral("Parts")); });
}

void JobForm::wireComments() {
    for (int k = 0; k < 2; ++k) {
        connect(comments_.lines[static_cast<size_t>(k)], &QComboBox::currentTextChanged, this,
                [this, k](const QString& text) {
                    // Each keystroke goes straight into the sheet, which is why cancel() has to
                    // put the former comment lines back itself.
                    if (!filling_)
                        sheet_.setCommentLine(k, text);
                });
        connect(comments_.lists[static_cast<size_t>(k)], &QPushButton::clicked, this, [this, k] {
            sheet_.documents().openListFile(QStringLiteral("Job Comment Line %1").arg(k + 1));
        });
    }
}

void JobForm::wireRepair() {
    JobRepairControls& c = repairPanel_;
    connect(c.partCodes, &QPushButton::clicked, this, [this] { sheet_.documents().openPartsCodeList(); });
    connect(c.parts, &QListWidget::currentRowChanged, this, [this](int r) {
        if (filling_ || r < 0)
            return;
        repair_.selectLine(r + 1);
        repairPanel_.editPart->setText(repair_.editCaption());
        // Without the blocker, showing the selected line's text would come back through the
        // handler below as an edit of that line.
        const QSignalBlocker b(repairPanel_.partCombo);
        repairPanel_.partCombo->setEditText(repair_.editText());
    });
    connect(c.partCombo, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (filling_)
            return;
        repair_.editPart(text);
        // item() gives null for a row outside the list, so lines() is indexed only for a row that
        // exists.
        if (auto* item = repairPanel_.parts->item(repair_.selected() - 1))
            item->setText(repair_.lines()[static_cast<size_t>(repair_.selected() - 1)]);
    });
}

// Controls are found by object name, so this must run after build(). For English, or when the
// table can't be loaded, the captions from build() stay.
void JobForm::InitLang() {
    const ProgramPaths& p = run_.Program.Paths;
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
    // Lines from 13 up share one caption; 11 and 12 have their own above, and the parts lines are
    // numbered at the end.
    for (int n = 13; n <= kJobLines; ++n)
        bindings.push_back({QStringLiteral("Additional Services"), QStringLiteral("LineLab_%1").arg(n)});
    common::gui::applyCaptions(this, table, bindings);
    // The keys must stand in the order of the tabs, since the position is the tab index. A key
    // without a text keeps the tab's present caption.
    const QStringList tabKeys{QStringLiteral("Services"), QStringLiteral("Parts Used"),
                              QStringLiteral("Engineers Report"), QStringLiteral("Job Comments"),
                              QStringLiteral("Quote")};
    for (int t = 0; t < tabKeys.size(); ++t)
        service_.tabs->setTabText(t, table.text(tabKeys[t], service_.tabs->tabText(t)));
    const QString part = table.text(QStringLiteral("Part"), QStringLiteral("Part"));
    for (int n = 1; n <= kJobPartsLines; ++n)
        if (auto* l = findChild<QLabel*>(QStringLiteral("LineLab_%1").arg(n)))
            l->setText(part + QLatin1Char(' ') + QString::number(n));
}

void JobForm::showAtEndOfRun(const QString& nextCaption) {
    // A caption already contained in the button's text leaves that text alone, so "Next" keeps
    // "&Next >>" with its shortcut letter and arrows. Any other caption replaces it.
    present(next_->text().contains(nextCaption, Qt::CaseInsensitive) ? next_->text() : nextCaption, true);
}

void JobForm::showFromMenu() {
    // The exact text "&OK" is also a signal: next() compares against it and then closes without
    // calling jobSheetNext().
    present(QStringLiteral("&OK"), false);
}

void JobForm::present(const QString& nextCaption, bool backVisible) {
    repairMode_ = false;
    next_->setText(nextCaption);
    back_->setText(QStringLiteral("<< &Back"));
    back_->setVisible(backVisible);
    backShown_ = backVisible;
    activate();
    // Both records are taken after activate() has filled the boxes, so that cancel() compares
    // with, and returns to, what the engineer was first shown.
    shownComments_ = sheet_.commentLines();
    typed_.mark();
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
    service_.panel->hide();
    comments_.frame->hide();
    repairPanel_.panel->show();
    fillRepair();
    // Marked after the filling, so that the program's own texts don't count as typed entries.
    typed_.mark();
    show();
    raise();
    return true;
}

void JobForm::activate() {
    repairPanel_.panel->hide();
    sheet_.activate();
    const bool run = sheet_.mode() == JobSheet::Mode::Run;
    service_.panel->setVisible(run);
    comments_.frame->setVisible(!run);
    service_.tabs->setCurrentIndex(0);
    // In stock mode a line is filled and emptied through its Add and Clear buttons, so its
    // description is disabled and its price read-only.
    const bool stock = sheet_.stockMode();
    for (int n = 1; n <= kJobLines; ++n) {
        service_.add[static_cast<size_t>(n)]->setVisible(stock);
        service_.clear[static_cast<size_t>(n)]->setVisible(stock);
        service_.description[static_cast<size_t>(n)]->setEnabled(!stock);
        service_.price[static_cast<size_t>(n)]->setReadOnly(stock);
    }
    refresh();
    (run ? static_cast<QWidget*>(service_.tabs) : comments_.lines[0])->setFocus();
}

void JobForm::refresh() {
    filling_ = true;
    for (int n = 1; n <= kJobLines; ++n)
        showLine(n);
    showTotals();
    service_.repairTime->setText(sheet_.repairTime);
    service_.testTime->setText(sheet_.testTime);
    service_.engineer->setEditText(sheet_.engineer);
    for (int k = 0; k < 2; ++k) {
        service_.jobComments[static_cast<size_t>(k)]->setEditText(sheet_.jobComments[static_cast<size_t>(k)]);
        comments_.lines[static_cast<size_t>(k)]->setEditText(sheet_.commentLines()[static_cast<size_t>(k)]);
    }
    // setPlainText() resets the cursor and the undo history, so an unchanged report is left alone.
    if (service_.report->toPlainText() != sheet_.report)
        service_.report->setPlainText(sheet_.report);
    filling_ = false;
}

void JobForm::showTotals() {
    // The former value is restored instead of false because refresh() calls this with the guard
    // up; lowering it here would let the rest of that refresh run the handlers. showLine() does
    // the same.
    const bool was = filling_;
    filling_ = true;
    service_.partsCost->setText(ShownNumberText(sheet_.lines().partsCost()));
    service_.repairCost->setText(ShownNumberText(sheet_.lines().repairCost()));
    service_.calCost->setText(ShownNumberText(sheet_.lines().calCost()));
    filling_ = was;
}

void JobForm::showLine(int n) {
    const bool was = filling_;
    filling_ = true;
    const JobLine& l = sheet_.lines().line(n);
    service_.quantity[static_cast<size_t>(n)]->setEditText(ShownNumberText(l.quantity));
    service_.description[static_cast<size_t>(n)]->setEditText(l.description);
    service_.price[static_cast<size_t>(n)]->setText(ShownNumberText(l.price));
    filling_ = was;
}

void JobForm::fillRepair() {
    filling_ = true;
    repairPanel_.desc->setText(repair_.descLabel);
    repairPanel_.model->setText(repair_.modelLabel);
    repairPanel_.serial->setText(repair_.serialLabel);
    repairPanel_.job->setText(repair_.jobLabel);
    repairPanel_.status->setText(repair_.statusLabel);
    repairPanel_.engineer->setText(repair_.engineer);
    for (int k = 0; k < 2; ++k) {
        repairPanel_.customerComments[static_cast<size_t>(k)]->setText(
            repair_.customerComments[static_cast<size_t>(k)]);
        repairPanel_.jobComments[static_cast<size_t>(k)]->setText(
            repair_.jobComments[static_cast<size_t>(k)]);
    }
    repairPanel_.partCombo->clear();
    repairPanel_.partCombo->addItems(repair_.partItems());
    repairPanel_.parts->clear();
    for (const QString& line : repair_.lines())
        repairPanel_.parts->addItem(line);
    filling_ = false;
    repairPanel_.parts->setCurrentRow(0);
    repairPanel_.editPart->setText(repair_.editCaption());
    repairPanel_.partCombo->setEditText(repair_.editText());
    repairPanel_.engineer->setFocus();
}

// Copies into the sheet what no handler has stored yet. Quantities and descriptions are missing
// here because their handlers store them at each change. Call it before a save and before a
// refresh(), which would overwrite the boxes with the sheet's older texts.
void JobForm::pullTexts() {
    // Prices typed but not yet left.
    for (int n = 1; n <= kJobLines; ++n) {
        const QString typed = service_.price[static_cast<size_t>(n)]->text();
        // A price the sheet refuses is replaced in its box by the stored one.
        if (typed != ShownNumberText(sheet_.lines().line(n).price) &&
            !sheet_.lines().setPrice(n, typed.trimmed()))
            showLine(n);
    }
    sheet_.repairTime = service_.repairTime->text();
    sheet_.testTime = service_.testTime->text();
    sheet_.engineer = service_.engineer->currentText();
    for (int k = 0; k < 2; ++k)
        sheet_.jobComments[static_cast<size_t>(k)] =
            service_.jobComments[static_cast<size_t>(k)]->currentText();
    sheet_.report = service_.report->toPlainText();
}

// In repair mode this is OK: it copies the boxes, saves and closes. In run mode every press saves
// and moves one tab on; with five tabs, indexes 0 to 3 advance and index 4 goes on to close the
// sheet. Comments-only mode closes at once, its lines being in the sheet already.
void JobForm::next() {
    if (repairMode_) {
        repair_.engineer = repairPanel_.engineer->text();
        for (int k = 0; k < 2; ++k) {
            repair_.customerComments[static_cast<size_t>(k)] =
                repairPanel_.customerComments[static_cast<size_t>(k)]->text();
            repair_.jobComments[static_cast<size_t>(k)] =
                repairPanel_.jobComments[static_cast<size_t>(k)]->text();
        }
        repair_.save();
        hide();
        hooks_.jobSheetClosed();
        return;
    }
    if (sheet_.mode() == JobSheet::Mode::Run) {
        pullTexts();
        sheet_.save();
        typed_.mark(); // what was typed is stored
        if (service_.tabs->currentIndex() < service_.tabs->count() - 1) {
            service_.tabs->setCurrentIndex(service_.tabs->currentIndex() + 1);
            return;
        }
    }
    hide();
    // The caller hears that the sheet is closed before it is asked to show the next screen.
    hooks_.jobSheetClosed();
    if (next_->text() != QLatin1String("&OK"))
        hooks_.jobSheetNext();
}

// In repair mode this is Cancel and leaves without calling repair_.save(). In run mode it saves
// just as next() does and steps one tab back; from tab 0 it closes the sheet and asks for the
// previous screen.
void JobForm::back() {
    if (repairMode_) {
        hide();
        hooks_.jobSheetClosed();
        return;
    }
    if (sheet_.mode() == JobSheet::Mode::Run) {
        pullTexts();
        sheet_.save();
        typed_.mark();
        if (service_.tabs->currentIndex() > 0) {
            service_.tabs->setCurrentIndex(service_.tabs->currentIndex() - 1);
            return;
        }
    }
    hide();
    hooks_.jobSheetClosed();
    hooks_.jobSheetBack();
}

void JobForm::cancel() {
    // A refusal leaves the window open with everything as typed.
    if (!common::gui::mayDiscardEntries(typed_, dialogs_))
        return;
    // back() can be used here because it saves nothing in repair mode. In run mode it would save,
    // so the steps below close the sheet without it.
    if (repairMode_) {
        back();
        return;
    }
    for (int k = 0; k < 2; ++k)
        sheet_.setCommentLine(k, shownComments_[static_cast<size_t>(k)]);
    hide();
    hooks_.jobSheetClosed();
    // A sheet opened from the menu has no Back, so there is no earlier screen to return to.
    if (backShown_)
        hooks_.jobSheetBack();
}

void JobForm::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is masked out, so Escape counts with or without it; Escape with Shift, Ctrl
    // or Alt goes to the base class.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Lets the engineer pick a stock item for line n. The catalogue is checked first, and a missing
// file gets its own message. The picker lives on this stack frame and the form works on it, so the
// picked item must be used before the method returns.
void JobForm::addLine(int n) {
    common::repositories::StockRepository stock(*run_.Program.Databases, run_.Program.Paths.StockDbPath);
    if (const auto there = stock.check(); !there) {
        if (there.error().fileMissing())
            showStockCatalogueMissing(dialogs_, run_.Program.Paths.StockDbPath);
        else
            dialogs_.show(QStringLiteral("Error Detected"), there.error().message,
                          common::MsgIcon::Exclamation);
        return;
    }
    StockPicker picker(stock, dialogs_);
    if (!picker.open())
        return;
    StockForm form(picker, common::settings::ReadCurrencySymbol(run_.Program.Paths.DataPath), this);
    form.InitLang(run_.Program.Paths.LanguageDatabasePath, run_.Program.Paths.LanguageName);
    // Stock types count from 1 and the form's choices from 0, so type 1 becomes choice 0.
    form.chooseType(static_cast<int>(JobLines::stockTypeFor(n)) - 1);
    if (runStockDialog_)
        runStockDialog_(form);
    else
        form.exec();
    // Null means nothing was picked, and the line stays as it was.
    if (const auto* item = picker.picked()) {
        // The typed texts are copied first, because refresh() rewrites every box from the sheet
        // and would lose them.
        pullTexts();
        sheet_.addFromStock(n, *item, picker.basis());
        refresh();
    }
}

void JobForm::clearLine(int n) {
    // Copied before clearing, not after: the box still shows the old price, and a later copy would
    // write it back into the emptied line.
    pullTexts();
    if (sheet_.clearLine(n))
        refresh();
}

} // namespace runval
