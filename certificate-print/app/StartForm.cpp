/*
 * Builds one fixed-size dialog that serves both as splash and as about box. The constructor lays
 * out the controls, leaving the log empty and the OK button hidden; setLog and setAboutMode then
 * supply what differs between the two uses. ShowAboutBox runs that sequence on a local dialog with
 * AboutText as the log, so the context must already hold the folders and the language.
 */
#include "certificate-print/app/StartForm.h"

#include "certificate-print/app/ProgramInfo.h"
#include "common/gui/Centering.h"
#include "common/gui/SplashParts.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace tolmere {

using common::gui::colourText;
using common::gui::kSplashTitleBlue;
using common::gui::splashFont;

StartForm::StartForm(const TolmereContext& context, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("startForm"));
    common::gui::dressSplashWindow(this, QSize(WidthPx, HeightPx));
    setWindowTitle(context.DistributorName + QStringLiteral(" Tolmere"));
    common::gui::splashBorder(this);

    compLogo_ = common::gui::splashTitle(this, QStringLiteral("CompLogo"), context.DistributorName, 12,
                                         QRect(16, 14, 170, 44));
    compLogo_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    common::gui::splashTitle(this, QStringLiteral("TitleLab_0"), QStringLiteral("TOLMERE"), 27.75,
                             QRect(190, 8, 300, 56));
    common::gui::colouredLine(this, QStringLiteral("TitleLine_0"), QRect(16, 66, WidthPx - 32, 2));
    common::gui::splashTitle(this, QStringLiteral("TitleLab_1"),
                             QStringLiteral("CERTIFICATE PRINTING UTILITY"), 9,
                             QRect(16, 70, WidthPx - 32, 22));
    common::gui::colouredLine(this, QStringLiteral("TitleLine_1"), QRect(16, 94, WidthPx - 32, 2));

    verLab_ = new QLabel(this);
    verLab_->setObjectName(QStringLiteral("VerLab"));
    verLab_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    verLab_->setGeometry(16, 98, WidthPx - 32, 18);
    colourText(verLab_, kSplashTitleBlue);
    // The version text less the program's name and its blank.
    const QString version = TolmereVersionText();
    // In "Tolmere V3.25 : 05/05/2008" the first blank is at index 7, so the label shows "V3.25 :
    // 05/05/2008". Without a blank indexOf gives -1 and mid(0) keeps the whole text; a program
    // name containing a blank would be cut inside the name.
    verLab_->setText(version.mid(version.indexOf(QLatin1Char(' ')) + 1));

    actionLab_ = new QLabel(this);
    actionLab_->setObjectName(QStringLiteral("ActionLab"));
    actionLab_->setFont(splashFont(QStringLiteral("Arial"), 6.75, false));
    actionLab_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    actionLab_->setWordWrap(true);
    actionLab_->setGeometry(20, 124, WidthPx - 40, 150);
    colourText(actionLab_, common::gui::kSplashLogDarkRed);

    okBut_ = new QPushButton(QStringLiteral("OK"), this);
    okBut_->setObjectName(QStringLiteral("OKBUT"));
    okBut_->setGeometry(WidthPx - 110, HeightPx - 42, 90, 28);
    // Stays hidden unless setAboutMode(true) shows it; a click then ends the exec() of
    // ShowAboutBox through accept.
    okBut_->setVisible(false);
    connect(okBut_, &QPushButton::clicked, this, &QDialog::accept);

    // The default distributor keeps the plain name in compLogo_. For others the same label is
    // handed over with a size of 255 by 90 pixels, and the result is kept for
    // distributorLogoShown().
    if (context.DistributorName != common::settings::DefaultDistributor)
        distributorLogo_ =
            common::gui::showDistributorLogo(compLogo_, context.StartFolder, QSize(WidthPx / 2, 90));
    common::gui::CenterForm(this);
}

void StartForm::setAboutMode(bool on) {
    okBut_->setVisible(on);
    if (on)
        okBut_->setFocus();
}

void StartForm::setLog(const QString& text) {
    actionLab_->setText(text);
}

QString TolmereVersionText() {
    // The date is formatted by the default locale, so the order of day and month and the
    // separators can differ between machines.
    return programinfo::TolmereName() + QStringLiteral(" V3.25 : ") +
           QLocale().toString(QDate(2008, 5, 5), QLocale::ShortFormat);
}

QString AboutText(const TolmereContext& context) {
    return QStringLiteral("Programs Path = ") + context.paths.DataPath +
           QStringLiteral("\nCertificates Path = ") + context.paths.ResultsPath +
           QStringLiteral("\nLanguage Setting = ") + context.LanguageName;
}

void ShowAboutBox(const TolmereContext& context, QWidget* parent) {
    StartForm about(context, parent);
    about.setAboutMode(true);
    about.setLog(AboutText(context));
    about.exec();
}

} // namespace tolmere
