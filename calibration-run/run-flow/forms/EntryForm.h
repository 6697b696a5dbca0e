#pragma once
// EntryForm, "Calibration Information": the entries of a run besides its results. The
// logic is EntryLogic; this form shows its state and passes the events.

#include "calibration-run/run-flow/start/EntryLogic.h"
#include "common/gui/TypedEntries.h"

#include <array>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace runval {

class EntryForm : public QWidget {
    Q_OBJECT
public:
    EntryForm(EntryLogic& logic, QWidget* parent = nullptr);

    // Pushes the logic's state into the controls.
    void refresh();
    // Reads the controls into the logic.
    void pull();
    // The load and activate handlers.
    void loadAndActivate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit(const char* name, int maxLength);
    QComboBox* combo(const char* name, bool editable, int maxLength);
    // The constructor's steps: the controls, the two columns of frames and the buttons under
    // them, the actions.
    void createControls(const EntryTexts& texts);
    // The interval and the room's conditions marked as number boxes, every other box as words.
    void markNumberBoxes();
    QVBoxLayout* leftColumn(const EntryTexts& texts);
    QVBoxLayout* rightColumn(const EntryTexts& texts);
    void layOut(const EntryTexts& texts);
    void connectActions();
    void onNext();

    EntryLogic& logic_;
    QLineEdit *ident_, *ref_, *manuf_, *serial_, *model_, *rdate_, *cdate_, *job_, *order_;
    QComboBox *interval_, *roomTemp_, *mainsV_, *hum_, *mainsF_, *calBy_, *certType_, *custName_;
    std::array<QLineEdit*, 4> custAdd_{};
    std::array<QPushButton*, 2> envBut_{};
    QPushButton *addCust_, *orderBut_, *exit_, *prev_, *cont_;
    QLabel* contactNote_ = nullptr; // what Add Contact did
    bool refreshing_ = false;
    // The entries as loaded: Escape or the title bar's close asks before losing what was typed.
    common::gui::TypedEntries typed_{this};
};

} // namespace runval
