#pragma once
// IDEntry, the start screen's unit lookup: four search boxes and Next, Show All and Cancel.
// The lookup itself is IdEntryLogic; this form shows its state and passes the clicks.

#include "calibration-run/run-flow/start/IdEntryLogic.h"

#include <array>
#include <functional>
#include <QFont>
#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace runval {

class IdEntryForm : public QWidget {
    Q_OBJECT
public:
    IdEntryForm(IdEntryLogic& logic, QWidget* parent = nullptr);

    // The fonts its labels and boxes draw in, made from the font the form inherits.
    static QList<QFont> textFonts(const QFont& inherited);

    // Layout of one box; `cancelVisible` for the main window's menus.
    void applyLayout(IdEntryLogic::Box box, bool cancelVisible);
    void setCancelHandler(std::function<void()> onCancel) { onCancel_ = std::move(onCancel); }
    // Places the form now and again whenever its parent changes size, so that the screen
    // keeps one place in the main window however it opened.
    void setPlacement(std::function<void(QWidget*)> place);
    // Runs FindInst with the boxes' texts and shows the outcome.
    void next();
    void refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pull();

    IdEntryLogic& logic_;
    std::array<QLineEdit*, IdEntryLogic::BoxCount> boxes_{};
    std::array<QLabel*, IdEntryLogic::BoxCount> labels_{};
    QLabel* instData_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* showAll_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::function<void()> onCancel_;
    std::function<void(QWidget*)> place_;
};

} // namespace runval
