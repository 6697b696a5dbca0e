/*
 * Builds one fixed-size window that serves both as the start-up splash and as the About box. The
 * constructor makes every control, with the path text empty and the button hidden, then centres
 * the window and translates the button. From there a caller takes one of two paths: ShowSplash
 * shows and closes the window by itself, while PrepareAbout fills in the paths and reveals the
 * button, leaving the caller to show the window.
 */
#include "procedure-editor/app/PassForm.h"

#include "common/gui/Centering.h"
#include "common/gui/SplashParts.h"
#include "common/helpers/SharedHelpers.h"
#include "common/lang/LanguageTable.h"
#include "common/settings/SettingsFiles.h"
#include "procedure-editor/library/core/ProgramInfo.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace stenrow {

using common::gui::colourText;
using common::gui::kSplashTitleBlue;
using common::gui::splashFont;

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

// The context is kept by reference and read again by InitLang, PrepareAbout and ShowSplash, so it
// must outlive the window. The controls are children of the window, and Qt deletes them with it.
PassForm::PassForm(const StenrowContext& context, QWidget* parent) : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("PASSFORM"));
    common::gui::dressSplashWindow(this, QSize(WidthPx, HeightPx));
    setWindowTitle(QStringLiteral("Velmontrix Stenrow"));
    common::gui::splashBorder(this)->setObjectName(QStringLiteral("Shape1"));

    compLogo_ = common::gui::splashTitle(this, QStringLiteral("CompLogo"), context.DistributorName, 12,
                                         QRect(16, 14, 170, 44));
    compLogo_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    common::gui::splashTitle(this, QStringLiteral("TitleLab_0"), QStringLiteral("STENROW"), 27.75,
                             QRect(190, 8, 300, 56));
    common::gui::colouredLine(this, QStringLiteral("TitleLine_0"), QRect(16, 66, WidthPx - 32, 2));
    common::gui::splashTitle(this, QStringLiteral("TitleLab_1"),
                             QStringLiteral("PROCEDURE MANAGEMENT SOFTWARE"), 9.75,
                             QRect(16, 70, WidthPx - 32, 22));
    common::gui::colouredLine(this, QStringLiteral("TitleLine_1"), QRect(16, 94, WidthPx - 32, 2));

    auto* verLab = new QLabel(VersionLabelText(), this);
    verLab->setObjectName(QStringLiteral("VerLab"));
    verLab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    verLab->setGeometry(16, 98, WidthPx - 32, 18);
    colourText(verLab, kSplashTitleBlue);

    // The small picture at the top right: the web marker of the maker's programs.
    auto* webPic = new QLabel(QStringLiteral("www"), this);
    webPic->setObjectName(QStringLiteral("WebPic"));
    webPic->setFont(splashFont(QStringLiteral("Arial"), 6.75, true));
    webPic->setAlignment(Qt::AlignCenter);
    webPic->setGeometry(WidthPx - 40, 4, 30, 10);
    colourText(webPic, kSplashTitleBlue);
    webPic->setVisible(true);

    label3_ = new QLabel(this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setFont(splashFont(QStringLiteral("Arial"), 6.75, false));
    label3_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label3_->setWordWrap(true);
    // The text area ends at 124 + 140 = 264, which leaves 14 pixels above the button, whose top is
    // at 320 - 42 = 278. A longer path list has to fit in that height.
    label3_->setGeometry(20, 124, WidthPx - 40, 140);
    colourText(label3_, common::gui::kSplashLogDarkRed);

    conBut_ = new QPushButton(QStringLiteral("OK"), this);
    conBut_->setObjectName(QStringLiteral("ConBut"));
    conBut_->setGeometry(WidthPx - 110, HeightPx - 42, 90, 28);
    conBut_->setVisible(false);
    connect(conBut_, &QPushButton::clicked, this, &QDialog::accept);

    // The distributor's name is already set as text in compLogo_, and a picture is tried only for
    // a distributor other than the default. Integer division makes the size passed 253 by 90
    // pixels.
    if (context.DistributorName != common::settings::DefaultDistributor)
        distributorLogo_ =
            common::gui::showDistributorLogo(compLogo_, context.CurrentFolder(), QSize(WidthPx / 2, 90));
    common::gui::CenterForm(this);
    // InitLang writes to conBut_, so it can run only after the button has been made.
    InitLang();
    raise();
}

void PassForm::InitLang() {
    // English, a language database that is not found and a table that does not load all leave the
    // caption as the constructor set it.
    if (common::lang::isEnglish(ctx_.LangName) || !common::lang::locateLanguageDatabase(ctx_.LangDbFile))
        return;
    const auto table =
        common::lang::LanguageTable::load(ctx_.LangDbFile, ctx_.LangName, QStringLiteral("SRScreen 10"));
    if (table.loaded())
        conBut_->setText(table.text(QStringLiteral("OK"), conBut_->text()));
}

QString PassForm::AboutText(const StenrowContext& context) {
    const QChar cr(13);
    return QStringLiteral("Programs Path = ") + native(context.DataPath()) + cr +
           QStringLiteral("Certificates Path = ") + native(context.ResultsPath()) + cr +
           QStringLiteral("Procedures Path = ") + native(context.ProcPath()) + cr +
           QStringLiteral("Stock DB Path = ") + native(context.StockDbFile) + cr +
           QStringLiteral("Uncertainty Templates Path = ") + native(context.TemplatePath) + cr +
           QStringLiteral("Uncertainties Path = ") + native(context.UncertPath) + cr +
           QStringLiteral("Reports Path = ") + native(context.ReportPath);
}

void PassForm::PrepareAbout() {
    // A carriage return alone does not break a label's line here.
    label3_->setText(AboutText(ctx_).replace(QChar(13), QLatin1Char('\n')));
    // The constructor hid the button, so only the About box has one.
    conBut_->setVisible(true);
    conBut_->setFocus();
}

void PassForm::ShowSplash() {
    if (ctx_.clock) {
        // On the screen before the pause, which lets no events run.
        common::gui::showOnScreen(*this, *ctx_.clock);
        common::helpers::PauseSeconds(*ctx_.clock, 1);
    } else {
        // Without a clock there is no pause: the window is painted at once, pending events run
        // once and it closes.
        show();
        repaint();
        QApplication::processEvents();
    }
    close();
}

} // namespace stenrow
