/*
 * Builds the frameless title window that serves as splash and as about box. The constructor does
 * all the work: it stacks logo, titles, version and OK button in one column, then centres the
 * window on the screen. The mode decides only whether the button shows; a splash is closed by the
 * code that opened it.
 */
#include "display-vadod/app/PassForm.h"

#include "display-vadod/app/ProgramInfo.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zuriv {

namespace {

// Twips to pixels.
constexpr int px(int twips) {
    // At 1440 twips to the inch and 96 pixels to the inch, a pixel is 15 twips: 7665 gives 511 and
    // 4800 gives 320. A remainder is dropped.
    return twips / 15;
}

const QColor TitleColour(0, 97, 165);

QLabel* titleLabel(const QString& text, const QString& family, double points, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, TitleColour);
    label->setPalette(palette);
    return label;
}

QFrame* rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(2);
    // With the border off, the visible line is the background colour filling the fixed height of 2
    // pixels.
    line->setStyleSheet(QStringLiteral("background-color: rgb(0, 97, 165); border: none;"));
    return line;
}

} // namespace

PassForm::PassForm(Mode mode, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PASSFORM"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(px(7665), px(4800));
    // The selector names this dialog, so the labels inside it do not get the border too.
    setStyleSheet(QStringLiteral("QDialog#PASSFORM { border: 2px solid rgb(0, 97, 165); }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("LogoImage"));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);

    layout->addWidget(rule(this));
    auto* title = new QHBoxLayout;
    title->addStretch();
    title->addWidget(titleLabel(QStringLiteral("RUNVAL"), QStringLiteral("Arial Black"), 27.75, false, this));
    title->addWidget(titleLabel(QStringLiteral("VADOD"), QStringLiteral("Arial"), 27.75, true, this));
    title->addStretch();
    layout->addLayout(title);
    layout->addWidget(titleLabel(QStringLiteral("SERVICE CONFIGURATION UTILITY"),
                                 QStringLiteral("Arial Black"), 9.75, false, this));
    layout->addWidget(rule(this));

    auto* version = titleLabel(VersionText(), QStringLiteral("Arial"), 9.75, false, this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    layout->addWidget(version);
    layout->addStretch();

    conBut_ = new QPushButton(QStringLiteral("&OK"), this);
    conBut_->setObjectName(QStringLiteral("ConBut"));
    conBut_->setVisible(mode == Mode::About);
    connect(conBut_, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(conBut_, 0, Qt::AlignRight);

    // The size was fixed above, so rect().center() is already half the final window; without a
    // screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace zuriv
