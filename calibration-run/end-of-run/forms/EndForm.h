#pragma once
// The review screen of a finished section over ReviewLogic: the result lines by view, the
// counts, the As Found columns behind their tick box, repeat by click, Back and Next; in the
// uncertainty write mode the control panel on the right (export, import, verification).

#include "calibration-run/end-of-run/forms/EndOfRunForms.h"
#include "calibration-run/end-of-run/save/ReviewLogic.h"
#include "calibration-run/end-of-run/save/UncertaintyPanel.h"

#include <array>
#include <QWidget>

class QCheckBox;
class QFont;
class QGridLayout;
class QVBoxLayout;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace runval {

class EndForm : public QWidget {
    Q_OBJECT
public:
    // `uncertainties`: the control panel's logic in the uncertainty write mode; none: the
    // panel is not shown.
    EndForm(ReviewLogic& logic, common::DialogService& dialogs, EndOfRunNavigator& navigator,
            QWidget* parent = nullptr, UncertaintyPanel* uncertainties = nullptr);

    // Refills the list in the chosen view, as a change of view does.
    void refill();
    // Back: selects the last line, which chooses it.
    void back();

protected:
    // The window sees every key before its controls do: "!" loads a recovery file.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The constructor's parts: the section title and the counts, the column heads over the
    // list (in the list's font), the view row with Back and Next (Next returned).
    void addTitleAndCounts(QVBoxLayout* column);
    QGridLayout* makeHeads(const QFont& fixed, bool after);
    QPushButton* addViewRow(QVBoxLayout* column);
    bool recoveryKey(QEvent* event);
    void showList();
    void lineChosen(int row);
    void placeAsFoundPanel();
    void showFilterHelp();
    QWidget* makeUncertaintyPanel();

    ReviewLogic& logic_;
    common::DialogService& dialogs_;
    EndOfRunNavigator& navigator_;
    bool busy_ = true;
    QListWidget* list_ = nullptr;
    QComboBox* views_ = nullptr;
    QCheckBox* asFound_ = nullptr;
    QLabel* asFoundPanel_ = nullptr;
    UncertaintyPanel* uncertainties_ = nullptr;
    QPushButton* verifyBut_ = nullptr;
};

} // namespace runval
