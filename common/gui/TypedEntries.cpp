/*
 * Detects unsaved typing by comparing snapshots of a screen's controls, and asks before it is
 * lost. A snapshot is a list of texts, one for each control that holds an entry, and a screen
 * counts as changed when the list differs from the marked one. Separately, a window can register a
 * question as a child object, which mayDiscardOpenWindows later finds by searching the main
 * window's object tree.
 */
#include "common/gui/TypedEntries.h"

#include "common/services/DialogService.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <vector>

namespace common::gui {

namespace {

// A window's question before its entries are thrown away, a child of the window.
class DiscardQuestion : public QObject {
public:
    DiscardQuestion(QWidget* window, std::function<bool()> mayDiscard)
        : QObject(window), window_(window), mayDiscard_(std::move(mayDiscard)) {}
    QWidget* window() const { return window_; }
    // A window registered with an empty function agrees without asking.
    bool mayDiscard() const { return !mayDiscard_ || mayDiscard_(); }

private:
    QWidget* window_;
    std::function<bool()> mayDiscard_;
};

} // namespace

// Lists are compared item by item in the order the controls are found, so adding, removing or
// renaming an entry control after mark also counts as a change.
QStringList TypedEntries::state() const {
    QStringList entries;
    if (!screen_)
        return entries;
    for (QWidget* w : screen_->findChildren<QWidget*>()) {
        const QString name = w->objectName() + QLatin1Char('=');
        // A fixed list named Unit at index 2 showing mm gives "Unit=2:mm"; an editable one gives
        // "Unit=:mm", where the text alone counts. The line edits inside combo boxes and spin
        // boxes are passed over below, because their owners already record the text.
        if (auto* box = qobject_cast<QComboBox*>(w))
            entries << name + (box->isEditable() ? QString() : QString::number(box->currentIndex())) +
                           QLatin1Char(':') + box->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(w); edit &&
                                                           !qobject_cast<QComboBox*>(edit->parent()) &&
                                                           !qobject_cast<QAbstractSpinBox*>(edit->parent()))
            entries << name + edit->text();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            entries << name + spin->text();
        else if (auto* text = qobject_cast<QTextEdit*>(w))
            entries << name + text->toPlainText();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            entries << name + plain->toPlainText();
        else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
            entries << name + (button->isChecked() ? QLatin1Char('1') : QLatin1Char('0'));
    }
    return entries;
}

void TypedEntries::mark() {
    marked_ = state();
    isMarked_ = true;
}

bool TypedEntries::changed() const {
    return isMarked_ && state() != marked_;
}

bool mayDiscardEntries(const TypedEntries& entries, common::DialogService& dialogs) {
    if (!entries.changed())
        return true;
    return dialogs.askYesNo(QStringLiteral("Discard Changes"),
                            QStringLiteral("The entries made on this screen will be lost.") +
                                QStringLiteral("\r\r") + QStringLiteral("Are You Sure ?"),
                            common::MsgIcon::Exclamation, 1);
}

void askBeforeDiscarding(QWidget* window, std::function<bool()> mayDiscard) {
    // The window owns the object and deletes it with itself. A second call for the same window
    // adds another question instead of replacing the first.
    if (window)
        new DiscardQuestion(window, std::move(mayDiscard));
}

bool mayDiscardOpenWindows(QWidget* mainWindow) {
    if (!mainWindow)
        return true;
    // Gathered before any is asked, since an answer may delete objects in the tree being searched;
    // a guarded pointer turns null when its question goes.
    std::vector<QPointer<QObject>> questions;
    for (QObject* each : mainWindow->findChildren<QObject*>())
        if (dynamic_cast<DiscardQuestion*>(each))
            questions.emplace_back(each);
    // A question answered may close other windows: each is asked only while it still stands.
    for (const QPointer<QObject>& each : questions) {
        // The cast gives null for a question already deleted, which is then skipped, as are those
        // of hidden windows.
        const auto* question = dynamic_cast<const DiscardQuestion*>(each.data());
        if (question && question->window()->isVisible() && !question->mayDiscard())
            return false;
    }
    return true;
}

} // namespace common::gui
