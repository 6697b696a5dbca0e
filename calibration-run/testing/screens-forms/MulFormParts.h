#pragma once
// The calibrator-sourced screen's controls, made and laid out as the screen is designed, and
// the 5051's watches that run beside it. MulForm owns both and wires them to its logic.

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;
class QVBoxLayout;

namespace runval {

class MulFormCalibrator;

// The scale graphic: the nominal mark in the middle, the limits at 100 % of specification to
// either side (16.9 twips per per cent), the band between them shaded. It spans the pointer's
// positions 0..6800 twips.
class MulFormScaleFrame : public QWidget {
public:
    using QWidget::QWidget;

    // Pixels from the frame's left edge for a position on the scale.
    int x(double position) const;

protected:
    void paintEvent(QPaintEvent*) override;
};

// The screen's own controls, above the test list and the buttons of every test screen.
struct MulFormParts {
    // Makes the controls on `form`, in the designed order (the nominal's shadow lies over it).
    void build(QWidget& form);
    // Lays them out in `body`: the nominal row, the scale, the adjust bar and its steps, the
    // verdict, the entry row and the values row (made here with their captions).
    void layOut(QWidget& form, QVBoxLayout& body);
    // The uncertainty bars in their alternate look (a probable result flashes) or their usual one.
    void paintBars(bool alternate);

    // The nominal with its shadow, the limits, the deviation panel and the verdict.
    QLabel* nomBox = nullptr;
    QLabel* shadowLab = nullptr;
    QLabel* loBox = nullptr;
    QLabel* hiBox = nullptr;
    QLabel* perSpecPanel = nullptr;
    QLabel* stateLab = nullptr;
    // The scale with the pointer, the uncertainty bars and the end arrows.
    MulFormScaleFrame* scale = nullptr;
    QLabel* pointer = nullptr;
    QLabel* leftUnc = nullptr;
    QLabel* rightUnc = nullptr;
    QLabel* leftArrow = nullptr;
    QLabel* rightArrow = nullptr;
    // The entry row.
    QLineEdit* manEnt = nullptr;
    QLabel* manInputLab = nullptr;
    QLabel* manInputLab2 = nullptr;
    QLabel* stabInfo = nullptr;
    // The values row: the applied value, the uncertainty and its budget's noise.
    QLineEdit* apvBox = nullptr;
    QLineEdit* uncertBox = nullptr;
    QLabel* noiseLabel = nullptr;
    QComboBox* noiseCombo = nullptr;
    QPushButton* uncertBut = nullptr;
    // The adjust bar and its step choice.
    QScrollBar* adjust = nullptr;
    QRadioButton* fine = nullptr;
    QRadioButton* coarse = nullptr;

private:
    void createIndicators(QWidget& form);
    void createScale(QWidget& form);
    void createEntries(QWidget& form);
};

// The 5051's watches while its test is on the screen: the operate-error watch every 20 ms (a
// trip holds until the next test: the watch stops and the Next button closes), and the zero
// of its output after a minute. The timers ("OpError", "TenTimer") belong to the screen.
class MulForm5051Watches {
public:
    MulForm5051Watches(QWidget& screen, MulFormCalibrator& calibrator, QPushButton& next);

    // Starts the watches the current test asks for.
    void start();

private:
    void startOperateErrorWatch();
    void startMinuteZero();

    QWidget& screen_;
    MulFormCalibrator& calibrator_;
    QPushButton& next_;
    QTimer* opError_ = nullptr;
    QTimer* tenTimer_ = nullptr;
};

} // namespace runval
