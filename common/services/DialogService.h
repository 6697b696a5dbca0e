#pragma once
// Every message box, question, input box, file and printer dialog of the suite goes
// through this service, so that tests can drive whole flows with scripted answers.

#include "common/services/Messages.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace common {

struct InputRequest {
    QString title;
    QString prompt;
    QString defaultText;
    bool masked = false;
};

struct FileRequest {
    enum class Mode { Open, Save, Folder };
    Mode mode = Mode::Open;
    QString title;
    QString folder;      // starting folder
    QString filter;      // "Databases (*.mdb);;All files (*)"
    QString defaultName; // proposed file name
};

struct PrinterChoice {
    QString printerName; // empty = default printer
    int copies = 1;
    QString outputFile; // non-empty: print to this PDF file
};

class DialogService {
public:
    virtual ~DialogService() = default;

    virtual MsgAnswer message(const MessageRequest& request) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> input(const InputRequest& request) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> file(const FileRequest& request) = 0;
    // nullopt when the user cancels; the choice comes back filled in.
    virtual std::optional<PrinterChoice> printer(const QString& title, const PrinterChoice& initial) = 0;

    // Shorthands.
    MsgAnswer show(const QString& title, const QString& text, MsgIcon icon = MsgIcon::None,
                   MsgButtons buttons = MsgButtons::Ok, int defaultButton = 0) {
        return message(MessageRequest{title, text, icon, buttons, defaultButton});
    }
    bool askYesNo(const QString& title, const QString& text, MsgIcon icon = MsgIcon::Question,
                  int defaultButton = 0) {
        return show(title, text, icon, MsgButtons::YesNo, defaultButton) == MsgAnswer::Yes;
    }
};

QString toString(MsgAnswer answer);
QString toString(MsgButtons buttons);
QString toString(MsgIcon icon);

} // namespace common
