/*
 * Shows modal Qt dialogs for the program's requests and turns what the user did into plain
 * answers. A message gives the answer of the button pressed, while text, file and printer requests
 * give an optional that is empty when the user backs out. Each request holds a FocusReturn made
 * before its dialog, so it is destroyed only after the dialog is gone. Parent windows come from
 * owner(), and texts pass through shownLineBreaks before a message or input box shows them.
 */
#include "common/gui/QtDialogService.h"

#include "common/gui/FocusReturn.h"
#include "common/gui/KeyboardRules.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <vector>

namespace common {

namespace {

// The order of the pairs matters: message() adds the buttons in this order and counts the default
// button by it.
std::vector<std::pair<QMessageBox::StandardButton, MsgAnswer>> buttonsOf(MsgButtons buttons) {
    using B = QMessageBox;
    switch (buttons) {
    case MsgButtons::Ok:
        return {{B::Ok, MsgAnswer::Ok}};
    case MsgButtons::OkCancel:
        return {{B::Ok, MsgAnswer::Ok}, {B::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::AbortRetryIgnore:
        return {{B::Abort, MsgAnswer::Abort}, {B::Retry, MsgAnswer::Retry}, {B::Ignore, MsgAnswer::Ignore}};
    case MsgButtons::YesNoCancel:
        return {{B::Yes, MsgAnswer::Yes}, {B::No, MsgAnswer::No}, {B::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::YesNo:
        return {{B::Yes, MsgAnswer::Yes}, {B::No, MsgAnswer::No}};
    case MsgButtons::RetryCancel:
        return {{B::Retry, MsgAnswer::Retry}, {B::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::AbortRetry:
        return {{B::Abort, MsgAnswer::Abort}, {B::Retry, MsgAnswer::Retry}};
    }
    // Reached only by a value outside the cases above; the box then still has a button to close
    // it.
    return {{B::Ok, MsgAnswer::Ok}};
}

QMessageBox::Icon iconOf(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The least width of a box titled `title`.
int titleRoomWidth(const QString& title) {
    // The window manager draws the title in a bar of its own, with its buttons beside it: a
    // box as narrow as its text would cut a longer title. Room for the title in the bold
    // face of the program's font, and for the bar's buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // A title 200 pixels wide in a font 16 pixels high gives 200 + 6 * 16 = 296.
    return metrics.horizontalAdvance(title) + 6 * metrics.height();
}

} // namespace

QString shownLineBreaks(const QString& text) {
    QString shown = text;
    // CR LF goes first: "a\r\nb\rc" becomes "a\nb\nc". Were the lone CR replaced first, each CR LF
    // would turn into two breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// Worked out anew for each dialog, so without a set parent it follows the window active at that
// moment; with none active it is null and the dialog has no parent.
QWidget* QtDialogService::owner() const {
    return parent_ ? parent_ : QApplication::activeWindow();
}

MsgAnswer QtDialogService::message(const MessageRequest& request) {
    const gui::FocusReturn focus;
    QMessageBox box(iconOf(request.icon), request.title, shownLineBreaks(request.text), QMessageBox::NoButton,
                    owner());
    const auto buttons = buttonsOf(request.buttons);
    for (const auto& [standard, answer] : buttons) {
        QPushButton* added = box.addButton(standard);
        // The style names Abort, Retry and Ignore without an access key: each is given its
        // first letter, as OK, Cancel, Yes and No have theirs.
        if (added && gui::accessKey(added->text()).isNull())
            added->setText(QLatin1Char('&') + added->text());
    }
    // Counted from 0: with YesNoCancel, 1 is No. A negative number becomes 0 before the cast,
    // which would otherwise make it huge; one past the end, such as 2 with YesNo, sets no default
    // here.
    const auto defaultIndex = static_cast<size_t>(std::max(0, request.defaultButton));
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons[defaultIndex].first);
    // The box sizes itself to its layout when shown: a row as wide as the title keeps it whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(titleRoomWidth(request.title), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& [standard, answer] : buttons) {
        if (standard == clicked)
            return answer;
    }
    // No button of the set was matched, so the answer comes from the set itself.
    return escapeAnswer(request.buttons);
}

// OK on an empty field gives an empty string, not nullopt, so callers can tell it from a cancelled
// box.
std::optional<QString> QtDialogService::input(const InputRequest& request) {
    const gui::FocusReturn focus;
    QInputDialog dialog(owner());
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(shownLineBreaks(request.prompt));
    // Masking changes only what is seen; textValue() still returns the typed text.
    dialog.setTextEchoMode(request.masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(request.defaultText);
    dialog.setMinimumWidth(titleRoomWidth(request.title));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtDialogService::file(const FileRequest& request) {
    const gui::FocusReturn focus;
    QString start = request.folder;
    // Folder "data" and name "a.txt" start at "data/a.txt"; without a folder the name stands
    // alone. Folder mode below uses the folder only.
    if (!request.defaultName.isEmpty())
        start = start.isEmpty() ? request.defaultName : start + QLatin1Char('/') + request.defaultName;
    QString chosen;
    switch (request.mode) {
    case FileRequest::Mode::Open:
        chosen = QFileDialog::getOpenFileName(owner(), request.title, start, request.filter);
        break;
    case FileRequest::Mode::Save:
        chosen = QFileDialog::getSaveFileName(owner(), request.title, start, request.filter);
        break;
    case FileRequest::Mode::Folder:
        chosen = QFileDialog::getExistingDirectory(owner(), request.title, request.folder);
        break;
    }
    // Qt's static file dialogs return an empty string on cancel.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<PrinterChoice> QtDialogService::printer(const QString& title, const PrinterChoice& initial) {
    const gui::FocusReturn focus;
    // Declared before the dialog, which keeps a pointer to it and writes the user's choices into
    // it; the result is therefore read from the printer.
    QPrinter printer;
    // An empty name leaves the printer QPrinter picked by default.
    if (!initial.printerName.isEmpty())
        printer.setPrinterName(initial.printerName);
    printer.setCopyCount(initial.copies);
    if (!initial.outputFile.isEmpty())
        printer.setOutputFileName(initial.outputFile);
    QPrintDialog dialog(&printer, owner());
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return PrinterChoice{printer.printerName(), printer.copyCount(), printer.outputFileName()};
}

} // namespace common
