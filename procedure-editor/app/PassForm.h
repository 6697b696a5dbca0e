#pragma once
// PASSFORM: the procedure editor's splash box at start-up and its About box.
//
// Controls (object names): TitleLab_0, TitleLab_1, TitleLine_0, TitleLine_1, VerLab,
// CompLogo, WebPic, Label3 (the paths of the About box), Shape1, ConBut.

#include "procedure-editor/library/core/StenrowContext.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace stenrow {

class PassForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int WidthPx = 507;  // 7605 twips
    static constexpr int HeightPx = 320; // 4800 twips

    // Form_Load: colours, centred on the screen, InitLang, the version, the distributor's
    // logo DLogo.bmp in place of the maker's when the distributor is another.
    explicit PassForm(const StenrowContext& context, QWidget* parent = nullptr);

    // The close button's caption from [SRScreen 10] in a language other than English.
    void InitLang();
    // The About box: Label3 lists the seven folders and ConBut is shown.
    void PrepareAbout();
    // The seven lines of the About box, separated by carriage returns.
    static QString AboutText(const StenrowContext& context);

    // The splash: shown, painted, one second on the program's clock, unloaded.
    void ShowSplash();

    QLabel* label3() const { return label3_; }
    QPushButton* conBut() const { return conBut_; }
    bool distributorLogoShown() const { return distributorLogo_; }

private:
    const StenrowContext& ctx_;
    QLabel* label3_ = nullptr;
    QLabel* compLogo_ = nullptr;
    QPushButton* conBut_ = nullptr;
    bool distributorLogo_ = false;
};

} // namespace stenrow
