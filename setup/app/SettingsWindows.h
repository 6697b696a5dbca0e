#pragma once
// What the settings windows share: their place over the main window, their keys, the discard
// question of Cancel, their named labels and their closing. The main window opens them through
// SettingsWindowHooks.

#include "common/lang/LanguageTable.h"
#include "setup/core/BramikContext.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace bramik {

// Places a settings window (a child of an MDI area) centred over the area, moved
// `offsetTwips` down (negative: up), its frame grown so that no caption is cut.
void PlaceSettingsWindow(QWidget& window, int offsetTwips);

// A settings window that places itself over the main window when first shown.
class PlacedSettingsWindow : public QWidget {
public:
    PlacedSettingsWindow(QWidget* parent, int offsetTwips) : QWidget(parent), offsetTwips_(offsetTwips) {}

protected:
    void showEvent(QShowEvent* event) override;

private:
    int offsetTwips_;
    bool placed_ = false;
};

// Cancel's question. In English `englishText` CR CR "Are You Sure ?" titled `englishTitle`;
// in another language the texts of `messageKey` and "Are You Sure" of `table` joined by
// CR CR, titled with the text of "Discard Changes". True when the user answers Yes.
struct DiscardTexts {
    QString englishText;
    QString englishTitle;
    QString messageKey = QStringLiteral("DiscardMsg");
};
bool AskDiscardChanges(BramikContext& context, const common::lang::LanguageTable& table,
                       const DiscardTexts& texts);

// The keys of a settings window with OK and Cancel, as in a dialog: Enter presses OK (the
// focused button, when one has the focus), Escape presses Cancel (Close when view-only).
void UseSettingsKeys(QWidget& window, QPushButton* ok, QPushButton* cancel);

// What the window's controls show (texts, ticks, choices), in the order of its controls: two
// readings differ only when something shown was changed in between.
QStringList ShownValues(const QWidget& window);

// Cancel's closing: with nothing changed since `loaded` (ShownValues when the window was
// loaded) the window closes at once; otherwise only when AskDiscardChanges says Yes.
bool CancelMayClose(BramikContext& context, const QWidget& window, const QStringList& loaded,
                    const common::lang::LanguageTable& table, const DiscardTexts& texts);

// A label named for the language captions (an empty name: a label no caption replaces).
QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text);

// Closes a settings window through its MDI frame when it has one.
void CloseSettingsWindow(QWidget& window);

} // namespace bramik
