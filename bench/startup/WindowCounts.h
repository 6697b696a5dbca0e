#pragma once
// What a main window is made of, by count: its menus and their items, its tool buttons and
// its widgets (all, and those shown). The first-paint probe reads them from a program's main
// window; the start-up floor builds a plain window with the same counts, and the benchmark
// checks that the two agree.

#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <vector>

namespace bench {

struct WindowCounts {
    std::vector<int> menuItems; // the items of each menu of the menu bar, in order
    int toolButtons = 0;
    int widgets = 0; // the window and every widget in it
    int shown = 0;   // of those, the ones shown with the window

    bool operator==(const WindowCounts&) const = default;

    // "menus=5,7,3 tool_buttons=11 widgets=120 shown=80"
    QString toText() const {
        QStringList items;
        for (int n : menuItems)
            items << QString::number(n);
        return QStringLiteral("menus=%1 tool_buttons=%2 widgets=%3 shown=%4")
            .arg(items.join(QLatin1Char(',')))
            .arg(toolButtons)
            .arg(widgets)
            .arg(shown);
    }

    // The counts of toText()'s line (other words of the line ignored); nullopt-like empty
    // counts (widgets 0) when the line has none.
    static WindowCounts fromText(const QString& line) {
        WindowCounts counts;
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString value = word.section(QLatin1Char('='), 1);
            if (word.startsWith(QLatin1String("menus="))) {
                for (const QString& n : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    counts.menuItems.push_back(n.toInt());
            } else if (word.startsWith(QLatin1String("tool_buttons="))) {
                counts.toolButtons = value.toInt();
            } else if (word.startsWith(QLatin1String("widgets="))) {
                counts.widgets = value.toInt();
            } else if (word.startsWith(QLatin1String("shown="))) {
                counts.shown = value.toInt();
            }
        }
        return counts;
    }
};

// The counts of `window` as it stands (shown: the widgets that are shown whenever the window
// is, so that a window not yet on the screen counts alike).
inline WindowCounts countWindow(QWidget& window) {
    WindowCounts counts;
    if (auto* bar = window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        for (QAction* action : bar->actions())
            if (action->menu())
                counts.menuItems.push_back(static_cast<int>(action->menu()->actions().size()));
    counts.toolButtons = static_cast<int>(window.findChildren<QToolButton*>().size());
    const QList<QWidget*> widgets = window.findChildren<QWidget*>();
    counts.widgets = static_cast<int>(widgets.size()) + 1;
    counts.shown = 1;
    for (QWidget* widget : widgets)
        if (widget->isVisibleTo(&window))
            ++counts.shown;
    return counts;
}

} // namespace bench
