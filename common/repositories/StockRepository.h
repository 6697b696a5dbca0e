#pragma once
// The stock catalogue (StockDB.mdb) that the laboratory's stock and sales system keeps:
// its categories and stock items, read only. Catalogues come in two kinds: the older
// prices items in Cost and Std Cal Cost only, the newer adds Sell_Price (the accredited
// price) and Sell_Price_Std (the standard price); an item read from an older catalogue
// has those two empty and `newerKind` false.

#include "common/repositories/Connections.h"
#include "common/repositories/Records.h"
#include "common/repositories/Result.h"

#include <optional>
#include <QString>
#include <vector>

namespace common::repositories {

// The type groups of the stock picker, in the order of its type list. Each selects
// categories by the beginning of their Name, letter case ignored.
enum class StockType {
    SparePart = 1, // neither "service", "calibration" nor "finished products"
    Calibration,   // "calibration"
    Repair,        // "service"
    AllServices,   // "service"
    AllItems,      // every category
};

struct StockCategory {
    QString name;
    Text description;
    Text nominalCode;
};

struct StockItem {
    QString code; // Stock Code, as stored
    Text description;
    Text category;
    std::optional<double> cost, sellPrice, sellPriceStd, stdCalCost; // nullopt: Null or no such field
    Text nominalCode; // Nominal_Code of the item's category row
    bool newerKind = true;

    // The price of a calibration at the standard (`standard`) or the accredited price, or of
    // any other item (accredited): the newer field, or in an older catalogue the older one.
    std::optional<double> price(bool standard) const;
};

class StockRepository {
public:
    // `path`: the catalogue file (StockDbPath); its name is found without regard to case.
    StockRepository(Connections& connections, QString path);

    const QString& path() const { return path_; }
    // NotFound (fileMissing) when there is no catalogue, DatabaseError when it cannot be read.
    Status check();
    // The categories of a type group by Name.
    Result<std::vector<StockCategory>> categories(StockType type);
    // The items of a category (bound), by Stock Code, each with its category's nominal code.
    Result<std::vector<StockItem>> items(const QString& category);
    // The item with that Stock Code (bound; the first in stored order). NotFound when none.
    Result<StockItem> item(const QString& code);

    static bool inTypeGroup(StockType type, const QString& categoryName);

private:
    db::Database& open();
    Result<std::vector<StockItem>> select(const QString& condition, const QString& key);
    Connections& connections_;
    QString path_;
};

} // namespace common::repositories
