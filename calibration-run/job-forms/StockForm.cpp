/*
 * Shows a StockPicker as a modal dialog: the picker holds the choices and the widgets mirror them.
 * The constructor builds the widgets, connects them and then fills them from the picker. A choice
 * by the operator goes to the picker first, after which the widgets that depend on it are redrawn
 * in a chain: the type refreshes the categories, the categories refresh the items, the items
 * refresh the certificate frame. While the code itself changes widgets, filling_ or a signal
 * blocker keeps those changes from returning as choices. The picker is held by reference and has
 * to outlive the dialog.
 */
#include "calibration-run/job-forms/StockForm.h"

#include "common/gui/CaptionApplier.h"
#include "common/lang/LanguageTable.h"
#include "common/text/EngValue.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace runval {

namespace {
// A price in the laboratory's currency, its number in the locale's form ("£1,234.50",
// "£1.234,50"); empty when none.
QString priceText(const std::optional<double>& price, const QString& currency) {
    // Only a missing price gives a blank cell; a stored price of 0 is still shown as an amount.
    return price ? currency + common::text::FormatNumber(*price, QStringLiteral("#,##0.00")) : QString();
}
} // namespace

StockForm::StockForm(StockPicker& picker, const QString& currency, QWidget* parent)
    : QDialog(parent), picker_(picker), currency_(currency) {
    setObjectName(QStringLiteral("StockForm"));
    setWindowTitle(QStringLiteral("Select a Product / Service"));
    setModal(true);
    resize(760, 440);
    auto* column = new QVBoxLayout(this);
    buildFilters(column);
    buildGrid(column);
    // The two buttons are not kept as members; they are handed straight on to be connected.
    const auto [select, cancel] = buildFrameAndButtons(column);
    connectActions(select, cancel);

    // The signals are already connected, so without the flag this would call chooseType on the
    // picker for a type it already has. showCategories then does the first filling from the
    // picker's present state.
    filling_ = true;
    types_->setCurrentIndex(picker_.type());
    filling_ = false;
    showCategories();
    types_->setFocus();
}

void StockForm::buildFilters(QVBoxLayout* column) {
    auto* filters = new QGridLayout;
    column->addLayout(filters);
    types_ = new QComboBox(this);
    types_->setObjectName(QStringLiteral("PSCombo"));
    // The position in this list is the type number passed to the picker, so the entries may be
    // relabelled but not reordered.
    types_->addItems(StockPicker::typeEntries());
    categories_ = new QComboBox(this);
    categories_->setObjectName(QStringLiteral("CatCombo"));
    categories_->setMinimumContentsLength(30);
    auto* typeLabel = new QLabel(QStringLiteral("TYPE :"), this);
    typeLabel->setObjectName(QStringLiteral("TypeLab"));
    typeLabel->setBuddy(types_);
    auto* categoryLabel = new QLabel(QStringLiteral("CATEGORY :"), this);
    categoryLabel->setObjectName(QStringLiteral("CatLab"));
    categoryLabel->setBuddy(categories_);
    filters->addWidget(typeLabel, 0, 0);
    filters->addWidget(types_, 0, 1);
    filters->addWidget(categoryLabel, 1, 0);
    filters->addWidget(categories_, 1, 1);
    filters->setColumnStretch(1, 1);
}

void StockForm::buildGrid(QVBoxLayout* column) {
    grid_ = new QTableWidget(0, 5, this);
    grid_->setObjectName(QStringLiteral("ActGrid"));
    // This column order is repeated in the cells of showItems and in the column numbers 0 to 4 of
    // InitLang; a change here has to be made in all three.
    grid_->setHorizontalHeaderLabels({QStringLiteral("Stock Code"), QStringLiteral("Description"),
                                      QStringLiteral("Category"), QStringLiteral("Cost (UKAS)"),
                                      QStringLiteral("Cost (STD)")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells are a display of the picker's items, so editing is off and a click selects a whole
    // row.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Overrides the previous line for the description alone, which takes the width the other
    // columns leave.
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->setWordWrap(false);
    column->addWidget(grid_, 1);
}

std::pair<QPushButton*, QPushButton*> StockForm::buildFrameAndButtons(QVBoxLayout* column) {
    auto* bottom = new QHBoxLayout;
    column->addLayout(bottom);
    frame_ = new QGroupBox(QStringLiteral("Certificate Type"), this);
    frame_->setObjectName(QStringLiteral("TypeFrame"));
    auto* frameRow = new QHBoxLayout(frame_);
    accredited_ = new QRadioButton(QStringLiteral("Accredited"), frame_);
    accredited_->setObjectName(QStringLiteral("AcredOpt"));
    standard_ = new QRadioButton(QStringLiteral("Standard"), frame_);
    standard_->setObjectName(QStringLiteral("StdOpt"));
    // Neither may be set: the choices are not exclusive through Qt, the logic keeps them so.
    accredited_->setAutoExclusive(false);
    standard_->setAutoExclusive(false);
    frameRow->addWidget(accredited_);
    frameRow->addWidget(standard_);
    bottom->addWidget(frame_);
    bottom->addStretch();
    auto* select = new QPushButton(QStringLiteral("&Select Item"), this);
    select->setObjectName(QStringLiteral("AddStockBut"));
    // Enter presses Select unless another button has the focus.
    select->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CloseBut"));
    bottom->addWidget(select);
    bottom->addWidget(cancel);
    return {select, cancel};
}

void StockForm::connectActions(QPushButton* select, QPushButton* cancel) {
    // An index below 0 means that no entry is selected, which is no type to pass on.
    connect(types_, &QComboBox::currentIndexChanged, this, [this](int entry) {
        if (filling_ || entry < 0)
            return;
        picker_.chooseType(entry);
        showCategories();
    });
    connect(categories_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (filling_)
            return;
        picker_.chooseCategory(name);
        showItems();
    });
    // Only the new row of the signal's four values is taken. It is passed on even when it is -1,
    // for no current cell.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_)
            picker_.setCurrent(row);
    });
    // A double click goes through the Select button, so it meets the same check in
    // picker_.select() as a click on it. The first press has already made the row current.
    connect(grid_, &QTableWidget::cellDoubleClicked, select, &QPushButton::click);
    // Switching off is passed on as well as switching on. showFrame then sets both buttons from
    // the picker, which decides how one choice affects the other.
    connect(accredited_, &QRadioButton::toggled, this, [this](bool on) {
        picker_.setAccredited(on);
        showFrame();
    });
    connect(standard_, &QRadioButton::toggled, this, [this](bool on) {
        picker_.setStandard(on);
        showFrame();
    });
    // The dialog stays open when the picker does not accept the selection.
    connect(select, &QPushButton::clicked, this, [this] {
        if (picker_.select())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &StockForm::reject);
}

void StockForm::reject() {
    // The picker is cancelled before the dialog closes, so a caller that reads the pick afterwards
    // finds the cancelled state.
    picker_.cancel();
    QDialog::reject();
}

void StockForm::InitLang(const QString& languageDatabasePath, const QString& languageName) {
    if (common::lang::isEnglish(languageName))
        return;
    const auto table =
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("RVScreen 32"));
    if (!table.loaded())
        return;
    // The names in the second place are the object names set by the build methods, and the numbers
    // are grid columns. "Category" and "Cancel" show that a key belongs to a text and not to one
    // control: "Category" serves both a column heading and a label.
    common::gui::applyCaptions(this, table,
                               {{QStringLiteral("Select Product"), QString()},
                                {QStringLiteral("Stock Code"), QStringLiteral("ActGrid"), 0},
                                {QStringLiteral("Description"), QStringLiteral("ActGrid"), 1},
                                {QStringLiteral("Category"), QStringLiteral("ActGrid"), 2},
                                {QStringLiteral("CostUKAS"), QStringLiteral("ActGrid"), 3},
                                {QStringLiteral("CostSTD"), QStringLiteral("ActGrid"), 4},
                                {QStringLiteral("Certificate Type"), QStringLiteral("TypeFrame")},
                                {QStringLiteral("Cancel"), QStringLiteral("CloseBut")},
                                {QStringLiteral("Accredited"), QStringLiteral("AcredOpt")},
                                {QStringLiteral("Standard"), QStringLiteral("StdOpt")},
                                {QStringLiteral("Category"), QStringLiteral("CatLab")},
                                {QStringLiteral("Type"), QStringLiteral("TypeLab")}});
    // Changing the text of the current entry can send change signals; relabelling is no choice of
    // the operator and should not be announced as one.
    const QSignalBlocker blocked(types_);
    // The keys count from 1 and the entries from 0, so entry 0 looks up "Type1". The present
    // English text is passed along with the key.
    for (int k = 0; k < types_->count(); ++k)
        types_->setItemText(k, table.text(QStringLiteral("Type%1").arg(k + 1), types_->itemText(k)));
}

void StockForm::chooseType(int entry) {
    // If the index changes, the connected handler informs the picker and refreshes the lists. If
    // the box already shows this entry, Qt sends no signal, and the check below passes the choice
    // on directly when the picker's type is a different one.
    types_->setCurrentIndex(entry);
    if (picker_.type() != entry) {
        picker_.chooseType(entry);
        showCategories();
    }
}

void StockForm::showCategories() {
    // Clearing the box and adding the first entry both change its current text. Without the flag
    // the handler would call chooseCategory in the middle of the loop over the picker's own
    // categories.
    filling_ = true;
    categories_->clear();
    for (const auto& c : picker_.categories())
        categories_->addItem(c.name);
    // The box is not editable, so a name missing from the list changes nothing and the first entry
    // stays selected.
    categories_->setCurrentText(picker_.category());
    // The flag is a plain bool and does not nest, so it is cleared before showItems sets and
    // clears it for itself.
    filling_ = false;
    showItems();
}

void StockForm::showItems() {
    // Changing the number of rows can move the current cell; the flag keeps that from overwriting
    // the picker's current row.
    filling_ = true;
    const auto& items = picker_.items();
    grid_->setRowCount(static_cast<int>(items.size()));
    for (int r = 0; r < static_cast<int>(items.size()); ++r) {
        const auto& item = items[static_cast<size_t>(r)];
        // A missing description or category becomes an empty cell. The table takes ownership of
        // the new items and deletes those they replace.
        const QStringList cells{item.code, item.description.value_or(QString()),
                                item.category.value_or(QString()), priceText(item.sellPrice, currency_),
                                priceText(item.sellPriceStd, currency_)};
        for (int c = 0; c < cells.size(); ++c)
            grid_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // The grid row equals the index in the picker's items, so the grid must not be sorted on its
    // own. A negative index means no current item.
    if (picker_.current() >= 0)
        grid_->setCurrentCell(picker_.current(), 0);
    filling_ = false;
    showFrame();
}

void StockForm::showFrame() {
    frame_->setVisible(picker_.typeFrameShown());
    // Both buttons are set from the picker with their signals blocked; otherwise setting the first
    // would call the picker and enter showFrame again before the second is set.
    const QSignalBlocker a(accredited_), s(standard_);
    accredited_->setChecked(picker_.accredited());
    standard_->setChecked(picker_.standard());
}

} // namespace runval
