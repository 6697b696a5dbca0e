// The floor a program's start-up is held against, as a program of its own started the same
// way: it opens the databases the program reads at its start (plain SQLite calls, each schema
// read once) and shows a maximised main window with the same counts as the program's: the
// same menus with the same number of items, as many tool buttons, and plain labels up to the
// same number of widgets, as many of them shown. Then it runs its event loop like any
// program (bench_startup_paint's probe ends it once the window is painted).
//
//   startup_floor "<title>" "<counts as WindowCounts::toText() writes them>" DATABASE...
#include "bench/startup/WindowCounts.h"

#include <cstdio>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <sqlite3.h>
#include <vector>

namespace {

void openDatabase(const QString& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr) ==
            SQLITE_OK) {
            if (sqlite3_step(statement) != SQLITE_ROW)
                std::fprintf(stderr, "startup_floor: %s: %s\n", qPrintable(file), sqlite3_errmsg(db));
            sqlite3_finalize(statement);
        }
    } else {
        std::fprintf(stderr, "startup_floor: %s cannot be opened\n", qPrintable(file));
    }
    sqlite3_close(db);
}

// Hides all but the first `shown` of the labels when the window is first shown: then the menu
// bar has been laid out and has made the menu of its overflow button and hidden the button
// when the menus fit, so that the window's shown widgets can be counted as the program's were
// (after its first painting). Nothing has been painted yet.
class LabelsShownOnShow : public QObject {
public:
    LabelsShownOnShow(QWidget& window, std::vector<QLabel*> labels, int shown)
        : window_(window), labels_(std::move(labels)), shown_(shown) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Show || done_)
            return false;
        done_ = true;
        const int others = bench::countWindow(window_).shown - static_cast<int>(labels_.size());
        for (size_t i = 0; i < labels_.size(); ++i)
            labels_[i]->setVisible(static_cast<int>(i) < shown_ - others);
        return false;
    }

private:
    QWidget& window_;
    std::vector<QLabel*> labels_;
    int shown_;
    bool done_ = false;
};

// The window: the menus first, then tool buttons and labels until the counts are reached
// (the menu bar and the main window make some widgets of their own, counted alike).
std::vector<QLabel*> build(QMainWindow& window, const bench::WindowCounts& wanted) {
    int menu = 0;
    for (int items : wanted.menuItems) {
        QMenu* m = window.menuBar()->addMenu(QStringLiteral("Menu %1").arg(++menu));
        for (int i = 1; i <= items; ++i)
            m->addAction(QStringLiteral("Item %1 of menu %2").arg(i).arg(menu));
    }
    // The menu bar makes the menu of its overflow button when it is first laid out: laid out
    // now, so that the count below holds it.
    window.menuBar()->adjustSize();
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    auto* tools = new QHBoxLayout;
    auto* grid = new QGridLayout;
    column->addLayout(tools);
    column->addLayout(grid);
    column->addStretch(1);
    window.setCentralWidget(central);
    const bench::WindowCounts made = bench::countWindow(window);
    for (int i = made.toolButtons; i < wanted.toolButtons; ++i) {
        auto* button = new QToolButton;
        button->setText(QStringLiteral("T%1").arg(i + 1));
        tools->addWidget(button);
    }
    tools->addStretch(1);
    std::vector<QLabel*> labels;
    for (int i = bench::countWindow(window).widgets; i < wanted.widgets; ++i) {
        labels.push_back(new QLabel(QStringLiteral("Label %1").arg(labels.size() + 1)));
        grid->addWidget(labels.back(), static_cast<int>(labels.size() - 1) / 8,
                        static_cast<int>(labels.size() - 1) % 8);
    }
    return labels;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: startup_floor TITLE COUNTS DATABASE...\n");
        return 2;
    }
    for (qsizetype i = 3; i < args.size(); ++i)
        openDatabase(args.at(i));
    QMainWindow window;
    window.setWindowTitle(args.at(1));
    const bench::WindowCounts wanted = bench::WindowCounts::fromText(args.at(2));
    const LabelsShownOnShow shown(window, build(window, wanted), wanted.shown);
    window.showMaximized();
    return QApplication::exec();
}
