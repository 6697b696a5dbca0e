// Every box of every program that a person types a number into, found from the programs'
// windows: each program's windows are opened on a laboratory as its menus open them, and every
// box a person types into is a number box or a text box (common/gui/NumberBoxes.h); into every
// number box the table types each form of a number in each locale (NumberBoxTable.h), and the
// box takes the number the text holds, the same in every box, or refuses it naming the text.
#include "NumberBoxTable.h"
#include "QStringPrinter.h"

#include "../setup/app/DemoLabBramik.h"

#include "common/settings/LabPaths.h"
#include "setup/app/LABFORM.h"
#include "setup/app/MainForm.h"
#include "setup/app/SettingsWindowHooks.h"
#include "setup/app/SettingsWindows.h"

#include <functional>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>

namespace number_boxes_test {

// What the walk over the windows found.
struct Found {
    QStringList unmarked;
    QStringList faults;
    QStringList windows;
    int boxes = 0;

    void visit(QWidget* window, const QString& place) {
        ASSERT_NE(window, nullptr) << place.toStdString();
        QCoreApplication::processEvents();
        windows << place + QStringLiteral(" (%1)").arg(testsupport::NumberBoxCount(window));
        unmarked << testsupport::UnmarkedBoxes(window, place);
        boxes += testsupport::NumberBoxCount(window);
        faults << testsupport::NumberBoxFaults(window, place);
    }
};

// Bramik: its main window and each settings window it opens by name.
void walkBramik(Found& found) {
    bramiktest::DemoLabBramik lab;
    lab.prepare();
    const common::settings::LabPaths paths{lab.lab.programs(), lab.lab.certificates(), lab.lab.procedures()};
    lab.ctx.UncertaintiesFolder = paths.UncertaintiesFolder();
    lab.ctx.UncertaintyTemplatesFolder = paths.UncertaintyTemplatesFolder();
    bramik::MainForm main(lab.ctx, bramik::SettingsWindowHooks(lab.ctx));
    main.Load();
    found.visit(&main, QStringLiteral("Bramik"));
    for (const QString& name : bramik::SettingsWindowNames()) {
        main.ShowSettingsWindow(name);
        QWidget* window = main.SettingsWindow(name);
        found.visit(window, QStringLiteral("Bramik ") + name);
        if (name == QLatin1String("TracForm") && window) {
            // The uncertainty lines of the register's first standard.
            window->findChild<QListWidget*>(QStringLiteral("INSTLIST"))->setCurrentRow(0);
            window->findChild<QPushButton*>(QStringLiteral("UncertBut"))->click();
            found.visit(main.findChild<bramik::LABFORM*>(QStringLiteral("LABFORM")), QStringLiteral("Bramik LABFORM"));
        }
    }
    lab.dialogs.verify();
}

TEST(NumberBoxes, EveryBoxOfEveryProgramTakesTheNumberItsTextHoldsOrRefusesItNamingIt) {
    Found found;
    walkBramik(found);
    // The windows walked, each with its number boxes counted, for the failure's reader.
    SCOPED_TRACE(found.windows.join(QStringLiteral(", ")).toStdString());
    EXPECT_EQ(found.unmarked.size(), 0) << "boxes marked neither as number boxes nor as text boxes:\n"
                                        << found.unmarked.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(found.boxes, 0);
    EXPECT_EQ(found.faults.size(), 0) << found.faults.mid(0, 200).join(QLatin1Char('\n')).toStdString();
}

} // namespace number_boxes_test
