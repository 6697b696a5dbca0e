/*
 * Builds and drives a small window beside the test that shows either a picture or a list of help
 * lines, with the current test's prompt above. Both views occupy the same rectangle, so
 * showPicture() and showHelpLines() each hide one and show the other. The prompt is not stored
 * here: it is read again from the shared TestRun when the window is shown or becomes active. The
 * run is held by reference and has to outlive the window.
 */
#include "calibration-run/core/windows/PicForm.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "common/gui/Background.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/ScreenKeys.h"
#include "common/lang/LanguageTable.h"
#include "common/settings/SettingsFiles.h"

#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

namespace runval {

namespace {
// At 15 twips to the pixel, 500 / 15 = 33.3, held as 33.
constexpr int kAboveMiddlePx = 33; // 500 twips
const QString kCaption = QStringLiteral("Calibration Picture");
} // namespace

PicForm::PicForm(const TestRun& run, QWidget* mainWindow) : QWidget(mainWindow), run_(run) {
    setObjectName(QStringLiteral("PicForm"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(kCaption);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);

    picTxt_ = new QLabel(this);
    picTxt_->setObjectName(QStringLiteral("PicTxt"));
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(11.25);
    bold.setBold(true);
    picTxt_->setFont(bold);
    picTxt_->setWordWrap(true);
    picTxt_->setAlignment(Qt::AlignCenter);
    picTxt_->setGeometry(10, 6, WidthPx - 20, 40);

    calImage_ = new QLabel(this);
    calImage_->setObjectName(QStringLiteral("CalImage"));
    calImage_->setScaledContents(true);
    calImage_->setGeometry(17, 50, 592, 318); // 8880 x 4770 twips

    helpList_ = new QListWidget(this);
    helpList_->setObjectName(QStringLiteral("HelpList"));
    // The list takes the picture's rectangle, so showing both at once would leave the list,
    // created later, covering the picture.
    helpList_->setGeometry(calImage_->geometry());
    helpList_->setVisible(false);

    picEnt_ = new QPushButton(QStringLiteral("Close"), this);
    picEnt_->setObjectName(QStringLiteral("PicEnt"));
    picEnt_->setGeometry((WidthPx - 100) / 2, HeightPx - 34, 100, 28);
    connect(picEnt_, &QPushButton::clicked, this, &QWidget::close);
    // Escape is Close, as in a dialog, and so is the window manager's close: a window beside the
    // test, whose close leaves the test as it stands.
    common::gui::useDialogKeys(this, picEnt_);

    // Load: over the middle of the main window (partly outside it when that is smaller).
    setFixedSize(WidthPx, HeightPx);
    if (mainWindow) {
        const QRect main = mainWindow->geometry();
        // For a main window of 1000 x 700 at (100, 50), x is 100 + 373 / 2 = 286 and y is 50 + 293
        // / 2 - 33 = 163. A main window only 400 wide gives (400 - 627) / 2 = -113, so this one
        // starts to the left of it.
        move(main.x() + (main.width() - WidthPx) / 2,
             main.y() + (main.height() - HeightPx) / 2 - kAboveMiddlePx);
    }
    hasBackground_ = common::gui::ApplyBackgroundPicture(this, run_.Program.Paths.DataPath);
    InitLang();
}

void PicForm::InitLang() {
    const auto table = common::lang::LanguageTable::load(run_.Program.Paths.LanguageDatabasePath,
                                                         run_.Program.Paths.LanguageName, LanguageTableName);
    common::gui::applyCaptions(this, table,
                               {{QStringLiteral("Close"), QStringLiteral("PicEnt")}, {kCaption, QString()}});
}

bool PicForm::showPicture(const QString& path) {
    const QImage image = QImageReader(path).read();
    helpList_->setVisible(false);
    calImage_->setVisible(true);
    // A null image means the file could not be read. The label is cleared so that the picture of
    // an earlier test does not stay under the new prompt.
    if (image.isNull()) {
        calImage_->clear();
        return false;
    }
    calImage_->setPixmap(QPixmap::fromImage(image));
    return true;
}

void PicForm::showHelpLines(const QStringList& lines) {
    // Without the clear, addItems() would append to the lines of the file shown before.
    helpList_->clear();
    helpList_->addItems(lines);
    calImage_->setVisible(false);
    helpList_->setVisible(true);
}

void PicForm::activated() {
    picTxt_->setText(run_.CurrentTest.CalibrationPrompt);
    picTxt_->repaint();
}

void PicForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    activated();
}

void PicForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Qt sends ActivationChange on losing activation as well as on gaining it; isActiveWindow()
    // lets through the gain alone.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activated();
}

} // namespace runval
