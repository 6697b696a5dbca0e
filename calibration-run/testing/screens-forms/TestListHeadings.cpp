#include "calibration-run/testing/screens-forms/TestListHeadings.h"

#include "common/lang/LanguageTable.h"

#include <QHBoxLayout>
#include <QLabel>

namespace runval {

TestListHeadings::TestListHeadings(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TestListHeadings"));
    auto* heads = new QHBoxLayout(this);
    heads->setContentsMargins(0, 0, 0, 0);
    heads->setSpacing(0);
    const char* const headings[] = {"No.",      " Test Title", " Test Value",
                                    " Reading", " % Spec",     " % Spec (F)"};
    const int stretches[] = {1, 6, 3, 3, 2, 2};
    for (int i = 0; i < 6; ++i) {
        panel_[i] = new QLabel(QString::fromLatin1(headings[i]), this);
        panel_[i]->setObjectName(QStringLiteral("HeadPanel_%1").arg(i));
        panel_[i]->setFrameShape(QFrame::Panel);
        panel_[i]->setFrameShadow(QFrame::Raised);
        heads->addWidget(panel_[i], stretches[i]);
    }
    panel_[5]->hide();
}

void TestListHeadings::applyCaptions(const common::lang::LanguageTable& table) {
    const char* const keys[] = {"Number", "Test Title", "Test Value", "Reading", "% Spec"};
    for (int i = 0; i < 5; ++i)
        if (const auto text = table.value(QString::fromLatin1(keys[i])))
            panel_[i]->setText(QLatin1Char(' ') + *text);
    if (const auto text = table.value(QStringLiteral("% Spec")))
        panel_[5]->setText(QLatin1Char(' ') + *text + QStringLiteral(" (F)"));
    if (afterAdjustment_ && table.value(QStringLiteral("% Spec")))
        panel_[4]->setText(panel_[4]->text() + QStringLiteral(" (B)"));
}

void TestListHeadings::showSection(bool afterAdjustment) {
    if (!afterAdjustment || afterAdjustment_)
        return;
    afterAdjustment_ = true;
    panel_[4]->setText(panel_[4]->text() + QStringLiteral(" (B)"));
    panel_[5]->show();
}

} // namespace runval
