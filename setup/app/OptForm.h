#pragma once
// "Program Options": how the run program behaves, stored in RV98Opt.dat and DReport.dat on
// OK; the status check marker SCheck.dat follows its box at once.

#include "common/lang/LanguageTable.h"
#include "setup/app/SettingsWindows.h"
#include "setup/core/BramikContext.h"
#include "setup/core/ProgramOptionsEdit.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;

namespace bramik {

class OptForm : public PlacedSettingsWindow {
    Q_OBJECT
public:
    explicit OptForm(BramikContext& context, QWidget* parent = nullptr);

    void Load();
    void InitLang();
    void LoadReports();

    OptionsShown Shown() const;

private:
    void showOptions(const OptionsShown& shown);
    void printDefaultClicked(int box);
    void copiesChanged();
    void onOk();
    void onCancel();
    // Cancel's question; asked too when the main window closes over the window.
    bool mayDiscard();

    BramikContext& ctx_;
    common::lang::LanguageTable table_;
    bool viewOnly_ = false;
    QStringList loaded_; // ShownValues() once loaded: Cancel closes at once while they hold

    QButtonGroup* startScreen_ = nullptr;
    QButtonGroup* autoCal_ = nullptr;
    QButtonGroup* failMessage_ = nullptr;
    QCheckBox* warn_ = nullptr;
    std::array<QCheckBox*, 3> printDefault_{};
    QCheckBox* lastCal_ = nullptr;
    QCheckBox* recall_ = nullptr;
    QCheckBox* cofc_ = nullptr;
    QCheckBox* crystal_ = nullptr;
    QCheckBox* status_ = nullptr;
    QComboBox* copies_ = nullptr;
    QComboBox* report_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace bramik
