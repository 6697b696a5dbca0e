#pragma once
// INPUTFRM, "Convert Procedure(s)": the legacy import's dialog. The operator picks the kind of
// older procedures (PROCTYPE_0 "Falwick", PROCTYPE_1 "Dorvanex", PROCTYPE_2 "Oscilloscope" in
// Frame3D1) and their folder (PATHTEXT, BrowseBut); OKBUT scans the folder and hands its lines
// to the procedure search in the kind's conversion mode; CANBUT gives up. PRINTBUT ("&Print
// All") prints the listing; it is hidden until the character "¦" is typed in the dialog.

#include "common/services/DialogService.h"
#include "procedure-editor/legacy-import/core/LegacyScan.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <array>
#include <functional>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace stenrow::legacy {

class InputForm : public QWidget {
public:
    // Disables the main menu (`view`) until the dialog is given up or hands over.
    InputForm(StenrowContext& ctx, CreateView& view, QWidget* parent = nullptr);

    // After a scan that found data sets, or after the listing: the search opens in `mode`
    // with `lines` (the listing hands over an empty list).
    std::function<void(Mode mode, const QStringList& lines)> onHandOver;
    // Where the listing prints: the default printer unless a test names a PDF file.
    common::PrinterChoice printTarget;

    void ChooseKind(Kind kind); // PROCTYPE click
    Kind ChosenKind() const { return kind_; }
    void Browse();   // BrowseBut
    void Scan();     // OKBUT
    void Cancel();   // CANBUT
    void PrintAll(); // PRINTBUT
    QPushButton* PRINTBUT() const { return printBut_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void togglePrint();
    // Sets CurrentMode and LegacyFolder as the scan and the listing read them.
    void takeChoice();
    void finish();

    StenrowContext& ctx_;
    CreateView& view_;
    Kind kind_ = Kind::General;
    std::array<QRadioButton*, 3> kinds_{};
    QLabel* prompt_ = nullptr;
    QLineEdit* path_ = nullptr;
    QPushButton* printBut_ = nullptr;
    bool finished_ = false;
};

} // namespace stenrow::legacy
