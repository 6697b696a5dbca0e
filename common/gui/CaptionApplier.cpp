/*
 * Writes caption texts into Qt controls by testing each control's type and calling that type's own
 * setter. applyCaptions looks up the text and the control for each binding and passes both to
 * setCaption, which sends column headings on to setHeading. A false result means nothing was set,
 * and it travels back up so that only captions really placed are counted. No state is kept between
 * calls.
 */
#include "common/gui/CaptionApplier.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTabWidget>
#include <QTreeWidget>

namespace common::gui {

namespace {

// The tree and table widgets are item views too, so they are tested before the general view
// branch. The column is never negative here, since setCaption checks that first; one past the last
// column gives false.
bool setHeading(QObject* control, const QString& text, int column) {
    if (auto* tree = qobject_cast<QTreeWidget*>(control)) {
        if (column >= tree->columnCount())
            return false;
        tree->headerItem()->setText(column, text);
        return true;
    }
    if (auto* table = qobject_cast<QTableWidget*>(control)) {
        if (column >= table->columnCount())
            return false;
        // A table has no header item for a column until one is set; the new item then belongs to
        // the table.
        if (QTableWidgetItem* item = table->horizontalHeaderItem(column))
            item->setText(text);
        else
            table->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        return true;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        if (column >= tabs->count())
            return false;
        tabs->setTabText(column, text);
        return true;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
        QAbstractItemModel* model = view->model();
        if (!model || column >= model->columnCount())
            return false;
        // The model decides: one that does not accept header changes returns false.
        return model->setHeaderData(column, Qt::Horizontal, text);
    }
    return false;
}

} // namespace

// "Save && E&xit" becomes "Save & Exit": the pair adds one ampersand and skips its second half,
// the single one adds nothing. A lone "&" at the end is dropped.
QString labelText(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            shown += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            shown += u'&';
            ++i;
        }
    }
    return shown;
}

bool setCaption(QObject* control, const QString& text, int column) {
    if (!control)
        return false;
    if (column >= 0)
        return setHeading(control, text, column);
    // A menu is a window as well, so it must be tested before the window title branch at the end.
    if (auto* menu = qobject_cast<QMenu*>(control)) {
        menu->setTitle(text);
        return true;
    }
    if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(text);
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // With a buddy the label itself takes "&" as the buddy's access key.
        label->setText(label->buddy() ? text : labelText(text));
        return true;
    }
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        return true;
    }
    if (auto* widget = qobject_cast<QWidget*>(control); widget && widget->isWindow()) {
        widget->setWindowTitle(text);
        return true;
    }
    return false;
}

CaptionResult applyCaptions(QWidget* window, const lang::LanguageTable& table,
                            const std::vector<CaptionBinding>& bindings) {
    CaptionResult result;
    if (!window || !table.loaded())
        return result;
    for (const CaptionBinding& b : bindings) {
        const std::optional<QString> text = table.value(b.key);
        if (b.objectName.isEmpty()) {
            if (text) {
                window->setWindowTitle(*text);
                ++result.applied;
            }
            continue;
        }
        // Searched even when the language has no text, so a misnamed control is reported in any
        // loaded language.
        QObject* control = window->findChild<QObject*>(b.objectName);
        if (!control) {
            result.missingControls << b.objectName;
            continue;
        }
        if (text && setCaption(control, *text, b.column))
            ++result.applied;
    }
    return result;
}

} // namespace common::gui
