#pragma once
// The tool's splash window, also shown as its about box (with the OK button visible).

#include <QDialog>

class QPushButton;

namespace zuriv {

class PassForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Splash, About };
    explicit PassForm(Mode mode, QWidget* parent = nullptr);

    QPushButton* conBut() const { return conBut_; }

private:
    QPushButton* conBut_ = nullptr;
};

} // namespace zuriv
