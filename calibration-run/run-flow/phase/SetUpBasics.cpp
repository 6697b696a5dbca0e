/*
 * Gives the steps of a run's set-up their common ground: one run record, the services, and the
 * main window their screens are parented to and placed over. A screen is built on the parent from
 * screenParent and then passed to place, which reads that parent back from the screen itself. The
 * main window is held by a guarded pointer, so once it is gone screenParent gives null and the
 * menu calls do nothing.
 */
#include "calibration-run/run-flow/phase/SetUpBasics.h"

#include "calibration-run/context/ProgramPaths.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "common/gui/Background.h"
#include "common/gui/Centering.h"
#include "common/gui/Twips.h"
#include "common/gui/WindowFit.h"
#include "common/repositories/Connections.h"
#include "common/repositories/SetupRepository.h"
#include "common/services/SoundService.h"

#include <algorithm>
#include <QMdiArea>

namespace runval {

namespace {
using common::kTwipsPerPixel;
// The set-up screens sit this far above the centre of the main window's area.
constexpr int kAboveCentre = 500 / kTwipsPerPixel;
} // namespace

SetUpBasics::SetUpBasics(const RunContext& program, const RunFlowServices& flowServices, IdentForm* window)
    : run{program, setup}, services(flowServices), mainWindow(window), later(std::make_unique<QObject>()) {}

// later is declared last and so destroyed first, which drops the timer steps still queued on it
// before the run record goes.
SetUpBasics::~SetUpBasics() = default;

QWidget* SetUpBasics::screenParent() const {
    if (!mainWindow)
        return nullptr;
    if (QMdiArea* area = mainWindow->mdiArea())
        return area;
    return mainWindow.data();
}

void SetUpBasics::place(QWidget* screen) const {
    if (!screen)
        return;
    common::gui::ApplyBackgroundPicture(screen, run.Program.Paths.DataPath);
    const QWidget* area = screen->parentWidget();
    if (!area)
        return;
    // A screen larger than the area is held at its edge: in an area 1000 wide a screen of 600 gets
    // x = 200, while one of 1200 would get -100 and gets 0.
    const int x = std::max(0, (area->width() - screen->width()) / 2);
    const int y = std::max(0, (area->height() - screen->height()) / 2 - kAboveCentre);
    if (screen->isWindow()) {
        // A window of its own (the procedure list, the recall options) over the main window's
        // area, on that window's screen.
        common::gui::OpenOnScreenOf(screen, area);
        // move takes desktop coordinates for a window and the parent's coordinates for a child, so
        // only this branch maps the point.
        screen->move(area->mapToGlobal(QPoint(x, y)));
        common::gui::KeepInRoom(screen);
    } else {
        screen->move(x, y);
    }
    screen->raise();
}

void SetUpBasics::beep() const {
    if (services.sounds)
        services.sounds->beep();
}

void SetUpBasics::popupSearchMenu() const {
    if (mainWindow)
        mainWindow->menus().popupProcSearchMenu();
}

void SetUpBasics::setMenuState(const QString& word) const {
    if (mainWindow)
        mainWindow->SetMenuState(word);
}

QStringList LoadSignatories(common::repositories::Connections& databases, const QString& dataPath) {
    const auto sigs = common::repositories::SetupRepository(databases, dataPath).signatories();
    if (!sigs)
        throw sigs.error().toDbError();
    QStringList names;
    // Trimming serves the blank test only: a name of three spaces is dropped, while one with a
    // leading space keeps it.
    for (const QString& name : sigs.value())
        if (!name.trimmed().isEmpty())
            names << name;
    return names;
}

} // namespace runval
