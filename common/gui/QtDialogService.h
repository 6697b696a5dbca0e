#pragma once
// The real dialog service: shows Qt boxes with the caption, text, icon and buttons asked for,
// each wide enough for its title; after a box the control that had the focus has it again.

#include "common/services/DialogService.h"

#include <QString>

class QWidget;

namespace common {

// A message or prompt text as a box shows it: the texts break lines with carriage returns
// (CR LF and a lone LF count as one break too), the box with line feeds.
QString shownLineBreaks(const QString& text);

class QtDialogService : public DialogService {
public:
    explicit QtDialogService(QWidget* parent = nullptr) : parent_(parent) {}

    MsgAnswer message(const MessageRequest& request) override;
    std::optional<QString> input(const InputRequest& request) override;
    std::optional<QString> file(const FileRequest& request) override;
    std::optional<PrinterChoice> printer(const QString& title, const PrinterChoice& initial) override;

    void setParent(QWidget* parent) { parent_ = parent; }

private:
    QWidget* owner() const;
    QWidget* parent_;
};

} // namespace common
