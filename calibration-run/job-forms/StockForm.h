#pragma once
// The stock picker window over StockPicker: type and category lists, the items of the
// category, the certificate type for calibration items, Select and Cancel. Modal; the
// caller reads the pick from the logic after it closes.

#include "calibration-run/job/StockPicker.h"

#include <QDialog>

#include <utility>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

namespace runval {

class StockForm : public QDialog {
    Q_OBJECT
public:
    // `currency`: the laboratory's currency symbol, whole, before every price (ReadCurrencySymbol).
    StockForm(StockPicker& picker, const QString& currency, QWidget* parent = nullptr);
    // Captions and type entries in the laboratory's language ([RVScreen 32]); nothing for
    // English, a missing language database or a language without a row.
    void InitLang(const QString& languageDatabasePath, const QString& languageName);
    // Chooses a type entry (0..4) as the operator would.
    void chooseType(int entry);
    StockPicker& picker() { return picker_; }
    // Escape and the title bar's close cancel as the Cancel button does: nothing is picked.
    void reject() override;

private:
    // The constructor's steps: the type and category boxes, the items, the certificate-type
    // frame with Select and Cancel (returned), the actions.
    void buildFilters(QVBoxLayout* column);
    void buildGrid(QVBoxLayout* column);
    std::pair<QPushButton*, QPushButton*> buildFrameAndButtons(QVBoxLayout* column);
    void connectActions(QPushButton* select, QPushButton* cancel);
    void showCategories();
    void showItems();
    void showFrame();
    StockPicker& picker_;
    QString currency_;
    QComboBox* types_ = nullptr;
    QComboBox* categories_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QRadioButton* accredited_ = nullptr;
    QRadioButton* standard_ = nullptr;
    bool filling_ = false;
};

} // namespace runval
