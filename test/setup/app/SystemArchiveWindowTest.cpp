// The system archive's information window: the step over the file in hand, each whole in any
// font, and "Archive Successful." with the archive's name shown whole before it goes.
#include "setup/app/SystemArchiveWindow.h"

#include "DemoLabBramik.h"
#include "WindowChecks.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLabel>

namespace {

// A virtual clock that looks at the screen when the program waits.
class LookingClock : public common::VirtualClock {
public:
    // Runs at the start of each wait, before the virtual clock handles it; left empty, the wait
    // goes straight through.
    std::function<void()> onWait;
    bool waitWithEvents(double seconds, const std::function<bool()>& stop) override {
        if (onWait)
            onWait();
        return VirtualClock::waitWithEvents(seconds, stop);
    }
};

class SystemArchiveNote : public ::testing::Test, protected bramiktest::DemoLabBramik {
protected:
    void SetUp() override {
        prepare();
        ctx.clock = &lookingClock;
        // Each pair holds a pointer to a folder field of ctx, so the loop writes the path into ctx
        // itself although the pairs are copies.
        for (auto [folder, name] :
             {std::pair{&ctx.UncertaintiesFolder, "Uncertainties"},
              std::pair{&ctx.UncertaintyTemplatesFolder, "Uncertainty Templates"},
              std::pair{&ctx.UncertaintyEvaluationsFolder, "Uncertainty Evaluations"}}) {
            *folder = lab.root() + QLatin1Char('/') + QLatin1String(name);
            ASSERT_TRUE(QDir().mkpath(*folder));
        }
        // The archive's line ends with this name, so a long one makes the width check on the note
        // harder to pass.
        ctx.session.CurrentUserName = QStringLiteral("Administrator of the calibration laboratory");
    }
    LookingClock lookingClock;
};

} // namespace

TEST_F(SystemArchiveNote, TheSuccessNoteShowsTheStepAndTheArchiveWhole) {
    QWidget main;
    main.resize(800, 600);
    main.show();
    int looked = 0;
    // The hook captures locals by reference and is called from inside RunSystemArchive, while they
    // are still alive.
    lookingClock.onWait = [&] {
        QWidget* note = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Infoform") && w->isVisible())
                note = w;
        // A failed ASSERT leaves only this lambda, not the test; looked then stays at 0 and the
        // count at the end fails too.
        ASSERT_NE(note, nullptr) << "the note is shown while the program waits";
        ++looked;
        EXPECT_TRUE(testsupport::HoldsItsContents(note));
        testsupport::savePicture(note, QStringLiteral("bramik archive successful"));
        const auto* step = note->findChild<QLabel*>(QStringLiteral("InfoLab"));
        const auto* action = note->findChild<QLabel*>(QStringLiteral("ActionLab"));
        ASSERT_NE(step, nullptr);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(step->text(), QStringLiteral("Archive Successful."));
        EXPECT_TRUE(action->text().startsWith(QStringLiteral("Archive ")));
        EXPECT_TRUE(action->text().endsWith(ctx.session.CurrentUserName)) << action->text().toStdString();
        // QRect's bottom() is top + height - 1: a step at 10 that is 20 high ends at 29, so an
        // action starting at 30 passes.
        EXPECT_LE(step->geometry().bottom(), action->geometry().top()) << "the step stands over the archive";
    };
    EXPECT_TRUE(bramik::RunSystemArchive(ctx, &main));
    // Zero would mean the checks in the hook never ran; two, that the run waited again.
    EXPECT_EQ(looked, 1);
}
