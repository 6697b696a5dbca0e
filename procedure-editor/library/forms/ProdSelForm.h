#pragma once
// ProdSelForm, the product picker: the calibration products of the stock catalogue by
// category, with their prices. The caller takes the chosen product's whole stock code.

#include "procedure-editor/library/core/Costings.h"

#include <optional>
#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;

namespace stenrow {

class ProdSelForm : public QDialog {
public:
    explicit ProdSelForm(StenrowContext& ctx, QWidget* parent = nullptr);

    // Fills the list for the category shown in CatCombo.
    void DisplayCat();
    // The whole stock code of the line chosen with OK; nullopt before OK.
    const std::optional<QString>& chosenCode() const { return chosen_; }

    QListWidget* StockList() const { return list_; }
    QComboBox* CatCombo() const { return categories_; }

private:
    void select();

    StenrowContext& ctx_;
    StockPicker picker_;
    QListWidget* list_;
    QComboBox* categories_;
    QLabel* price0_;
    QLabel* price1_;
    std::optional<QString> chosen_;
    bool filling_ = false;
};

// Opens the picker modally over `parent`: the whole stock code of the product chosen, or
// nullopt when cancelled or when there is no catalogue (its box shown). The header editor's
// stock code and the costings window both pick through it.
std::optional<QString> pickStockCode(StenrowContext& ctx, QWidget* parent);

} // namespace stenrow
