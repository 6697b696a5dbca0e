/*
 * Keeps apart the boxes whose typed text is read as a number and those whose text is not, and
 * reads a number box through the function its window gave it. The marking functions write dynamic
 * properties on the widget, markIn reads a number mark back from them, and TakeNumber joins the
 * mark with the typed text. Marking a box one way takes the other mark off, so the latest call
 * decides.
 */
#include "common/gui/NumberBoxes.h"

#include <memory>
#include <QAbstractSpinBox>
#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace common::gui {

namespace {

// The marks live in dynamic properties of the box, so that they go with it wherever it is.
constexpr const char* kNumberBox = "suiteNumberBox";
constexpr const char* kTextBox = "suiteTextBox";

using SharedMark = std::shared_ptr<const NumberBoxMark>;

QVariant stored(NumberBoxMark mark) {
    return QVariant::fromValue(std::make_shared<const NumberBoxMark>(std::move(mark)));
}

// Column 3 gives "suiteNumberBoxColumn3", so each column of a grid has a mark of its own beside
// the others.
QByteArray columnProperty(int column) {
    return QByteArray(kNumberBox) + "Column" + QByteArray::number(column);
}

std::optional<NumberBoxMark> markIn(const QWidget* widget, const char* property) {
    if (!widget)
        return std::nullopt;
    const QVariant mark = widget->property(property);
    if (!mark.canConvert<SharedMark>())
        return std::nullopt;
    const SharedMark shared = mark.value<SharedMark>();
    // A mark with an empty taker counts as no mark, so a caller can call `take` on what it gets
    // without checking it.
    if (!shared || !shared->take)
        return std::nullopt;
    // A copy, so a taker that marks its own box anew does not pull the running mark away.
    return *shared;
}

} // namespace

void MarkNumberBox(QWidget* box, NumberBoxMark mark) {
    if (!box)
        return;
    // An invalid QVariant removes a dynamic property; without this the box would bear both marks.
    box->setProperty(kTextBox, QVariant());
    box->setProperty(kNumberBox, stored(std::move(mark)));
}

void MarkTextBox(QWidget* box) {
    if (!box)
        return;
    box->setProperty(kNumberBox, QVariant());
    box->setProperty(kTextBox, true);
}

void MarkNumberColumn(QWidget* grid, int column, NumberBoxMark mark) {
    if (grid)
        grid->setProperty(columnProperty(column).constData(), stored(std::move(mark)));
}

std::optional<NumberBoxMark> NumberColumnMarkOf(const QWidget* grid, int column) {
    return markIn(grid, columnProperty(column).constData());
}

std::optional<NumberBoxMark> NumberBoxMarkOf(const QWidget* box) {
    return markIn(box, kNumberBox);
}

void MarkOtherBoxesAsText(QWidget* window) {
    for (QWidget* box : TypingBoxes(window))
        if (!NumberBoxMarkOf(box) && !IsTextBox(box))
            MarkTextBox(box);
}

std::vector<QWidget*> TypingBoxes(QWidget* window) {
    std::vector<QWidget*> out;
    if (!window)
        return out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            QWidget* parent = line->parentWidget();
            // The inner line of an editable list or a spin box is skipped, since that box is
            // itself listed below and would otherwise count twice.
            if (!qobject_cast<QComboBox*>(parent) && !qobject_cast<QAbstractSpinBox*>(parent))
                out.push_back(w);
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            if (list->isEditable())
                out.push_back(w);
        } else if (qobject_cast<QAbstractSpinBox*>(w)) {
            out.push_back(w);
        }
    }
    return out;
}

bool IsTextBox(const QWidget* box) {
    return box && box->property(kTextBox).toBool();
}

QString TypedText(const QWidget* box) {
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* list = qobject_cast<const QComboBox*>(box))
        return list->currentText();
    return QString();
}

TakenNumber TakeNumber(const QWidget* box) {
    const std::optional<NumberBoxMark> mark = NumberBoxMarkOf(box);
    if (!mark)
        return TakenNumber::refused(QStringLiteral("The box %1 is no number box.")
                                        .arg(box ? box->objectName() : QStringLiteral("(none)")));
    return mark->take(TypedText(box));
}

} // namespace common::gui
