/*
 * Builds a grid of captioned search boxes and keeps it in step with a logic object that holds the
 * texts, the visibility flags and the lookup. Next and Show All take the same path: pull() copies
 * the boxes into the logic, the logic acts, and refresh() writes its state back into the widgets.
 * Because refresh() overwrites the boxes, text that was not pulled first is lost. The logic is
 * held by reference and must outlive the form.
 */
#include "calibration-run/run-flow/forms/IdEntryForm.h"

#include "common/gui/ScreenKeys.h"
#include "common/gui/Twips.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace runval {

namespace {
// Indexed by IdEntryLogic::Box, like boxes_ and labels_, so both name tables must follow that
// enum's order and have an entry for each value below BoxCount.
const char* const kBoxNames[] = {"IDText", "SerialText", "CertText", "JobText"};
const char* const kLabelNames[] = {"IDLab", "SerialLab", "CertLab", "JobLab"};
using common::kTwipsPerPixel;

QFont boxFontFrom(QFont font) {
    font.setPointSizeF(13.5);
    return font;
}

QFont labelFontFrom(QFont font) {
    font.setPointSize(12);
    font.setBold(true);
    return font;
}
} // namespace

// Built with the same two helpers as the constructor, so the fonts reported here cannot drift from
// those drawn. The label font comes first.
QList<QFont> IdEntryForm::textFonts(const QFont& inherited) {
    return {labelFontFrom(inherited), boxFontFrom(inherited)};
}

IdEntryForm::IdEntryForm(IdEntryLogic& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
    setObjectName(QStringLiteral("IDEntry"));
    setWindowTitle(logic_.texts().caption);
    setFixedSize(9400 / kTwipsPerPixel, 6100 / kTwipsPerPixel);
    auto* grid = new QGridLayout(this);
    auto* instruct = new QLabel(
        QStringLiteral("Enter information in one of the search box below, then click 'Next >>'."), this);
    instruct->setObjectName(QStringLiteral("InstructLab"));
    grid->addWidget(instruct, 0, 0, 1, 2);
    const QFont boxFont = boxFontFrom(font());
    const QFont labelFont = labelFontFrom(font());
    for (int i = 0; i < IdEntryLogic::BoxCount; ++i) {
        labels_[static_cast<size_t>(i)] = new QLabel(logic_.texts().labels[static_cast<size_t>(i)], this);
        labels_[static_cast<size_t>(i)]->setObjectName(QString::fromLatin1(kLabelNames[i]));
        labels_[static_cast<size_t>(i)]->setFont(labelFont);
        boxes_[static_cast<size_t>(i)] = new QLineEdit(this);
        boxes_[static_cast<size_t>(i)]->setObjectName(QString::fromLatin1(kBoxNames[i]));
        boxes_[static_cast<size_t>(i)]->setFont(boxFont);
        // Row 0 holds the instruction, so box i goes to row i + 1: four boxes fill rows 1 to 4.
        // Rows 5 to 7 are fixed numbers below, so a fifth box would land on the result text.
        grid->addWidget(labels_[static_cast<size_t>(i)], i + 1, 0);
        grid->addWidget(boxes_[static_cast<size_t>(i)], i + 1, 1);
    }
    instData_ = new QLabel(this);
    instData_->setObjectName(QStringLiteral("InstDataLab"));
    grid->addWidget(instData_, 5, 0, 1, 2);
    next_ = new QPushButton(QStringLiteral("&Next >>"), this);
    next_->setObjectName(QStringLiteral("NextBut"));
    showAll_ = new QPushButton(QStringLiteral("&Show All Instruments"), this);
    showAll_->setObjectName(QStringLiteral("ShowAllBut"));
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CanBut"));
    grid->addWidget(showAll_, 6, 0);
    grid->addWidget(cancel_, 6, 1);
    grid->addWidget(next_, 7, 1);
    connect(next_, &QPushButton::clicked, this, [this] { next(); });
    connect(showAll_, &QPushButton::clicked, this, [this] {
        pull();
        logic_.ShowAll();
        refresh();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        close();
        if (onCancel_)
            onCancel_();
    });
    // Enter on a button presses it; anywhere else it is Next (keyPressEvent).
    common::gui::useDialogKeys(this, cancel_);
    // Stays last, because refresh() touches the widgets created above.
    refresh();
}

// Focus comes after refresh(), which shows the boxes of the new layout, since a hidden widget
// cannot take the focus at once. refresh() does not set Cancel's visibility, so the choice made
// here lasts.
void IdEntryForm::applyLayout(IdEntryLogic::Box box, bool cancelVisible) {
    logic_.boxes().setLayout(box);
    cancel_->setVisible(cancelVisible);
    refresh();
    boxes_[static_cast<size_t>(box)]->setFocus();
}

void IdEntryForm::setPlacement(std::function<void(QWidget*)> place) {
    place_ = std::move(place);
    // Watches the parent the form has at this moment; without one, the form is placed once and no
    // resize follows.
    if (QWidget* area = parentWidget())
        area->installEventFilter(this);
    if (place_)
        place_(this);
}

bool IdEntryForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && place_)
        place_(this);
    return QWidget::eventFilter(watched, event);
}

// Hidden boxes are copied too, so the logic receives whatever text they still hold.
void IdEntryForm::pull() {
    for (int i = 0; i < IdEntryLogic::BoxCount; ++i)
        logic_.boxes().text(static_cast<IdEntryLogic::Box>(i)) = boxes_[static_cast<size_t>(i)]->text();
}

void IdEntryForm::refresh() {
    setWindowTitle(logic_.texts().caption);
    next_->setText(logic_.texts().next);
    showAll_->setText(logic_.texts().showAll);
    cancel_->setText(logic_.texts().cancel);
    // The instruction label has no member and is found by the object name given in the
    // constructor. If the two names differed, its text would silently stop following the logic.
    if (auto* instruct = findChild<QLabel*>(QStringLiteral("InstructLab")))
        instruct->setText(logic_.texts().instruction);
    for (int i = 0; i < IdEntryLogic::BoxCount; ++i) {
        const auto box = static_cast<IdEntryLogic::Box>(i);
        boxes_[static_cast<size_t>(i)]->setText(logic_.boxes().text(box));
        boxes_[static_cast<size_t>(i)]->setVisible(logic_.boxes().visible(box));
        labels_[static_cast<size_t>(i)]->setVisible(logic_.boxes().visible(box));
        labels_[static_cast<size_t>(i)]->setText(logic_.texts().labels[static_cast<size_t>(i)]);
    }
    instData_->setText(logic_.boxes().instDataText());
    instData_->setVisible(logic_.boxes().instDataVisible());
    showAll_->setVisible(logic_.boxes().showAllVisible());
}

void IdEntryForm::next() {
    pull();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    logic_.FindInst(); // reports its own errors; nothing escapes
    // Pairs with the call above: Qt keeps override cursors on a stack, and one left there would
    // show the wait cursor across the whole application.
    QApplication::restoreOverrideCursor();
    refresh();
    if (logic_.closed())
        close();
}

// A QLineEdit leaves Enter unaccepted, so the key travels up from a search box to the form.
// Key_Return is the main key and Key_Enter the one on the keypad.
void IdEntryForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        next();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace runval
