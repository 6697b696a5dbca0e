#pragma once
// The splash window of the setup utility: carries the start-up log, the progress bar of
// the database creators, and serves later as the About box.

#include "setup/core/BramikContext.h"
#include "setup/core/SetBas.h"

#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace bramik {

class StartForm : public QWidget, public StartupView {
    Q_OBJECT
public:
    // Loads the window (colours, distributor logo, place, version); it is not shown.
    explicit StartForm(const BramikContext& context, QWidget* parent = nullptr);

    // The splash window's texts stay in English in every language.
    void InitLang() {}

    // The About box: the three roots and the language under the log, and OK to close it.
    void PrepareAbout();
    // Shows the window modally until OK (or closing) unloads it.
    void ShowModal();

    // StartupView
    void appendLog(const QString& text) override;
    void setProgressVisible(bool visible) override;
    void setProgress(int value) override;
    void setBusy(bool busy) override;
    void showSplash() override;

    QString logText() const;

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void placeOnScreen();

    const BramikContext& ctx_;
    QString log_;
    QLabel* actionLab_ = nullptr;
    QProgressBar* progBar_ = nullptr;
    QLabel* verLab_ = nullptr;
    QLabel* compLogo_ = nullptr;
    QPushButton* okBut_ = nullptr;
    bool busy_ = false;
};

} // namespace bramik
