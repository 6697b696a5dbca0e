#pragma once
// What Next on the certificate comments screen does to the job before the job sheet opens:
// finds the stock item that prices the procedure's calibration (the registry's Stock Code,
// or picked once and then kept in the registry), puts the price of the run's certificate
// type into the job row's Cal_Cost, adds the fast-turnaround surcharge as service line 3
// when the job asks for it, and writes the item into the job row and service line 1.

#include "calibration-run/context/RunEnding.h"
#include "calibration-run/job/StockPicker.h"

#include <optional>
#include <QString>

namespace common {
class DialogService;
}

namespace runval {

// The picker the pricing shows when the procedure has no stock code yet.
class PricingHooks {
public:
    virtual ~PricingHooks() = default;
    // Shows the picker modally with that caption; it was preset by the pricing.
    virtual void pickStock(StockPicker& /*picker*/, const QString& /*caption*/) {}
};

struct PricingOutcome {
    QString stockCode; // "" when none was found
    bool priced = false;
};

// The surcharge in percent: the first item of Surcharge.dat in the certificates folder,
// rounded to a whole number; 0 when the file is missing or holds no number.
int surchargePercent(const QString& resultsPath);

class CalibrationPricing {
public:
    CalibrationPricing(EndingRun run, common::DialogService& dialogs, PricingHooks& hooks);
    // Prices the run's job. Each failure shows its box and the pricing goes on without that
    // price or line.
    PricingOutcome price();

private:
    QString registryStockCode();
    QString pickStockCode(common::repositories::StockRepository& stock);
    void fastTurnaround(common::repositories::StockRepository& stock, const QString& calCost, int calRef);
    void showFastTurnaroundMissing();
    void showError(const QString& text);

    EndingRun run_;
    common::DialogService& dialogs_;
    PricingHooks& hooks_;
};

} // namespace runval
