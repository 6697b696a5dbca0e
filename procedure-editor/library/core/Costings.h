#pragma once
// The procedure costings: every registered procedure with the stock code of the calibration
// the laboratory sells for it (the registry's Stock Code), listed in fixed columns, edited one
// row at a time and printed; and the lines of the product picker over the stock catalogue.
// Each line keeps the whole stock code beside it (40 characters), however much its column
// shows.

#include "common/canvas/PageCanvas.h"
#include "common/repositories/Records.h"
#include "common/repositories/StockRepository.h"
#include "common/settings/SettingsFiles.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <QAbstractListModel>
#include <QStringList>
#include <vector>

namespace stenrow {

inline constexpr int kStockCodeLength = 40;

// One registered procedure in the costing list.
struct CostingEntry {
    QString procedure; // PROCEDURE, trimmed
    QString model, description, version;
    common::repositories::Text loadedCode; // Stock Code as last read from the registry
    QString code;                          // the code shown (typed or picked), up to 40 characters
    bool changed() const { return code.trimmed() != loadedCode.value_or(QString()).trimmed(); }
};

// The fixed-column line of an entry: number and "u" for an accredited version (ending in
// "/N") right aligned in 5, model in 8, description in 20, version in 8, stock code in 20,
// three blanks between columns and four after.
QString costingLine(const CostingEntry& entry);

// The costing list as a model: one row per registered procedure in numeric order. Qt::DisplayRole
// gives the line, kProcedureRole the registry row's PROCEDURE, kStockCodeRole the whole code.
class CostingModel : public QAbstractListModel {
public:
    static constexpr int kProcedureRole = Qt::UserRole;
    static constexpr int kStockCodeRole = Qt::UserRole + 1;

    explicit CostingModel(StenrowContext& ctx, QObject* parent = nullptr);

    // Reads the registry: "Loading in procedure costs..." with the progress on `view`. False
    // (the list stays empty) when it holds no procedure ("No Procedures Found On System") or
    // cannot be read (the reason in the same box).
    bool load(CreateView& view);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const CostingEntry& entry(int row) const { return entries_[static_cast<size_t>(row)]; }
    // The code typed or picked for a row (cut to 40 characters); its line follows.
    void setCode(int row, const QString& code);
    // Stores the row's code in the registry under its lock. A code the user did not change
    // leaves what the registry holds (Runval's save screen may have stored one meanwhile), and
    // the row shows it. On failure the "Error saving cost data" box; the row keeps the typed
    // code. False when it could not be stored.
    bool save(int row);

    QStringList lines() const;

private:
    StenrowContext& ctx_;
    std::vector<CostingEntry> entries_;
};

// The printed costings on `canvas`: title, headings (`headings`: the captions of the five
// heading buttons) and the lines from y 20, 4 mm apart; a new page with headings at y 5 and
// lines from y 15 after line index 60 and every further multiple of 60.
void drawCostings(common::canvas::PageCanvas& canvas, const QStringList& lines, const QStringList& headings,
                  const QString& title = QStringLiteral("Stenrow Procedure Costing Information"));

// ---- the product picker ----

// A price as the picker shows it: the laboratory's currency symbol (`currency`, whole) and the
// price "####0.00", padded to 10 characters and never cut; "Not Set   " when none.
QString pickerPrice(const std::optional<double>& price,
                    const QString& currency = common::settings::DefaultCurrencySymbol);
// True for a category whose first 13 characters are "calibration :" (any case): its items
// show the standard price too.
bool showsStandardPrice(const QString& category);
// The line of a stock item: code in 20, description in 30, price, and the standard price for
// `standardColumn`, " : " between.
QString pickerLine(const common::repositories::StockItem& item, bool standardColumn,
                   const QString& currency = common::settings::DefaultCurrencySymbol);

// The picker's reading of the stock catalogue.
class StockPicker {
public:
    explicit StockPicker(StenrowContext& ctx);

    // The catalogue file exists (it is named and found).
    bool catalogueFound() const;
    // The "Stock Database Not Found" box.
    void reportMissingCatalogue() const;

    // The trimmed names of the calibration categories, sorted; empty on an error (shown).
    QStringList categories();
    struct Item {
        QString line;
        QString code; // the whole stock code
    };
    // The items of a category by stock code; `category` becomes the first item's own
    // category text. Errors are shown in the "Dravelon : Problem Detected" box.
    std::vector<Item> items(QString& category);

private:
    void problem(const QString& description) const;
    StenrowContext& ctx_;
    common::repositories::StockRepository stock_;
};

} // namespace stenrow
