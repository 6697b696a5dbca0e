/*
 * Looks up categories and items in a stock catalogue that it opens for reading only. Categories
 * are all read and then filtered in code by the beginning of their names. Item queries go through
 * select(), which finds out from the table's fields which kind of catalogue it has and notes that
 * in each item. StockItem::price later relies on that note to choose between the newer and the
 * older price fields.
 */
#include "common/repositories/StockRepository.h"

#include "common/db/Statement.h"
#include "common/schema/Schema.h"

#include <QFileInfo>

namespace common::repositories {

using db::Database;

// The catalogue's kind decides, not which fields are filled: a newer item with an empty Sell_Price
// has no price, even if its Cost is 10.
std::optional<double> StockItem::price(bool standard) const {
    if (newerKind)
        return standard ? sellPriceStd : sellPrice;
    return standard ? stdCalCost : cost;
}

StockRepository::StockRepository(Connections& connections, QString path)
    : connections_(connections), path_(std::move(path)) {}

// Splits the path for Connections: "data/StockDB.mdb" becomes the folder "data" and the file
// "StockDB.mdb".
Database& StockRepository::open() {
    const QFileInfo file(path_);
    return connections_.open(file.path(), file.fileName(), Database::Mode::ReadOnly);
}

Status StockRepository::check() {
    return guarded<Done>([&] {
        open();
        return Done{};
    });
}

// Names are matched by their beginning, so "Services" and "SERVICE parts" both count as "service".
// A name with none of the three beginnings, even an empty one, is a spare part.
bool StockRepository::inTypeGroup(StockType type, const QString& categoryName) {
    const auto begins = [&](const char* word) {
        return categoryName.startsWith(QLatin1String(word), Qt::CaseInsensitive);
    };
    switch (type) {
    case StockType::SparePart:
        return !begins("service") && !begins("calibration") && !begins("finished products");
    case StockType::Calibration:
        return begins("calibration");
    case StockType::Repair:
    case StockType::AllServices:
        return begins("service");
    case StockType::AllItems:
        return true;
    }
    // Reached only by a value that is none of the enumerators, such as a number cast to StockType;
    // it selects nothing.
    return false;
}

Result<std::vector<StockCategory>> StockRepository::categories(StockType type) {
    return guarded<std::vector<StockCategory>>([&] {
        // Rows sharing a Name are all returned, in stored order.
        auto st = open().prepare(QStringLiteral("SELECT Name, Description, Nominal_Code FROM Category "
                                                "WHERE Name IS NOT NULL ORDER BY Name, rowid"));
        std::vector<StockCategory> out;
        while (st.next()) {
            const QString name = st.text(0);
            if (inTypeGroup(type, name))
                out.push_back({name, st.optionalText(1), st.optionalText(2)});
        }
        return out;
    });
}

// `condition` becomes part of the SQL as it stands, so it must be a literal of this class and must
// contain :key. Text supplied by a caller belongs in `key`, which is bound.
Result<std::vector<StockItem>> StockRepository::select(const QString& condition, const QString& key) {
    return guarded<std::vector<StockItem>>([&] {
        Database& db = open();
        // Sell_Price alone marks the newer kind; Sell_Price_Std is then selected along with it.
        bool newer = false;
        for (const auto& f : db.fields(schema::kStockItemTable))
            newer = newer || f.name.compare(QLatin1String("Sell_Price"), Qt::CaseInsensitive) == 0;
        // The two NULLs hold the places of the missing fields, so the column numbers read below
        // are the same for both kinds.
        const QString prices =
            newer ? QStringLiteral("i.Sell_Price, i.Sell_Price_Std") : QStringLiteral("NULL, NULL");
        // The nominal code comes from a subquery rather than a join: two category rows of the same
        // name do not double the item, and an item without a category row is still listed, with a
        // Null code.
        auto st =
            db.prepare(QStringLiteral("SELECT i.[Stock Code], i.Description, i.Category, i.Cost, ") + prices +
                       QStringLiteral(", i.[Std Cal Cost], "
                                      "(SELECT c.Nominal_Code FROM Category c WHERE c.Name = i.Category "
                                      "ORDER BY c.rowid LIMIT 1) "
                                      "FROM [Stock Item] i WHERE ") +
                       condition);
        st.bind(QStringLiteral("key"), key);
        std::vector<StockItem> out;
        // Keeps a Null apart from a stored price of 0.
        const auto number = [&st](int column) -> std::optional<double> {
            if (st.isNull(column))
                return std::nullopt;
            return st.real(column);
        };
        while (st.next()) {
            StockItem& item = out.emplace_back();
            item.code = st.text(0);
            item.description = st.optionalText(1);
            item.category = st.optionalText(2);
            item.cost = number(3);
            item.sellPrice = number(4);
            item.sellPriceStd = number(5);
            item.stdCalCost = number(6);
            item.nominalCode = st.optionalText(7);
            item.newerKind = newer;
        }
        return out;
    });
}

Result<std::vector<StockItem>> StockRepository::items(const QString& category) {
    // The category is compared exactly as stored, without the trimming that item() applies to
    // codes.
    return select(QStringLiteral("i.Category = :key ORDER BY i.[Stock Code], i.rowid"), category);
}

Result<StockItem> StockRepository::item(const QString& code) {
    // Blanks around either code are ignored, and LIMIT 1 leaves at most one item in the list.
    auto found = select(QStringLiteral("TRIM(i.[Stock Code]) = TRIM(:key) ORDER BY i.rowid LIMIT 1"), code);
    if (!found)
        return found.error();
    if (found->empty())
        return Error::noCurrentRecord();
    return found->front();
}

} // namespace common::repositories
