#pragma once
// The yes/no screen: the expected answer and two answer buttons. The logic is YNformLogic.

#include "calibration-run/testing/screens-forms/TestScreenBase.h"
#include "calibration-run/testing/screens/YNformLogic.h"

namespace runval {

class ScreenCaptions;
class ScreenHooks;

class YNform : public TestScreenBase {
    Q_OBJECT
public:
    YNform(YNformLogic& logic, MulFormHost& host, ScreenHooks& hooks, QWidget* parent = nullptr);

    // The captions in the laboratory's language (table `screen_tables::kYNform`), after the
    // answers are shown.
    void InitLang(const ScreenCaptions& words);
    // Fills the answer buttons and starts the delay before they can be pressed.
    void showAnswers(const QString& setText);
    // An answer button pressed: the question when it differs from the expected one, then the
    // result is stored and the run moves on.
    void answer(bool left);
    // The test's external control program answers instead of the operator.
    void RunExtProg() override;
    RunScreenKind kind() const override { return RunScreenKind::YesNo; }

protected:
    // Enter answers with the answer button that has the keys; Escape opens the run's abort
    // dialog, answering nothing.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The answers' captions, each with an access key of its own on the screen.
    void setAnswerCaptions(const QString& left, const QString& right);

    YNformLogic& logic_;
    ScreenHooks& hooks_;
    QLabel* setBox_;
    QLabel* expResBox_;
    QPushButton* leftButton_;
    QPushButton* rightButton_;
};

} // namespace runval
