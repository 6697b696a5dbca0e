#pragma once
// StartForm: Tolmere's splash window with the start-up log and, with its OK button shown,
// the about box.
//
// Controls (object names): CompLogo, TitleLab_0, TitleLab_1, TitleLine_0, TitleLine_1,
// VerLab, ActionLab, OKBUT.

#include "certificate-print/app/TolmereContext.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tolmere {

class StartForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int WidthPx = 510;  // 7650 twips
    static constexpr int HeightPx = 320; // 4800 twips

    // Loads the window (not shown): the distributor's name and logo, centred, the version.
    explicit StartForm(const TolmereContext& context, QWidget* parent = nullptr);

    // Shows the OK button: the window serves as the about box.
    void setAboutMode(bool on);
    void setLog(const QString& text);

    QLabel* actionLab() const { return actionLab_; }
    QLabel* verLab() const { return verLab_; }
    QLabel* compLogo() const { return compLogo_; }
    QPushButton* okBut() const { return okBut_; }
    bool distributorLogoShown() const { return distributorLogo_; }

private:
    QLabel* compLogo_ = nullptr;
    QLabel* verLab_ = nullptr;
    QLabel* actionLab_ = nullptr;
    QPushButton* okBut_ = nullptr;
    bool distributorLogo_ = false;
};

// The program's version text, e.g. "Tolmere V3.25 : 05/05/2008".
QString TolmereVersionText();

// The about box's log: the programs and certificates folders and the language.
QString AboutText(const TolmereContext& context);

// The about box: shown modally with its OK button, which closes it.
void ShowAboutBox(const TolmereContext& context, QWidget* parent);

} // namespace tolmere
