#include "setup/app/SettingsWindows.h"

#include "common/gui/ScreenKeys.h"
#include "common/gui/Twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace bramik {

void PlaceSettingsWindow(QWidget& window, int offsetTwips) {
    auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget());
    QWidget* area = frame ? frame->parentWidget() : nullptr;
    if (!frame || !area)
        return;
    // Styled and in the laboratory's language the texts may need more room than the designed
    // size: the frame grows so that no caption is cut. The layouts still hold the sizes from
    // before the texts and the style were set.
    for (QLayout* l : window.findChildren<QLayout*>())
        l->invalidate();
    const QSize missing = window.minimumSizeHint().expandedTo(window.size()) - window.size();
    frame->resize(frame->size() + missing);
    const int left = (area->width() - frame->width()) / 2;
    const int top = (area->height() - frame->height()) / 2 + offsetTwips / common::kTwipsPerPixel;
    frame->move(std::max(0, left), std::max(0, top));
}

void PlacedSettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    PlaceSettingsWindow(*this, offsetTwips_);
}

bool AskDiscardChanges(BramikContext& context, const common::lang::LanguageTable& table,
                       const DiscardTexts& texts) {
    QString title = texts.englishTitle;
    QString text = texts.englishText + QStringLiteral("\n\nAre You Sure ?");
    if (table.loaded()) {
        title = table.text(QStringLiteral("Discard Changes"), title);
        text = table.text(texts.messageKey, texts.englishText) + QStringLiteral("\n\n") +
               table.text(QStringLiteral("Are You Sure"), QStringLiteral("Are You Sure ?"));
    }
    return context.dialogs->askYesNo(title, text, common::MsgIcon::Exclamation);
}

void UseSettingsKeys(QWidget& window, QPushButton* ok, QPushButton* cancel) {
    if (ok)
        ok->setDefault(true);
    common::gui::useDialogKeys(&window, cancel);
}

QStringList ShownValues(const QWidget& window) {
    QStringList values;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
            // An editable list's box is read as the list.
            if (!qobject_cast<const QComboBox*>(edit->parentWidget()))
                values << edit->text();
        } else if (const auto* list = qobject_cast<const QComboBox*>(control)) {
            values << list->currentText();
        } else if (const auto* tick = qobject_cast<const QAbstractButton*>(control);
                   tick && tick->isCheckable()) {
            values << (tick->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }
    return values;
}

bool CancelMayClose(BramikContext& context, const QWidget& window, const QStringList& loaded,
                    const common::lang::LanguageTable& table, const DiscardTexts& texts) {
    return ShownValues(window) == loaded || AskDiscardChanges(context, table, texts);
}

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

void CloseSettingsWindow(QWidget& window) {
    QWidget* main = window.window();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget()))
        frame->close();
    else
        window.close();
    // The keys stay with the main window: when the window closed held the focus and no other
    // took it, the main window has it, not nothing.
    if (main != &window && main->isActiveWindow() && !QApplication::focusWidget())
        main->setFocus(Qt::OtherFocusReason);
}

} // namespace bramik
