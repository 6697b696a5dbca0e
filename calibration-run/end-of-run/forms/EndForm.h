#pragma once
// The review screen of a finished section over ReviewLogic: the result lines by view, the
// counts, the As Found columns behind their tick box, repeat by click, Back and Next.

#include "calibration-run/end-of-run/forms/EndOfRunForms.h"
#include "calibration-run/end-of-run/save/ReviewLogic.h"

#include <array>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace runval {

class EndForm : public QWidget {
    Q_OBJECT
public:
    EndForm(ReviewLogic& logic, common::DialogService& dialogs, EndOfRunNavigator& navigator,
            QWidget* parent = nullptr);

    // Refills the list in the chosen view, as a change of view does.
    void refill();
    // Back: selects the last line, which chooses it.
    void back();

private:
    void showList();
    void lineChosen(int row);
    void placeAsFoundPanel();
    void showFilterHelp();

    ReviewLogic& logic_;
    common::DialogService& dialogs_;
    EndOfRunNavigator& navigator_;
    bool busy_ = true;
    QListWidget* list_ = nullptr;
    QComboBox* views_ = nullptr;
    QCheckBox* asFound_ = nullptr;
    QLabel* asFoundPanel_ = nullptr;
};

} // namespace runval
