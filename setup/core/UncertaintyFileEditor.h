#pragma once
// The lines of one standard's uncertainty file as the editor works on them: loading (a file
// without its table gets it), adding a line at the end, deleting the last line, writing a
// typed cell, and the completeness check before the editor may close. Lines stay numbered
// 1, 2, 3 ... without gaps. Every box goes through the dialog service; nothing here knows
// the window.

#include "common/repositories/Records.h"
#include "common/repositories/UncertaintyRepository.h"
#include "setup/core/BramikContext.h"

#include <functional>
#include <optional>
#include <QLocale>
#include <QString>
#include <vector>

namespace bramik {

// The columns of the editor's grid, in order.
enum class UncertaintyColumn { Index, Description, LabPercent, LabZero, RefPercent, RefZero };
inline constexpr int kUncertaintyColumns = 6;

// The field of a line shown in a column.
common::repositories::Text& uncertaintyCell(common::repositories::UncertaintyLine& line,
                                            UncertaintyColumn column);

// Why a value typed in `locale` cannot stand in its column, or empty when it can: the
// percentages are plain numbers, the zero terms a number with an optional prefix and unit
// ("5uV", "0.2R"), each read whole as a typed number is read in the locale ("0,002" in German,
// "1,000.5" and "1,000" (1000) in English; "1'000.5" in German is refused, named); blank is
// always allowed.
QString uncertaintyValueProblem(UncertaintyColumn column, const QString& text,
                                const QLocale& locale = QLocale());
// An accepted value as the file stores it, whatever the locale it was typed in: its number with
// "." and no grouping, then its unit ("0,002" gives "0.002", "1.000,5mV" in German "1000.5mV").
// The description and a refused text stay as they are.
QString storedUncertaintyValue(UncertaintyColumn column, const QString& text,
                               const QLocale& locale = QLocale());
// A stored value as the grid shows it in `locale` (its "." the locale's decimal sign).
QString shownUncertaintyValue(UncertaintyColumn column, const QString& stored,
                              const QLocale& locale = QLocale());

// The problem text of the exit check for `lines` (empty when every line is complete): a
// line needs its description and at least one of its four values. `visiting` is called
// with each line's trimmed description before it is checked.
QString incompleteUncertaintyLines(const std::vector<common::repositories::UncertaintyLine>& lines,
                                   const std::function<void(const QString&)>& visiting = {});

class UncertaintyFileEditor {
public:
    // `description`: the standard's description as the register shows it; `name`: the
    // file's name without ".MDB" (SafeFileName of the description).
    UncertaintyFileEditor(BramikContext& context, QString description, QString name);

    const QString& description() const { return description_; }
    const std::vector<common::repositories::UncertaintyLine>& lines() const { return lines_; }

    // Reads the lines in number order. A file without its table gets the table first. A
    // failure is shown and leaves the lines empty; false then.
    bool DisplayUncerts();

    // Adds line n+1 when the last line has a description (or there is none); otherwise the
    // "Range Not Set" box. The index of the new line, or nullopt.
    std::optional<int> AddRange();
    // Deletes the line at `row` (0-based; -1 for none) when it is the last one and the user
    // agrees. True when a line was deleted.
    bool DeleteRange(int row);
    // Writes `text`, typed in `locale`, into the cell in its stored form; a value that cannot
    // stand there, or a write that fails, is shown and leaves the stored line as it was (false).
    bool SetCell(int row, UncertaintyColumn column, const QString& text, const QLocale& locale = QLocale());

    // The exit check: re-reads the lines and shows the incomplete ones. True when the editor
    // may close.
    bool ExitAllowed(const std::function<void(const QString&)>& visiting = {});

private:
    bool reload();
    void showFailure(const QString& what, const common::repositories::Error& error);

    BramikContext& ctx_;
    QString description_;
    QString name_;
    common::repositories::UncertaintyRepository repo_;
    std::vector<common::repositories::UncertaintyLine> lines_;
};

} // namespace bramik
