#pragma once
// The logic of the stock picker StockForm: the laboratory's stock catalogue narrowed by type
// group and category; one item is picked and, for a calibration item, the price basis
// (accredited or standard) chosen.

#include "calibration-run/job/JobSheet.h"
#include "common/repositories/StockRepository.h"

#include <QStringList>
#include <vector>

namespace common {
class DialogService;
}

namespace runval {

class StockPicker {
public:
    StockPicker(common::repositories::StockRepository& stock, common::DialogService& dialogs);

    // The five entries of the type list, in order.
    static const QStringList& typeEntries();

    // Opening: false (with the box naming the catalogue file) when the catalogue is missing
    // or cannot be read. The category list starts on every category, the first chosen.
    bool open();
    // Chooses type entry 0..4: its categories by name, the first chosen.
    void chooseType(int entry);
    int type() const { return type_; }
    const std::vector<common::repositories::StockCategory>& categories() const { return categories_; }
    // Chooses a category by name (blank: nothing listed): its items by stock code.
    void chooseCategory(const QString& name);
    const QString& category() const { return category_; }
    const std::vector<common::repositories::StockItem>& items() const { return items_; }
    // The current row of the item list (-1: none).
    void setCurrent(int row) { current_ = row; }
    int current() const { return current_; }

    // The certificate type frame: shown for a category whose name holds "calibration".
    bool typeFrameShown() const { return frameShown_; }
    bool accredited() const { return accredited_; }
    bool standard() const { return standard_; }
    void setAccredited(bool on);
    void setStandard(bool on);
    PriceBasis basis() const;

    // Select: false (with a box) when no item is current, or when the frame is shown and no
    // choice is set.
    bool select();
    void cancel() {
        cancelled_ = true;
        selected_ = false;
    }
    bool cancelled() const { return cancelled_; }
    // The picked item: the current row once Select took it, unless cancelled since; none
    // however else the window closed (Escape, its title bar) or when there is no row.
    const common::repositories::StockItem* picked() const;

private:
    bool report(const common::repositories::Error& error);
    void placeFrame();
    common::repositories::StockRepository& stock_;
    common::DialogService& dialogs_;
    int type_ = 4;
    std::vector<common::repositories::StockCategory> categories_;
    QString category_;
    std::vector<common::repositories::StockItem> items_;
    int current_ = -1;
    bool frameShown_ = false;
    bool accredited_ = true;
    bool standard_ = false;
    bool cancelled_ = false;
    bool selected_ = false;
};

// The box for a stock catalogue that is not there, naming the file.
void showStockCatalogueMissing(common::DialogService& dialogs, const QString& path);

} // namespace runval
