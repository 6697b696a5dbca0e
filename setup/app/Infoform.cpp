/*
 * Makes a small frameless window with an icon and two text lines, which shows itself as soon as it
 * is constructed, and offers a function that blinks its lower line and then removes it. The caller
 * owns the window and deletes it when done.
 */
#include "setup/app/Infoform.h"

#include "common/gui/Twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace bramik {

namespace {
using common::kTwipsPerPixel;
constexpr int kInfoWidth = 4920 / kTwipsPerPixel;
constexpr int kInfoHeight = 870 / kTwipsPerPixel;
} // namespace

Infoform::Infoform(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Infoform"));
    // Closing only hides the window; it lives until its owner or its parent deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(kInfoWidth, kInfoHeight);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("InfoPic"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));

    actionLab_ = new QLabel(this);
    actionLab_->setObjectName(QStringLiteral("ActionLab"));
    actionLab_->setAlignment(Qt::AlignCenter);
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(8.25);
    small.setBold(true);
    actionLab_->setFont(small);
    actionLab_->setStyleSheet(QStringLiteral("color: grey;"));

    infoLab_ = new QLabel(QStringLiteral("VIEW ONLY MODE"), this);
    infoLab_->setObjectName(QStringLiteral("InfoLab"));
    infoLab_->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(9.75);
    big.setBold(true);
    infoLab_->setFont(big);
    infoLab_->setStyleSheet(QStringLiteral("color: #800000;"));

    auto* labels = new QVBoxLayout;
    labels->addWidget(actionLab_);
    labels->addWidget(infoLab_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(picture);
    row->addLayout(labels, 1);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The screen's own origin is added, so the window is centred even where the primary screen
        // does not start at 0,0.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    show();
}

void FlashViewOnly(common::Clock& clock, QWidget* parent) {
    // The window may be closed while events run during a wait: hold it by a guarded pointer.
    QPointer<Infoform> info = new Infoform(parent);
    info->raise();
    // The line is already visible when the window appears, so it goes off after 0.2 s, on at 0.4
    // s, off at 0.6 s and on at 0.8 s, after which the window is deleted.
    const bool shows[] = {false, true, false, true};
    for (bool visible : shows) {
        clock.waitWithEvents(0.2);
        if (!info)
            return;
        info->infoLab()->setVisible(visible);
    }
    delete info.data();
}

} // namespace bramik
