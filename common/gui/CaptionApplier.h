#pragma once
// Puts a window's captions in the configured language: each binding names a language key
// and the control (by object name) that shows it. A key without a text in the language
// row leaves the control's designed English caption.

#include "common/lang/LanguageTable.h"

#include <QString>
#include <QStringList>
#include <vector>

class QObject;
class QWidget;

namespace common::gui {

struct CaptionBinding {
    QString key;        // field of the language table
    QString objectName; // empty: the window's own caption
    int column = -1;    // >= 0: that column's heading of a list or table control
};

struct CaptionResult {
    int applied = 0;
    QStringList missingControls; // object names that no control of the window carries
};

// The text a label shows for a caption written with access-key ampersands (a button's
// caption quoted in an instruction, or a language field): each single "&" marks the key
// and is not shown, "&&" shows one ampersand.
QString labelText(const QString& caption);

// Sets the caption of one control: window title, button, check box, label, group box,
// menu (title), action, line edit (text), tab heading or a list/table column heading. A
// label without a buddy shows its caption through labelText.
// False when the control has no caption of that kind.
bool setCaption(QObject* control, const QString& text, int column = -1);

// Applies every binding whose key has a text in `table` (nothing when it is not loaded).
// Each control named is searched among the window's descendants, widgets and actions.
CaptionResult applyCaptions(QWidget* window, const lang::LanguageTable& table,
                            const std::vector<CaptionBinding>& bindings);

} // namespace common::gui
