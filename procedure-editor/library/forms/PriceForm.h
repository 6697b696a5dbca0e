#pragma once
// PRICEFORM, "View / Edit Instrument Costings": every registered procedure with its stock
// code, one row edited at a time (typed, or picked from the stock catalogue), and the list
// printed. A row's code is stored when another row is chosen and when the window closes.

#include "procedure-editor/library/core/Costings.h"

#include <functional>
#include <optional>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace stenrow {

class PriceForm : public QWidget {
public:
    // Opens the window over the main window (`view`, whose menu it disables until it closes)
    // and loads the list.
    PriceForm(StenrowContext& ctx, CreateView& view, QWidget* parent = nullptr);
    ~PriceForm() override;

    // What Find Stock Code opens (tests put their own picker here): the chosen code or nullopt.
    using Picker = std::function<std::optional<QString>()>;
    void SetPicker(Picker picker) { picker_ = std::move(picker); }

    QListView* PROCLIST() const { return list_; }
    QLineEdit* PRICETEXT() const { return entry_; }
    CostingModel& model() { return model_; }
    int currentRow() const { return current_; }

    void chooseRow(int row);
    void findStockCode();
    void printCostings();
    void exit();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showRow(int row);
    void typed(const QString& text);

    StenrowContext& ctx_;
    CreateView& view_;
    CostingModel model_;
    QListView* list_;
    QGroupBox* panel_;
    QLineEdit* entry_;
    QPushButton* stockBut_;
    QPushButton* printBut_;
    QPushButton* exitBut_;
    QStringList headings_;
    Picker picker_;
    int current_ = -1;
    bool filling_ = false; // the window sets the entry box: not typing
    bool closed_ = false;
};

} // namespace stenrow
