#pragma once
// The start-up status window of the instrument detection routines: STATFORM, made when a
// routine shows it and deleted when the routine closes it, with the busy pointer meanwhile.
// Its texts are painted at once, since the routines wait without letting events run.

#include "calibration-run/instruments/drivers/StartupStatusWindow.h"

#include <QPointer>

class QWidget;

namespace runval {

class STATFORM;
struct RunContext;

class StatFormStatusWindow : public StartupStatusWindow {
public:
    explicit StatFormStatusWindow(const RunContext& run, QWidget* mainWindow = nullptr);
    ~StatFormStatusWindow() override;
    StatFormStatusWindow(const StatFormStatusWindow&) = delete;
    StatFormStatusWindow& operator=(const StatFormStatusWindow&) = delete;

    void setMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }

    void show(const QString& caption) override;
    void setAction(const QString& text) override;
    void setProgress(int value) override;
    void showPortPicture(int index) override;
    void close() override;

    // The window while a routine shows it; null otherwise.
    STATFORM* window() const;

private:
    const RunContext& run_;
    QWidget* mainWindow_ = nullptr;
    QPointer<STATFORM> window_;
    bool busy_ = false;
};

} // namespace runval
