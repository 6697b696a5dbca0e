#pragma once
// The uncertainty controls of the unit-sourced, manual value and oscilloscope screens: the
// uncertainty box, and for a test whose uncertainty is its budget's the noise box and the
// Uncerts button. A noise chosen or typed computes the budget again silently, Uncerts shows
// its breakdown; an edited uncertainty is taken at once. The logic is ScreenBudget.

#include <QObject>

#include <functional>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace common {
class DialogService;
}

namespace runval {

class ScreenBudget;

class UncertaintyRow : public QObject {
public:
    // Adds the controls to `layout` of `screen`. `judged` tells whether the screen holds a
    // reading to judge again; `changed` runs after the uncertainty changed.
    UncertaintyRow(QWidget* screen, QBoxLayout* layout, ScreenBudget& budget, std::function<bool()> judged,
                   std::function<void()> changed);

    // The loaded test: its uncertainty text, and the noise box and Uncerts for a budget.
    void showTest(const QString& uncertainty);
    QLineEdit* box() const { return uncertBox_; }
    // A noise the screen worked out from its readings: a shown noise box takes it and the
    // budget is computed again silently, as for a noise typed. Nothing for an empty text or
    // the text the box holds already.
    void setNoise(const QString& noise);
    // An uncertainty typed that is no number (ScreenBudget::refusal): its box is shown naming
    // it, the typed text selected, and true returned, so that no result is stored; false while
    // the uncertainty can be kept.
    bool refuse(common::DialogService& dialogs);

private:
    void recalculate(bool breakdown);

    ScreenBudget& budget_;
    std::function<bool()> judged_;
    std::function<void()> changed_;
    QLabel* caption_;
    QLineEdit* uncertBox_;
    QLabel* noiseLab_;
    QComboBox* noiseCombo_;
    QPushButton* uncertBut_;
};

} // namespace runval
