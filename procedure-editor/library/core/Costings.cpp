/*
 * Lists the registry's procedures with their stock codes, stores changed codes one row at a time,
 * draws the list on pages and builds the product picker's lines from the stock catalogue.
 * CostingModel::load fills the entries that the model's other methods share, and a row number is
 * an index into them. setCode alters only the entry in memory; save writes it to the registry and
 * takes back the value the registry reports. Columns may cut a code short, so the whole code
 * travels beside its line in both the model and the picker.
 */
#include "procedure-editor/library/core/Costings.h"

#include "common/files/FileLayer.h"
#include "common/repositories/RegistryRepository.h"
#include "common/text/EngValue.h"

#include <algorithm>

namespace stenrow {

namespace repos = common::repositories;
using repos::Text;

namespace {

const QString kSaveTitle = QStringLiteral("Error saving cost data");
constexpr int kPageLines = 60;

// `text` padded with blanks or cut to `width`.
QString column(const QString& text, int width) {
    return text.leftJustified(width, QLatin1Char(' '), true);
}

const QString kGap = QStringLiteral("   ");

} // namespace

// The mark takes the last of the five places, and an unaccredited number gets a blank there so
// that the digits still line up: "12" becomes "  12u" or "  12 ". The test for "/N" is
// case-sensitive and ignores blanks around the version.
QString costingLine(const CostingEntry& entry) {
    const bool accredited = entry.version.trimmed().endsWith(QLatin1String("/N"));
    const QString number = entry.procedure + (accredited ? QStringLiteral("u") : QStringLiteral(" "));
    return number.rightJustified(5, QLatin1Char(' '), true) + kGap + column(entry.model, 8) + kGap +
           column(entry.description.trimmed(), 20) + kGap + column(entry.version.trimmed(), 8) + kGap +
           column(entry.code.trimmed(), 20) + QStringLiteral("    ");
}

CostingModel::CostingModel(StenrowContext& ctx, QObject* parent) : QAbstractListModel(parent), ctx_(ctx) {}

// Both failures return before the model reset begins, so the entries and the views on them stay as
// they were.
bool CostingModel::load(CreateView& view) {
    repos::RegistryRepository registry(*ctx_.Databases, ctx_.ProcPath());
    auto rows = registry.all();
    const QString title = QStringLiteral("View / Edit Procedure Costs");
    if (!rows) {
        ctx_.dialogs->show(title, QStringLiteral("No Procedures Found On System\n\n") + rows.error().message,
                           common::MsgIcon::Exclamation);
        return false;
    }
    if (rows->empty()) {
        ctx_.dialogs->show(title, QStringLiteral("No Procedures Found On System"),
                           common::MsgIcon::Exclamation);
        return false;
    }
    view.SetStatusText(QStringLiteral("Loading in procedure costs..."));
    // Attached views drop their indexes between begin and end of the reset, so nothing may return
    // between the two calls.
    beginResetModel();
    entries_.clear();
    entries_.reserve(rows->size());
    // The empty case has already returned, so this never divides by zero. With 400 rows the step
    // is 0.25: the first three rows give 0 and the fourth gives 1.
    const double step = 100.0 / static_cast<double>(rows->size());
    int shown = -1;
    for (size_t i = 0; i < rows->size(); ++i) {
        repos::RegistryRecord& r = rows.value()[i];
        CostingEntry& e = entries_.emplace_back();
        e.procedure = repos::text(r.PROCEDURE).trimmed();
        e.model = std::move(r.MODEL).value_or(QString());
        e.description = std::move(r.DESCRIPTION).value_or(QString());
        e.version = std::move(r.VERSION).value_or(QString());
        // The shown code must be read before the next line moves the field away. loadedCode keeps
        // the field as an optional, so an absent code stays distinct from an empty one.
        e.code = repos::text(r.Stock_Code);
        e.loadedCode = std::move(r.Stock_Code);
        const int progress = static_cast<int>(step * static_cast<double>(i + 1));
        // Only a changed whole number reaches the view; starting from -1 lets the first value
        // through even when it is 0.
        if (progress != shown)
            view.SetProgress(shown = progress);
    }
    endResetModel();
    view.SetStatusText(QString());
    view.SetProgress(0);
    return true;
}

int CostingModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant CostingModel::data(const QModelIndex& index, int role) const {
    // entry() indexes the vector unchecked, so the range must be tested here first.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CostingEntry& e = entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return costingLine(e);
    case kProcedureRole:
        return e.procedure;
    case kStockCodeRole:
        return e.code;
    default:
        return {};
    }
}

// loadedCode is left alone, which is how changed() can tell an edit until save runs. A row out of
// range is ignored.
void CostingModel::setCode(int row, const QString& code) {
    if (row < 0 || row >= rowCount())
        return;
    entries_[static_cast<size_t>(row)].code = code.left(kStockCodeLength);
    emit dataChanged(index(row), index(row));
}

// A row out of range counts as success, with nothing written. After a failed store both codes keep
// their values, so the same save can be tried again.
bool CostingModel::save(int row) {
    if (row < 0 || row >= rowCount())
        return true;
    CostingEntry& e = entries_[static_cast<size_t>(row)];
    repos::RegistryRepository registry(*ctx_.Databases, ctx_.ProcPath(),
                                       common::db::Database::Mode::ReadWrite);
    // changed() compares trimmed texts, so "AB1 " over a loaded "AB1" passes the loaded value as
    // both old and wanted. Blanking a code that was "AB1" passes an empty text, not an absent one.
    const Text wanted = e.changed() ? Text(e.code.trimmed()) : e.loadedCode;
    const auto stored = registry.storeStockCode(e.procedure, e.loadedCode, wanted);
    if (!stored) {
        ctx_.dialogs->show(kSaveTitle,
                           QStringLiteral("Error - Cannot save data to QRef.mdb\n\nReason : ") +
                               stored.error().message + QStringLiteral("\n\nClick OK to continue."),
                           common::MsgIcon::Exclamation);
        return false;
    }
    // Both fields take the stored value, so changed() is false again and the next save starts from
    // what the registry now holds.
    e.loadedCode = *stored;
    e.code = repos::text(*stored);
    emit dataChanged(index(row), index(row));
    return true;
}

QStringList CostingModel::lines() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(entries_.size()));
    for (const CostingEntry& e : entries_)
        out << costingLine(e);
    return out;
}

void drawCostings(common::canvas::PageCanvas& canvas, const QStringList& lines, const QStringList& headings,
                  const QString& title) {
    const auto rule = [&canvas](double y) { canvas.line(QPointF(0, y), QPointF(198, y)); };
    const auto headingRow = [&](double y) {
        canvas.setFont(QStringLiteral("Arial"), 9.75);
        canvas.setBold(true);
        const double xs[] = {23, 37, 60, 109, 132};
        // Stops at five captions or at the end of a shorter list; the first caption is replaced by
        // "No." whatever was passed.
        for (int k = 0; k < 5 && k < headings.size(); ++k) {
            // Underlined: a rule under the caption's width.
            const QString caption = k == 0 ? QStringLiteral("No.") : headings[k];
            canvas.text(QPointF(xs[k], y), caption);
            const double width = canvas.textWidth(caption);
            canvas.line(QPointF(xs[k], y + 4.2), QPointF(xs[k] + width, y + 4.2));
        }
        // The lines are aligned with blanks, which works only in a fixed-pitch font, so each
        // heading row must switch back to it before lines are drawn.
        canvas.setFont(QStringLiteral("Courier New"), 9.75);
        canvas.setBold(false);
    };
    canvas.setLineWidth(2);
    canvas.setFont(QStringLiteral("Arial"), 13.5);
    canvas.setBold(true);
    rule(3);
    canvas.text(QPointF(55, 4), title);
    rule(10);
    headingRow(14);
    double y = 20;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        canvas.text(QPointF(20, y), lines[i]);
        y += 4;
        // Tested after the line is drawn: the first page takes indexes 0 to 60, the last at y 260,
        // and later pages take 60 lines each, from y 15 to 251. The lower bound keeps index 0 from
        // starting a page.
        if (i >= kPageLines && i % kPageLines == 0) {
            canvas.newPage();
            headingRow(5);
            y = 15;
        }
    }
}

// A symbol "£" and a price of 12.5 give "£12.50" and four blanks; the text for no price is also 10
// characters, so the next column stays in line.
QString pickerPrice(const std::optional<double>& price, const QString& currency) {
    if (!price)
        return QStringLiteral("Not Set   ");
    return (currency + common::text::FormatNumber(*price, QStringLiteral("####0.00")))
        .leftJustified(10, QLatin1Char(' '));
}

// The blank before the colon counts: "Calibration : Torque" matches, "Calibration: Torque" does
// not, nor does a name with a leading blank.
bool showsStandardPrice(const QString& category) {
    return category.left(13).compare(QLatin1String("calibration :"), Qt::CaseInsensitive) == 0;
}

QString pickerLine(const repos::StockItem& item, bool standardColumn, const QString& currency) {
    const QString separator = QStringLiteral(" : ");
    QString line = column(item.code, 20) + separator + column(repos::text(item.description), 30) + separator +
                   pickerPrice(item.price(false), currency);
    if (standardColumn)
        line += separator + pickerPrice(item.price(true), currency);
    return line;
}

StockPicker::StockPicker(StenrowContext& ctx) : ctx_(ctx), stock_(*ctx.Databases, ctx.StockDbFile) {}

bool StockPicker::catalogueFound() const {
    // An empty name is ruled out first, so it is never handed to the path lookup.
    return !ctx_.StockDbFile.isEmpty() && common::files::resolvePath(ctx_.StockDbFile).has_value();
}

void StockPicker::reportMissingCatalogue() const {
    ctx_.dialogs->show(QStringLiteral("Stock Database Not Found"),
                       QStringLiteral("Stock database \n\n") + ctx_.StockDbFile +
                           QStringLiteral("\n\n could not be found."),
                       common::MsgIcon::Exclamation);
}

void StockPicker::problem(const QString& description) const {
    ctx_.dialogs->show(QStringLiteral("Dravelon : Problem Detected"),
                       QStringLiteral("The following problem was detected : \n\n") + description +
                           QStringLiteral("\n\nClick OK to continue"),
                       common::MsgIcon::Information);
}

// An empty list can also mean that there are no calibration categories; only an error shows a box.
QStringList StockPicker::categories() {
    const auto found = stock_.categories(repos::StockType::Calibration);
    if (!found) {
        problem(found.error().message);
        return {};
    }
    QStringList names;
    for (const repos::StockCategory& c : *found)
        names << c.name.trimmed();
    names.sort(Qt::CaseInsensitive);
    return names;
}

std::vector<StockPicker::Item> StockPicker::items(QString& category) {
    const auto found = stock_.items(category);
    if (!found) {
        problem(found.error().message);
        return {};
    }
    std::vector<Item> out;
    // Must come before the price test below, which goes by the category text held with the items.
    // With no items, or none on the first, the caller's text stands.
    if (!found->empty() && found->front().category)
        category = *found->front().category;
    // Decided once for the whole list, so all its lines have the same columns.
    const bool standard = showsStandardPrice(category);
    const QString currency = common::settings::ReadCurrencySymbol(ctx_.DataPath());
    out.reserve(found->size());
    for (const repos::StockItem& item : *found)
        out.push_back({pickerLine(item, standard, currency), item.code});
    return out;
}

} // namespace stenrow
