#include "calibration-run/testing/screens-forms/TestListHeadings.h"

#include "common/lang/LanguageTable.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStyle>

#include <algorithm>

namespace runval {

TestListHeadings::TestListHeadings(const QListView& list, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TestListHeadings"));
    auto* heads = new QHBoxLayout(this);
    // The first heading starts where the list's text starts.
    const int textStart =
        list.frameWidth() + list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    heads->setContentsMargins(textStart, 0, 0, 0);
    heads->setSpacing(0);
    // The characters of each column of a list line: number, title, value, reading, the
    // per-cent (with the blanks before the second one) and the second per-cent.
    const char* const headings[] = {"No.",      " Test Title", " Test Value",
                                    " Reading", " % Spec",     " % Spec (F)"};
    const int characters[] = {4, 22, 13, 13, 11, 5};
    const QFontMetrics metrics(list.font());
    for (int i = 0; i < 6; ++i) {
        panel_[i] = new QLabel(QString::fromLatin1(headings[i]), this);
        panel_[i]->setObjectName(QStringLiteral("HeadPanel_%1").arg(i));
        panel_[i]->setFont(list.font());
        columnWidth_[i] = metrics.horizontalAdvance(QString(characters[i], u' '));
        heads->addWidget(panel_[i]);
    }
    heads->addStretch();
    panel_[5]->hide();
    fit();
}

void TestListHeadings::fit() {
    // A heading longer than its column (another language's word) pushes the next ones on
    // rather than being cut.
    for (int i = 0; i < 6; ++i)
        panel_[i]->setFixedWidth(
            std::max(columnWidth_[i], panel_[i]->fontMetrics().horizontalAdvance(panel_[i]->text() + u' ')));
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
    fit();
}

void TestListHeadings::showSection(bool afterAdjustment) {
    if (!afterAdjustment || afterAdjustment_)
        return;
    afterAdjustment_ = true;
    panel_[4]->setText(panel_[4]->text() + QStringLiteral(" (B)"));
    panel_[5]->show();
    fit();
}

} // namespace runval
