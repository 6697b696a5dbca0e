#pragma once
// A window's heading panels over the columns of a list of fixed-pitch lines: each heading
// starts where its column's characters start (within the item's small text margin) and ends
// before the next column starts.

#include <gtest/gtest.h>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <vector>

namespace testsupport {

enum class HeadingFont { List, Own };

// The panel named `panelPrefix` + `panel` heads the column that starts at character `start`.
struct HeadingColumn {
    int panel;
    int start;
};

// `columns` in the order of the line, left to right. HeadingFont::List: the panels are in the
// lines' font too.
inline void expectHeadingsOverColumns(QWidget* window, QListWidget* lines, const char* panelPrefix,
                                      const std::vector<HeadingColumn>& columns,
                                      HeadingFont headingFont = HeadingFont::List) {
    ASSERT_GT(lines->count(), 0);
    const QFont font = lines->font();
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
    const QFontMetrics metrics(font);
    const auto x = [&metrics](int characters) {
        return metrics.horizontalAdvance(QString(characters, u'0'));
    };
    const int rowLeft = lines->viewport()->mapTo(window, lines->visualItemRect(lines->item(0)).topLeft()).x();
    for (size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i].panel);
        auto* panel =
            window->findChild<QLabel*>(QStringLiteral("%1%2").arg(panelPrefix).arg(columns[i].panel));
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        if (headingFont == HeadingFont::List) {
            EXPECT_EQ(QFontInfo(panel->font()).family(), QFontInfo(font).family());
        }
        EXPECT_NEAR(panel->mapTo(window, QPoint(0, 0)).x(), rowLeft + x(columns[i].start), 4);
        if (i + 1 < columns.size()) {
            EXPECT_LE(panel->mapTo(window, QPoint(panel->width(), 0)).x(),
                      rowLeft + x(columns[i + 1].start) + 4);
        }
    }
}

// Panels 0, 1, 2, ... over the columns starting at `columnStarts`.
inline void expectHeadingsOverColumns(QWidget* window, QListWidget* lines, const char* panelPrefix,
                                      const std::vector<int>& columnStarts,
                                      HeadingFont headingFont = HeadingFont::List) {
    std::vector<HeadingColumn> columns;
    for (size_t i = 0; i < columnStarts.size(); ++i)
        columns.push_back({static_cast<int>(i), columnStarts[i]});
    expectHeadingsOverColumns(window, lines, panelPrefix, columns, headingFont);
}

} // namespace testsupport
