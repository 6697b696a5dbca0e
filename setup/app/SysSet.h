#pragma once
// "System Settings": the laboratory's roots, cards, numbering files, stock and photo
// folders and language, over SystemSettings. OK checks everything first and writes only
// when every check has passed; Cancel and an abandoned OK write nothing. The language
// choice is written at once.

#include "setup/app/SettingsWindows.h"
#include "setup/core/BramikContext.h"
#include "setup/core/SystemSettings.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace bramik {

class SysSet : public PlacedSettingsWindow {
    Q_OBJECT
public:
    // The hidden key that unlocks the programs path box (typed anywhere on the window; it is
    // typed into the box that has the focus as well).
    static constexpr char16_t kUnlockKey = u'`';

    explicit SysSet(BramikContext& context, QWidget* parent = nullptr);

    void Load();
    void InitLang();
    void LoadLanguages();

    // The values as the window shows them.
    SystemSettingsValues Shown() const;
    bool ViewOnly() const { return viewOnly_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const SettingsProblem& problem);
    void showValues(const SystemSettingsValues& values);
    void setProgramsUnlocked(bool unlocked);
    void onProgTextEdited();
    void onDioEdited();
    void onLanguageChosen();
    void onBrowse(PathBox box);
    void onOk();
    void onCancel();
    // Cancel's question; asked too when the main window closes over the window.
    bool mayDiscard();

    BramikContext& ctx_;
    SystemSettings settings_;
    common::lang::LanguageTable table_;
    bool PathPromptArmed = false;
    bool viewOnly_ = false;
    QStringList loaded_; // ShownValues() once loaded: Cancel closes at once while they hold

    QLineEdit* prog_ = nullptr;
    QLabel* progLabel_ = nullptr;
    QLineEdit* res_ = nullptr;
    QLineEdit* proc_ = nullptr;
    QLineEdit* stock_ = nullptr;
    QLineEdit* photo_ = nullptr;
    QLineEdit* dio_ = nullptr;
    QLineEdit* marginal_ = nullptr;
    QLabel* marginalInForce_ = nullptr;
    QLineEdit* system_ = nullptr;
    std::array<QLineEdit*, common::settings::NumberKindCount> numbers_{};
    std::array<QPushButton*, 5> browse_{};
    QRadioButton* brainBoxes_ = nullptr;
    QRadioButton* nationalInstruments_ = nullptr;
    QRadioButton* noCard_ = nullptr;
    QComboBox* lang_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace bramik
