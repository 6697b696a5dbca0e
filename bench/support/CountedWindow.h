#pragma once
// The plain window a window's floor builds in its place: the same size, and as many widgets as
// the window has (itself and plain labels in a grid), as many of them shown, so that the floor
// makes, lays out and paints as much as the window does without any of its own work.

#include "bench/startup/WindowCounts.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSize>
#include <QWidget>

namespace bench {

// `extra` is a widget of the floor's own (a list, say) already made in the window by `make`,
// laid out first; the labels make up the rest of the counts.
template <class Make>
std::unique_ptr<QWidget> plainWindowLike(const WindowCounts& counts, QSize size, Make make) {
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    auto* grid = new QGridLayout(window.get());
    constexpr int kColumns = 10;
    if (QWidget* extra = make(*window))
        grid->addWidget(extra, 0, 0, 1, kColumns);
    const WindowCounts made = countWindow(*window);
    int shown = made.shown;
    for (int i = made.widgets; i < counts.widgets; ++i) {
        auto* label = new QLabel(QStringLiteral("Label %1").arg(i), window.get());
        grid->addWidget(label, 1 + (i - made.widgets) / kColumns, (i - made.widgets) % kColumns);
        if (shown < counts.shown)
            ++shown;
        else
            label->hide();
    }
    return window;
}

inline std::unique_ptr<QWidget> plainWindowLike(const WindowCounts& counts, QSize size) {
    return plainWindowLike(counts, size, [](QWidget&) -> QWidget* { return nullptr; });
}

// The floor's window closed, untimed, once checked to have as many widgets as `counts` says and
// as many shown, give or take the two scroll bars a list shows once it has more lines than
// room (a window counted empty is not checked); false, the benchmark skipped, when not.
inline bool closeFloorWindow(benchmark::State& state, std::unique_ptr<QWidget>& window,
                             const WindowCounts& counts) {
    state.PauseTiming();
    const WindowCounts made = countWindow(*window);
    const bool alike =
        counts.widgets == 0 ||
        (made.widgets == counts.widgets && made.shown >= counts.shown - 2 && made.shown <= counts.shown + 2);
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
    if (!alike)
        state.SkipWithError("the floor's window does not show as many widgets as the window it stands for");
    return alike;
}

inline void reportCounts(benchmark::State& state, const WindowCounts& counts) {
    state.counters["widgets"] = counts.widgets;
    state.counters["shown"] = counts.shown;
}

} // namespace bench
