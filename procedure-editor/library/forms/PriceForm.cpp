/*
 * Edits the stock codes of a list of procedures one row at a time and prints the list. A change of
 * the list's current row reaches chooseRow, which saves the row being left and fills the entry box
 * from the new one. Typing goes into model_ as it happens, while saving waits for the next change
 * of row or for the close. The view's main menu is disabled when the window is made and enabled
 * again by the close, or by the destructor if no close came first. Two flags hold this together:
 * filling_ marks the window's own writes to the entry box, and closed_ keeps the closing work to
 * one run.
 */
#include "procedure-editor/library/forms/PriceForm.h"

#include "common/canvas/PainterCanvas.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/TargetPrinter.h"
#include "common/gui/Twips.h"
#include "common/helpers/SharedHelpers.h"
#include "common/services/PrinterDialog.h"
#include "procedure-editor/library/forms/ProdSelForm.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace stenrow {

namespace {

// Given to ShowEditorFileError for a failed print, whichever step of the printing failed.
constexpr int kPrinterError = 482;

// The parent owns the label, so callers may drop the returned pointer. Hidden explicitly, it stays
// out of sight when the window is shown but can still be found by its object name.
QLabel* hiddenLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->hide();
    return label;
}

} // namespace

// Widgets are built first, then the signals are connected, and the rows are loaded last, so that
// choosing the first row already runs through the handlers. The window flags ask for a title bar
// without a close button, which leaves Exit as the visible way out.
PriceForm::PriceForm(StenrowContext& ctx, CreateView& view, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx), view_(view),
      model_(ctx) {
    setObjectName(QStringLiteral("PRICEFORM"));
    setWindowTitle(QStringLiteral("View / Edit Instrument Costings"));
    // An accepted close deletes the window, so it has to be made with new, and a plain pointer to
    // it must not be used after exit().
    setAttribute(Qt::WA_DeleteOnClose);
    view_.DisableMainMenu();

    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(9.75);
    const QFontMetrics metrics(fixed);
    // In a fixed-width font the width of one digit stands for any column, so headings and list are
    // sized in characters.
    const int charWidth = metrics.horizontalAdvance(QLatin1Char('0'));

    auto* layout = new QVBoxLayout(this);
    auto* headings = new QHBoxLayout;
    headings->setSpacing(0);
    headings_ = {QStringLiteral("Proc. No."), QStringLiteral("Model Number"), QStringLiteral("Description"),
                 QStringLiteral("Version"), QStringLiteral("Calibration Cost")};
    const int widths[] = {8, 11, 23, 11, 24}; // characters of the columns under each button
    for (int k = 0; k < 5; ++k) {
        auto* button = new QPushButton(headings_[k], this);
        button->setObjectName(QStringLiteral("HeadBut_%1").arg(k));
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedWidth(widths[k] * charWidth);
        headings->addWidget(button);
    }
    headings->addStretch();
    layout->addLayout(headings);

    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("PROCLIST"));
    list_->setFont(fixed);
    list_->setModel(&model_);
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The headings take 8 + 11 + 23 + 11 + 24 = 77 characters; with 79 and 24 pixels more, the
    // list's least width is greater than theirs.
    list_->setMinimumWidth(charWidth * 79 + 24);
    layout->addWidget(list_, 1);

    panel_ = new QGroupBox(QStringLiteral(" Costs For Instrument Model..."), this);
    panel_->setObjectName(QStringLiteral("DataPanel"));
    auto* panelLayout = new QHBoxLayout(panel_);
    auto* entryLabel = new QLabel(QStringLiteral("Calibration Price / Stock Code"), panel_);
    entryLabel->setObjectName(QStringLiteral("PriceLab"));
    entry_ = new QLineEdit(panel_);
    entry_->setObjectName(QStringLiteral("PRICETEXT_0"));
    // The limit also cuts text given by setText, so a picked code longer than this would be
    // shortened in the box.
    entry_->setMaxLength(kStockCodeLength);
    // A stock code, which the catalogue is searched for: words, never read as a price.
    common::gui::MarkTextBox(entry_);
    entry_->setMinimumWidth(charWidth * 30);
    entryLabel->setBuddy(entry_);
    stockBut_ = new QPushButton(QStringLiteral("&Find Stock Code"), panel_);
    stockBut_->setObjectName(QStringLiteral("StockBut"));
    stockBut_->hide();
    panelLayout->addWidget(entryLabel);
    panelLayout->addWidget(entry_, 1);
    panelLayout->addWidget(stockBut_);
    layout->addWidget(panel_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    printBut_ = new QPushButton(QStringLiteral("&Print"), this);
    printBut_->setObjectName(QStringLiteral("PRINTBUT"));
    exitBut_ = new QPushButton(QStringLiteral("Exit"), this);
    exitBut_->setObjectName(QStringLiteral("EXITBUT"));
    buttons->addWidget(printBut_);
    buttons->addWidget(exitBut_);
    layout->addLayout(buttons);

    hiddenLabel(QStringLiteral("TitleLab"), QStringLiteral("Stenrow Procedure Costing Information"), this);
    hiddenLabel(QStringLiteral("PrintLab"), QStringLiteral("Print procedure costings"), this);
    hiddenLabel(QStringLiteral("CostLab"), QStringLiteral(" Costing For Instrument Model  - - - -"), this);

    resize(9400 / common::kTwipsPerPixel, 6100 / common::kTwipsPerPixel);
    if (parentWidget()) {
        const QRect over = parentWidget()->geometry();
        move(over.center().x() - width() / 2,
             over.center().y() - height() / 2 - 500 / common::kTwipsPerPixel);
    }

    // setModel gave the list this selection model. Setting another model later would replace it
    // and leave this connection on the old one, so the model must be set first.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) { chooseRow(now.row()); });
    connect(entry_, &QLineEdit::textChanged, this, [this](const QString& text) { typed(text); });
    connect(stockBut_, &QPushButton::clicked, this, [this] { findStockCode(); });
    connect(printBut_, &QPushButton::clicked, this, [this] { printCostings(); });
    connect(exitBut_, &QPushButton::clicked, this, [this] { exit(); });
    // The usual picker, which SetPicker can replace after construction.
    picker_ = [this] { return pickStockCode(ctx_, this); };

    printBut_->setEnabled(false);
    exitBut_->setEnabled(false);
    // The window is shown before the load so that it can be on screen meanwhile. Print and Exit
    // stay disabled until the load returns, so neither can be clicked on a half-filled list.
    show();
    const bool loaded = model_.load(view_);
    printBut_->setEnabled(true);
    exitBut_->setEnabled(true);
    // Making row 0 current runs chooseRow(0) through the signal, which fills the entry box. With
    // no rows nothing becomes current, and typed drops its text while current_ is -1.
    if (loaded && model_.rowCount() > 0)
        list_->setCurrentIndex(model_.index(0));
    // A configured catalogue file is enough to show the button; whether the catalogue can be found
    // is checked at the click.
    stockBut_->setVisible(!ctx_.StockDbFile.isEmpty());
}

PriceForm::~PriceForm() {
    // Covers a window destroyed without a close event, for instance together with its parent.
    // view_ must still exist at this point.
    if (!closed_)
        view_.EnableMainMenu();
}

void PriceForm::chooseRow(int row) {
    if (row == current_)
        return;
    // The old row is saved while current_ still names it: going from row 3 to row 5 saves 3, then
    // sets 5. A row of -1 saves the old one as well and leaves no row to edit.
    if (current_ >= 0)
        model_.save(current_);
    current_ = row;
    showRow(row);
}

void PriceForm::showRow(int row) {
    if (row < 0 || row >= model_.rowCount())
        return;
    const CostingEntry& e = model_.entry(row);
    // setText emits textChanged before it returns, so typed runs inside this call. Without the
    // flag, merely showing a row would write its code back to the model.
    filling_ = true;
    entry_->setText(e.code);
    filling_ = false;
    panel_->setTitle(QStringLiteral(" Costs For Instrument Model...") + e.model.trimmed());
}

void PriceForm::typed(const QString& text) {
    // A code set by findStockCode also passes here, because filling_ is false then.
    if (!filling_ && current_ >= 0)
        model_.setCode(current_, text);
}

void PriceForm::findStockCode() {
    StockPicker stock(ctx_);
    // Checked before picker_ runs, so a picker put in by SetPicker is not called without a
    // catalogue either.
    if (!stock.catalogueFound()) {
        stock.reportMissingCatalogue();
        return;
    }
    // A cancelled pick gives nullopt and leaves the entry as it was.
    if (const auto code = picker_())
        entry_->setText(*code);
}

void PriceForm::printCostings() {
    if (!ctx_.dialogs->askYesNo(QStringLiteral("Procedure Costings"),
                                QStringLiteral("Print procedure costings\n\nAre You Sure?")))
        return;
    const auto target = common::choosePrinter(*ctx_.dialogs, QStringLiteral("Print Procedure Costings"),
                                              common::PrinterChoice{});
    if (!target)
        return;
    // Each attempt makes a new TargetPrinter and draws the list from the beginning, so a retry
    // does not continue a half-drawn job.
    for (;;) {
        common::gui::TargetPrinter chosen(*target, QStringLiteral("Procedure Costings"));
        QString problem = chosen.problem();
        if (problem.isEmpty()) {
            QPainter painter;
            if (painter.begin(&chosen.printer())) {
                common::canvas::PainterCanvas canvas(painter);
                drawCostings(canvas, model_.lines(), headings_);
                // The painter must end before the job is sent. If ending fails, send is skipped
                // and problem stays empty, which selects the general message below.
                if (painter.end() && chosen.send(&problem))
                    break;
            }
        }
        const int choice = common::helpers::ShowEditorFileError(
            *ctx_.dialogs, kPrinterError,
            problem.isEmpty() ? QStringLiteral("The printer could not print the procedure costings.")
                              : problem);
        // An answer other than retry leaves at once, without the box that says printing has begun.
        if (choice != common::helpers::FileErrorRetry)
            return;
    }
    ctx_.dialogs->show(QStringLiteral("Print Procedure Costings"),
                       QStringLiteral("Now printing procedure costings information."),
                       common::MsgIcon::Information);
}

void PriceForm::exit() {
    close();
}

void PriceForm::closeEvent(QCloseEvent* event) {
    // Saves the row still being edited, which no change of row has saved. closed_ is set here so
    // that the destructor, which follows the accepted close, does not enable the menu a second
    // time.
    if (!closed_) {
        if (current_ >= 0)
            model_.save(current_);
        closed_ = true;
        view_.EnableMainMenu();
    }
    event->accept();
}

} // namespace stenrow
