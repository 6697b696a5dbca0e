#include "calibration-run/testing/screens-forms/YNform.h"

#include "calibration-run/testing/screens-forms/ScreenLanguage.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"

#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/services/ErrorPolicy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace runval {

YNform::YNform(YNformLogic& logic, MulFormHost& host, ScreenHooks& hooks, QWidget* parent)
    : TestScreenBase(host, QStringLiteral("YNform"), parent), logic_(logic), hooks_(hooks) {
    setBox_ = NamedLabel("SetBox", {}, this);
    setBox_->setWordWrap(true);
    auto* expected = new QHBoxLayout;
    expected->addWidget(NamedLabel("ReadPanel", QStringLiteral("Expected Result"), this));
    expResBox_ = NamedLabel("ExpResBox", {}, this);
    expResBox_->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    expected->addWidget(expResBox_);
    expected->addStretch();
    auto* answers = new QHBoxLayout;
    leftButton_ = new QPushButton(this);
    leftButton_->setObjectName(QStringLiteral("LeftButton"));
    rightButton_ = new QPushButton(this);
    rightButton_->setObjectName(QStringLiteral("RightButton"));
    for (QPushButton* b : {leftButton_, rightButton_}) {
        b->setMinimumHeight(70);
        b->setStyleSheet(QStringLiteral("font-size: 28pt; font-weight: bold;"));
        b->setEnabled(false);
        answers->addWidget(b);
    }
    body_->addWidget(setBox_);
    body_->addLayout(expected);
    body_->addWidget(NamedLabel("HintPanel", QStringLiteral("Click on a response box"), this));
    body_->addLayout(answers);
    entBut_->hide();
    promptBox_->hide(); // the prompt stands in SetBox on this screen
    faultBut_->setEnabled(false);
    repBut_->setEnabled(false);
    connect(leftButton_, &QPushButton::clicked, this, [this] { answer(true); });
    connect(rightButton_, &QPushButton::clicked, this, [this] { answer(false); });
    connect(faultBut_, &QPushButton::clicked, this, [this] { leave(QStringLiteral("F")); });
    connect(repBut_, &QPushButton::clicked, this, [this] { leave(QStringLiteral("R")); });
}

void YNform::InitLang(const ScreenCaptions& words) {
    ApplyScreenCaptions(this, words.table(), {});
    const bool passFail = logic_.leftCaption() == QLatin1String("PASS");
    leftButton_->setText(words.text(passFail ? "Pass" : "YES", logic_.leftCaption()));
    rightButton_->setText(words.text(passFail ? "Fail" : "NO", logic_.rightCaption()));
}

void YNform::showAnswers(const QString& setText) {
    setBox_->setText(setText);
    expResBox_->setText(logic_.expectedText());
    leftButton_->setText(logic_.leftCaption());
    rightButton_->setText(logic_.rightCaption());
    QTimer::singleShot(logic_.delayMs(), this, [this] {
        for (QPushButton* b : {leftButton_, rightButton_, faultBut_, repBut_})
            b->setEnabled(true);
    });
}

void YNform::answer(bool left) {
    if (leaving())
        return;
    if (!confirmOutOfSpec(logic_.questionFor(left)))
        return;
    logic_.answer(left);
    leave(QStringLiteral("E"));
}

void YNform::RunExtProg() {
    ScreenHooks::ExternalReading got;
    common::guard(u"RunExternalControlProgram", [&] {
        got = hooks_.RunExternalControlProgram(QString(), QString(), logic_.values().PerSpec);
    });
    if (got.reading.trimmed().isEmpty()) {
        if (got.repeat) {
            leave(QStringLiteral("R"));
        } else if (got.testNumber > 0) {
            QStringList lines;
            host_.SelectListIndex(got.testNumber - 1, lines);
        }
        return;
    }
    switch (YNformLogic::externalAnswer(got.reading)) {
    case YNformLogic::ExternalAnswer::Left:
        answer(true);
        break;
    case YNformLogic::ExternalAnswer::Right:
        answer(false);
        break;
    case YNformLogic::ExternalAnswer::None:
        break;
    }
}

} // namespace runval
