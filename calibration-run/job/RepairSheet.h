#pragma once
// The logic of the job sheet's repair mode: the last job of a unit in the workshop, its
// engineer, customer and job comments, fifteen part code lines and the unit's status
// letter. Reached from the repair list; nothing of a run is involved.

#include "calibration-run/context/RunEnding.h"

#include <array>
#include <optional>
#include <QString>
#include <QStringList>

namespace common {
class DialogService;
}

namespace runval {

inline constexpr int kRepairPartLines = 15;

// The code of a parts code list item: the text before its first colon within its first five
// characters, trimmed; without such a colon, its first five characters (trimmed).
QString partItemCode(const QString& item);
// Part code line n (1..15): n, "  : " or " : " (a five-character prefix), then the text.
QString partCodeLine(int n, const QString& text);
// The line's text for a stored code: the first list item with that code, else the code.
QString partCodeText(const QString& storedCode, const QStringList& items);
// The code a line saves: from its sixth character up to the first colon, at most five
// characters, trimmed; "" for a line shorter than six characters.
QString partCodeOfLine(const QString& line);
// The status label's text for a letter (Q to T and none: the bare caption).
QString repairStatusText(const QString& letter);
// The letters the status prompt accepts (an empty answer keeps the status).
bool acceptedRepairStatus(const QString& answer);

class RepairSheet {
public:
    RepairSheet(EndingRun run, common::DialogService& dialogs);

    // Reads the unit RepairInstId and its last job, and the parts code list of the programs
    // folder (made when missing). False (with the box shown) when the unit has no job.
    bool load();
    QString descLabel, modelLabel, serialLabel, jobLabel, statusLabel;
    QString engineer;
    std::array<QString, 2> customerComments, jobComments;
    const QStringList& partItems() const { return items_; }
    const std::array<QString, kRepairPartLines>& lines() const { return lines_; }

    // Selecting line 1..15: the editor's caption and text.
    void selectLine(int n);
    int selected() const { return selected_; }
    QString editCaption() const;
    QString editText() const;
    // Typing or choosing in the editor changes the selected line.
    void editPart(const QString& text);

    // OK: writes the non-empty texts and codes, asks for the status (until an accepted
    // answer) and stores both rows. False (box shown) when the rows cannot be saved.
    bool save();

private:
    EndingRun run_;
    common::DialogService& dialogs_;
    QString instId_;
    int calRef_ = 0;
    QStringList items_;
    std::array<QString, kRepairPartLines> lines_{};
    int selected_ = 0;
};

} // namespace runval
