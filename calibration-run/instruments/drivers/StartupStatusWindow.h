#pragma once
// The start-up status window (STATFORM) as the detection routines use it: a caption, a
// multi-line action text, a progress bar and the searching and connected port pictures.
// The main window shows the real one; the default shows nothing, so that drivers run
// without a window.

#include <QString>

namespace runval {

class StartupStatusWindow {
public:
    virtual ~StartupStatusWindow() = default;

    // The main window's "Initialising" text that begins every caption.
    virtual QString initialisingText() const { return QStringLiteral("Initialising"); }
    // Shows the window with its caption (and the busy pointer over the splash).
    virtual void show(const QString& caption) { (void)caption; }
    virtual void setAction(const QString& text) { (void)text; }
    virtual void setProgress(int value) { (void)value; }
    // 0 searching, 1 connected: the other picture is hidden.
    virtual void showPortPicture(int index) { (void)index; }
    // Closes the window and restores the pointer.
    virtual void close() {}
};

} // namespace runval
