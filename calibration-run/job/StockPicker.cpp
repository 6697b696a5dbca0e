/*
 * Narrows a stock catalogue from type to category to item and hands out the chosen row with its
 * price basis. open() and chooseType() load categories and pass the first to chooseCategory(),
 * which lists its items, makes the first current and decides whether a certificate type must be
 * chosen. select() checks the choice, and picked() gives an item only after that succeeded.
 */
#include "calibration-run/job/StockPicker.h"

#include "common/services/DialogService.h"

#include <QDir>

namespace runval {

using common::repositories::StockType;

namespace {
const QChar kStockCR(u'\r');
}

void showStockCatalogueMissing(common::DialogService& dialogs, const QString& path) {
    dialogs.show(QStringLiteral("Stock Database Not Found"),
                 QStringLiteral("Stock database ") + kStockCR + kStockCR + QDir::toNativeSeparators(path) +
                     kStockCR + kStockCR + QStringLiteral(" could not be found."),
                 common::MsgIcon::Exclamation);
}

StockPicker::StockPicker(common::repositories::StockRepository& stock, common::DialogService& dialogs)
    : stock_(stock), dialogs_(dialogs) {}

// The order matters: chooseType() turns the position into a StockType, and open() takes position 4
// as the entry for all items.
const QStringList& StockPicker::typeEntries() {
    static const QStringList entries{QStringLiteral("SPARE / REPLACEMENT PART"),
                                     QStringLiteral("CALIBRATION"), QStringLiteral("REPAIR"),
                                     QStringLiteral("ALL SERVICES"), QStringLiteral("ALL ITEMS")};
    return entries;
}

// Returns false in either case, so open() can return the result directly.
bool StockPicker::report(const common::repositories::Error& error) {
    if (error.fileMissing())
        showStockCatalogueMissing(dialogs_, stock_.path());
    else
        showErrorDetected(dialogs_, error.message);
    return false;
}

bool StockPicker::open() {
    auto all = stock_.categories(StockType::AllItems);
    if (!all)
        return report(all.error());
    type_ = 4;
    categories_ = std::move(all).value();
    // The category box shows the first category: its items are listed and its frame placed,
    // as when the operator chooses it.
    chooseCategory(categories_.empty() ? QString() : categories_.front().name);
    return true;
}

void StockPicker::chooseType(int entry) {
    type_ = entry;
    // Entry 0 becomes StockType value 1 and entry 4 becomes 5.
    auto found = stock_.categories(static_cast<StockType>(entry + 1));
    if (!found) {
        report(found.error());
        return;
    }
    categories_ = std::move(found).value();
    chooseCategory(categories_.empty() ? QString() : categories_.front().name);
}

// The old items go before the read, so a failed read leaves an empty list and no current row.
void StockPicker::chooseCategory(const QString& name) {
    category_ = name;
    items_.clear();
    current_ = -1;
    if (!name.trimmed().isEmpty()) {
        auto found = stock_.items(name);
        if (!found)
            report(found.error());
        else
            items_ = std::move(found).value();
    }
    if (!items_.empty())
        current_ = 0;
    placeFrame();
}

// Leaving a calibration category drops the accredited choice, so on returning with neither choice
// set, select() asks for one.
void StockPicker::placeFrame() {
    frameShown_ = category_.contains(QLatin1String("calibration"), Qt::CaseInsensitive);
    if (!frameShown_)
        accredited_ = false;
}

// Switching one choice on clears the other, but switching it off sets nothing, so both can be off
// and basis() then gives None.
void StockPicker::setAccredited(bool on) {
    accredited_ = on;
    if (on)
        standard_ = false;
}

void StockPicker::setStandard(bool on) {
    standard_ = on;
    if (on)
        accredited_ = false;
}

PriceBasis StockPicker::basis() const {
    if (standard_)
        return PriceBasis::Standard;
    return accredited_ ? PriceBasis::Accredited : PriceBasis::None;
}

bool StockPicker::select() {
    // Tested before the row, so a missing certificate type is reported first even when the list is
    // empty.
    if (frameShown_ && !accredited_ && !standard_) {
        dialogs_.show(QStringLiteral("Select Certificate Type"),
                      QStringLiteral("Please select a calibration type (Accredited or Standard)"),
                      common::MsgIcon::Information);
        return false;
    }
    if (current_ < 0 || current_ >= static_cast<int>(items_.size())) {
        dialogs_.show(QStringLiteral("Item Not Selected"),
                      QStringLiteral("Please select an item from the list, or click Cancel."),
                      common::MsgIcon::Information);
        return false;
    }
    cancelled_ = false;
    selected_ = true;
    return true;
}

// The row is checked again because it can change after select(). The pointer leads into the item
// list and is invalid once another category is chosen.
const common::repositories::StockItem* StockPicker::picked() const {
    if (!selected_ || cancelled_ || current_ < 0 || current_ >= static_cast<int>(items_.size()))
        return nullptr;
    return &items_[static_cast<size_t>(current_)];
}

} // namespace runval
