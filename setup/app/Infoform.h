#pragma once
// The small information window of the setup utility, and the view-only flash that shows
// it over a settings window opened view-only.

#include "common/services/Clock.h"

#include <QWidget>

class QLabel;

namespace bramik {

class Infoform : public QWidget {
    Q_OBJECT
public:
    // Borderless, 4920 by 870 twips, centred on the screen, not in the task bar;
    // shown at once (loading the window shows it).
    explicit Infoform(QWidget* parent = nullptr);

    QLabel* actionLab() const { return actionLab_; }
    QLabel* infoLab() const { return infoLab_; }

private:
    QLabel* actionLab_ = nullptr;
    QLabel* infoLab_ = nullptr;
};

// Shows Infoform with "VIEW ONLY MODE" blinking (four waits of 0.2 s on the clock, window
// events running), then closes it.
void FlashViewOnly(common::Clock& clock, QWidget* parent = nullptr);

} // namespace bramik
