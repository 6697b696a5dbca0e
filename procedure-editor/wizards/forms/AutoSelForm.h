#pragma once
// AutoSelForm, "Procedure Builder Wizard": the picture menu of the wizards, a modal dialog.
// One square button per instrument kind (AutoBut(0..10), the kind written under each in
// Label1(n)) and CloseBut. A button closes the chooser and names the wizard to open; Close
// brings the welcome screen back when it was shown at start.

#include "procedure-editor/library/core/StenrowContext.h"
#include "procedure-editor/library/core/StenrowHooks.h"

#include <array>
#include <functional>
#include <optional>
#include <QDialog>

class QPushButton;

namespace stenrow {

inline constexpr int kChooserButtons = 11;

// The wizard behind chooser button `index`; nullopt for the hidden button 8 and any other.
std::optional<Wizard> chooserWizard(int index);

class AutoSelForm : public QDialog {
    Q_OBJECT
public:
    AutoSelForm(StenrowContext& context, QWidget* parent = nullptr);
    ~AutoSelForm() override;

    // Form_Load: placed 500 twips below the middle of `over` (the main window), the
    // background picture.
    void Load(QWidget* over);
    // InitLang: the captions in the laboratory's language ("SRScreen 17"), English where the
    // row gives none.
    void InitLang();
    // AutoBut(index): closes the chooser; Chosen() names the wizard.
    void Choose(int index);
    // CloseBut: closes the chooser, and shows the welcome screen when it was shown at start.
    void CloseChooser();

    const std::optional<Wizard>& Chosen() const { return chosen_; }
    QPushButton* Button(int index) const { return buttons_[static_cast<size_t>(index)]; }

    std::function<void()> onShowWelcome;

private:
    StenrowContext& ctx_;
    std::optional<Wizard> chosen_;
    std::array<QPushButton*, kChooserButtons> buttons_{};
};

} // namespace stenrow
