#include "common/gui/ScreenKeys.h"

#include "common/gui/FocusReturn.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <vector>

namespace common::gui {

namespace {

bool plainKey(const QKeyEvent* key) {
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && plainKey(key);
}

bool canPress(const QAbstractButton* button) {
    return button && button->isVisible() && button->isEnabled();
}

// A key that reaches the screen was left by the control that has the focus (the key events
// go to the focus first, then up through its parents).
class DialogKeys : public QObject {
public:
    DialogKeys(QWidget* screen, QAbstractButton* cancel, std::function<bool()> mayCancel)
        : QObject(screen), screen_(screen), cancel_(cancel), mayCancel_(std::move(mayCancel)) {
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != screen_ || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        QAbstractButton* button = nullptr;
        if (isEnter(key))
            button = enterButton();
        else if (key->key() == Qt::Key_Escape && plainKey(key) && canPress(cancel_.data()))
            button = cancel_.data();
        if (!button)
            return QObject::eventFilter(watched, event);
        if (button == cancel_.data() && mayCancel_) {
            const QPointer<QAbstractButton> asked(button);
            if (!mayCancel_() || !asked)
                return true;
        }
        button->click();
        return true;
    }

private:
    QAbstractButton* enterButton() const {
        QWidget* focus = screen_->focusWidget();
        // Push and tool buttons are pressed by Enter; a tick box or option is not.
        if (qobject_cast<QPushButton*>(focus) || qobject_cast<QToolButton*>(focus)) {
            auto* focused = static_cast<QAbstractButton*>(focus);
            if (screen_->isAncestorOf(focused) && canPress(focused))
                return focused;
        }
        for (QPushButton* b : screen_->findChildren<QPushButton*>())
            if (b->isDefault() && canPress(b) && b->window() == screen_->window())
                return b;
        return nullptr;
    }

    QWidget* screen_;
    QPointer<QAbstractButton> cancel_;
    std::function<bool()> mayCancel_;
};

// The list of a drop-down box, as it shows: its current line made the one highlighted. The box
// makes its chosen entry current before the list shows; with none chosen no line is current,
// and the list, taking the keys, would make its first line current unseen.
class OpenedLine : public QObject {
public:
    // Lives with the list (a list the box replaces takes the rule with it).
    explicit OpenedLine(QComboBox* box) : QObject(box->view()), box_(box) {
        box->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent())
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Show)
            highlightOpenedLine(box_);
        else if (enterOnNoLine(box_, event))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* box_;
};

class KeyChoice : public QObject {
public:
    KeyChoice(QAbstractItemView* list, std::function<void(const QModelIndex&)> choose)
        : QObject(list), list_(list), choose_(std::move(choose)) {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_ && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QModelIndex current = list_->currentIndex();
            if ((isEnter(key) || (key->key() == Qt::Key_Space && plainKey(key))) && current.isValid()) {
                choose_(current);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView* list_;
    std::function<void(const QModelIndex&)> choose_;
};

void selectIfNoneSelected(QAbstractItemView* list) {
    QItemSelectionModel* selection = list->selectionModel();
    const QModelIndex current = selection ? selection->currentIndex() : QModelIndex();
    if (current.isValid() && !selection->hasSelection())
        selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A widget whose own layout holds controls the tab order walks into: a plain container or
// a frame, not a compound control that lays out its own parts.
bool isContainer(const QWidget* widget) {
    const char* kind = widget->metaObject()->className();
    return qstrcmp(kind, "QWidget") == 0 || qstrcmp(kind, "QFrame") == 0 ||
           qobject_cast<const QGroupBox*>(widget);
}

// A grid's items in reading order: row by row, left to right; rows that an item spans are
// read as one band, column by column, so that a control standing beside several rows of
// others comes before or after all of them, as it stands.
std::vector<QLayoutItem*> gridItems(QGridLayout* grid) {
    struct Placed {
        int row, column, rows;
        QLayoutItem* item;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        placed.push_back({row, column, std::max(rows, 1), grid->itemAt(i)});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });
    for (auto band = placed.begin(); band != placed.end();) {
        int last = band->row + band->rows - 1;
        auto end = band + 1;
        for (; end != placed.end() && end->row <= last; ++end)
            last = std::max(last, end->row + end->rows - 1);
        std::stable_sort(band, end, [](const Placed& a, const Placed& b) {
            return std::pair(a.column, a.row) < std::pair(b.column, b.row);
        });
        band = end;
    }
    std::vector<QLayoutItem*> items;
    for (const Placed& each : placed)
        items.push_back(each.item);
    return items;
}

void collectControls(QLayout* layout, std::vector<QWidget*>& controls) {
    std::vector<QLayoutItem*> items;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        items = gridItems(grid);
    } else {
        for (int i = 0; i < layout->count(); ++i)
            items.push_back(layout->itemAt(i));
    }
    for (QLayoutItem* item : items) {
        if (QWidget* widget = item->widget()) {
            if (widget->focusPolicy() & Qt::TabFocus)
                controls.push_back(widget);
            if (widget->layout() && isContainer(widget))
                collectControls(widget->layout(), controls);
            // Each page of a stack where the stack stands (the hidden ones are passed over).
            if (auto* stack = qobject_cast<QStackedWidget*>(widget))
                for (int page = 0; page < stack->count(); ++page)
                    if (QWidget* each = stack->widget(page); each->layout() && isContainer(each))
                        collectControls(each->layout(), controls);
        } else if (QLayout* inner = item->layout()) {
            collectControls(inner, controls);
        }
    }
}

// Where a menu opened at `control` stands: its top left at the control's bottom left, or its
// bottom left at the control's top left where the screen has no room below and has room above.
QPoint menuPlace(QMenu* menu, QWidget* control) {
    const QPoint below = control->mapToGlobal(QPoint(0, control->height()));
    const QScreen* screen = control->screen();
    if (!screen)
        return below;
    const QRect room = screen->availableGeometry();
    const int height = menu->sizeHint().height();
    const QPoint above = control->mapToGlobal(QPoint(0, 0)) - QPoint(0, height);
    return below.y() + height > room.bottom() + 1 && above.y() >= room.top() ? above : below;
}

// The menu's first item that can be chosen is highlighted once it is up (an item made active
// before the menu shows is not kept).
void highlightFirstItemOnShow(QMenu* menu) {
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, once] {
        QObject::disconnect(*once);
        const QList<QAction*> items = menu->actions();
        const auto first = std::find_if(items.begin(), items.end(), [](const QAction* item) {
            return item->isVisible() && item->isEnabled() && !item->isSeparator();
        });
        if (first != items.end())
            menu->setActiveAction(*first);
    });
}

// The options `option` is chosen among: its exclusive button group, else the options of its
// parent that uncheck each other with it; none when it stands alone.
QList<QAbstractButton*> optionSet(QAbstractButton* option) {
    if (const QButtonGroup* group = option->group())
        return group->exclusive() ? group->buttons() : QList<QAbstractButton*>{};
    QWidget* parent = option->parentWidget();
    if (!option->autoExclusive() || !parent)
        return {};
    QList<QAbstractButton*> set;
    for (QAbstractButton* each : parent->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (each->autoExclusive() && each->isCheckable() && !each->group())
            set << each;
    return set;
}

} // namespace

void useDialogKeys(QWidget* screen, QAbstractButton* cancel, std::function<bool()> mayCancel) {
    if (screen)
        new DialogKeys(screen, cancel, std::move(mayCancel));
}

namespace {

// The line of the value `box` shows, which Enter takes; none (-1) for an editable box's text
// that no line holds.
int lineEnterTakes(const QComboBox* box) {
    if (!box || box->count() == 0)
        return -1;
    // The chosen entry where it is what the box shows; a form that sets the box's text
    // (setEditText) leaves the entry chosen when the lines were added (the first) behind it.
    const QString shown = box->currentText();
    const int chosen = box->currentIndex();
    if (chosen >= 0 && box->itemText(chosen) == shown)
        return chosen;
    if (const int holding = box->findText(shown, Qt::MatchExactly); holding >= 0)
        return holding;
    // A text typed or set that no line holds is kept: no line stands for it.
    if (box->isEditable())
        return -1;
    return std::max(chosen, 0);
}

} // namespace

void highlightOpenedLine(QComboBox* box) {
    QAbstractItemView* view = box ? box->view() : nullptr;
    QItemSelectionModel* selection = view ? view->selectionModel() : nullptr;
    if (!selection || box->count() == 0)
        return;
    const int row = lineEnterTakes(box);
    if (row < 0) {
        // Set through the list itself, so that the list taking the keys as it opens does not
        // make its first line current unseen; Down then goes to the first line.
        selection->clearSelection();
        view->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex line = box->model()->index(row, box->modelColumn(), box->rootModelIndex());
    if (line.isValid() && (view->currentIndex() != line || !selection->isSelected(line)))
        selection->setCurrentIndex(line, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool enterOnNoLine(QComboBox* box, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!box || (type != QEvent::ShortcutOverride && type != QEvent::KeyPress))
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!isEnter(key) || !box->view() || box->view()->currentIndex().isValid())
        return false;
    // The override taken here, the key comes as a press (the box's own list would take the
    // override and do nothing, leaving the list open); the press shuts the list.
    if (type == QEvent::KeyPress)
        box->hidePopup();
    event->accept();
    return true;
}

QComboBox* comboOfList(const QObject* list) {
    const auto* view = qobject_cast<const QAbstractItemView*>(list);
    const QWidget* popup = view ? view->parentWidget() : nullptr;
    auto* box = popup ? qobject_cast<QComboBox*>(popup->parentWidget()) : nullptr;
    return box && box->view() == view ? box : nullptr;
}

void highlightLineOnOpen(QComboBox* box) {
    if (box && box->view())
        new OpenedLine(box);
}

void chooseWithKeys(QAbstractItemView* list, std::function<void(const QModelIndex&)> choose) {
    if (list && choose)
        new KeyChoice(list, std::move(choose));
}

void selectCurrentLine(QAbstractItemView* list, std::function<bool()> when) {
    if (!list || !list->selectionModel())
        return;
    // Only a line made current where none was (the list filled, or given the focus): a line
    // the engineer leaves unselected with Ctrl and a click stays so.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, list,
                     [list, when](const QModelIndex&, const QModelIndex& previous) {
                         if (!previous.isValid() && (!when || when()))
                             selectIfNoneSelected(list);
                     });
    if (!when || when())
        selectIfNoneSelected(list);
}

void tabOrderFromLayout(QWidget* screen) {
    if (!screen || !screen->layout())
        return;
    std::vector<QWidget*> controls;
    collectControls(screen->layout(), controls);
    for (size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

void openMenuAt(QMenu* menu, QWidget* control) {
    highlightFirstItemOnShow(menu);
    menu->popup(menuPlace(menu, control));
}

QAction* chooseFromMenuAt(QMenu* menu, QWidget* control) {
    highlightFirstItemOnShow(menu);
    return menu->exec(menuPlace(menu, control));
}

void keysOnChosenOption(QWidget* screen) {
    if (!screen)
        return;
    QWidget* first = screen->focusWidget();
    if (!first || !screen->isAncestorOf(first))
        first = firstControl(screen);
    auto* option = qobject_cast<QAbstractButton*>(first);
    if (!option || !option->isCheckable() || option->isChecked())
        return;
    for (QAbstractButton* each : optionSet(option))
        if (each->isChecked() && each->isEnabled() && each->isVisibleTo(screen) &&
            (each->focusPolicy() & Qt::TabFocus)) {
            each->setFocus(Qt::OtherFocusReason);
            return;
        }
}

} // namespace common::gui
