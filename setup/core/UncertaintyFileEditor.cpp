/*
 * Edits the lines of one uncertainty file, storing each accepted cell at once so that no separate
 * save step exists. lines_ mirrors the file: reload fills it, adding and deleting read it again
 * afterwards, and SetCell updates one entry after its write succeeds. Rows passed in are positions
 * in lines_, so a successful read must come before SetCell or DeleteRange. The free functions hold
 * the column rules: a typed value is checked, then converted to its stored form, and converted
 * back for display. Failures are shown on the context's dialogs, and the caller gets only the
 * outcome.
 */
#include "setup/core/UncertaintyFileEditor.h"

#include "common/files/FileLayer.h"
#include "common/schema/Creators.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <QRegularExpression>

namespace bramik {

using common::MsgIcon;
using common::repositories::Text;
using common::repositories::UncertaintyLine;

namespace {

// Breaks the lines of the dialog texts and also of the list incompleteUncertaintyLines returns.
const QChar kLineBreak = QLatin1Char('\r');

// A null cell counts as an empty one.
QString trimmedText(const Text& text) {
    return text.value_or(QString()).trimmed();
}

} // namespace

// Returns a reference into the given line, so assigning to the result changes that line; SetCell
// uses this to set one cell of its copy.
Text& uncertaintyCell(UncertaintyLine& line, UncertaintyColumn column) {
    switch (column) {
    case UncertaintyColumn::Index:
        return line.INDEX;
    case UncertaintyColumn::Description:
        return line.DESCRIPTION;
    case UncertaintyColumn::LabPercent:
        return line.LAB_PCT;
    case UncertaintyColumn::LabZero:
        return line.LAB_ZERO;
    case UncertaintyColumn::RefPercent:
        return line.REF_PCT;
    case UncertaintyColumn::RefZero:
        return line.REF_ZERO;
    }
    // Reached only by a value outside the enumeration; a reference must refer to some cell.
    return line.DESCRIPTION;
}

namespace {

bool valueColumn(UncertaintyColumn column) {
    return column == UncertaintyColumn::LabPercent || column == UncertaintyColumn::RefPercent ||
           column == UncertaintyColumn::LabZero || column == UncertaintyColumn::RefZero;
}

bool percentColumn(UncertaintyColumn column) {
    return column == UncertaintyColumn::LabPercent || column == UncertaintyColumn::RefPercent;
}

// Text after the number is let through here for every value column; uncertaintyValueProblem then
// decides whether the column allows it.
common::text::NumberReading typedValue(const QString& text, const QLocale& locale) {
    return common::text::ReadTypedNumber(text, common::text::AfterNumber::Unit, locale);
}

// A zero term's number and its optional prefix and unit ("5uV", "100 mV", "0.2R", "1°C").
bool zeroTerm(const common::text::NumberReading& read) {
    // What follows the number may be blanks and then letters, the micro, ohm, degree or percent
    // sign, up to the end. Nothing at all matches too, so a bare number passes; a digit or a blank
    // inside the unit does not. The pattern is static, so it is built once.
    static const QRegularExpression unit(QStringLiteral(R"(^\s*[A-Za-z\x{00B5}\x{03A9}\x{00B0}%]*$)"));
    return read.whole() && unit.match(read.rest).hasMatch();
}

} // namespace

// An empty result means the text is acceptable, which covers a blank cell and anything typed in a
// text column. The tests run from the number to what follows it: "5uV" is a good Zero term, but in
// a % Reading column it is refused for its unit.
QString uncertaintyValueProblem(UncertaintyColumn column, const QString& text, const QLocale& locale) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !valueColumn(column))
        return {};
    const common::text::NumberReading read = typedValue(t, locale);
    // A number the locale cannot read whole: the reader's word names it and the forms it takes.
    if (read.refused())
        return read.refusal();
    if (percentColumn(column)) {
        if (!read.onlyNumber())
            return QStringLiteral("'%1' is not a number: the % Reading terms are plain numbers, such as %2.")
                .arg(t, common::text::ShownNumberText(QStringLiteral("0.002"), locale));
        return {};
    }
    if (!zeroTerm(read))
        return QStringLiteral("'%1' is not a value: the Zero terms are a number with an optional prefix and "
                              "unit, such as 5uV or %2R.")
            .arg(t, common::text::ShownNumberText(QStringLiteral("0.2"), locale));
    return {};
}

// A text that fails the check comes back as typed with no sign of it, so the caller has to ask
// uncertaintyValueProblem first, as SetCell does.
QString storedUncertaintyValue(UncertaintyColumn column, const QString& text, const QLocale& locale) {
    if (!valueColumn(column) || !uncertaintyValueProblem(column, text, locale).isEmpty())
        return text;
    return typedValue(text, locale).stored();
}

// The way back from storedUncertaintyValue, for display: value columns get the locale's form,
// while index and description are shown as stored.
QString shownUncertaintyValue(UncertaintyColumn column, const QString& stored, const QLocale& locale) {
    return valueColumn(column) ? common::text::ShownNumberText(stored, locale) : stored;
}

QString incompleteUncertaintyLines(const std::vector<UncertaintyLine>& lines,
                                   const std::function<void(const QString&)>& visiting) {
    QString problems;
    for (const UncertaintyLine& line : lines) {
        const QString description = trimmedText(line.DESCRIPTION);
        // Called for every line before it is judged, complete or not, and with an empty text when
        // the description is blank. The callback itself may be left empty.
        if (visiting)
            visiting(description);
        // One filled value of the four is enough; only a line with none counts as lacking
        // uncertainties.
        const bool noValues = trimmedText(line.LAB_PCT).isEmpty() && trimmedText(line.LAB_ZERO).isEmpty() &&
                              trimmedText(line.REF_PCT).isEmpty() && trimmedText(line.REF_ZERO).isEmpty();
        if (description.isEmpty() || noValues)
            problems += QStringLiteral("Line ") + trimmedText(line.INDEX) + QStringLiteral(" : ");
        if (description.isEmpty())
            problems += QStringLiteral("Incomplete Description") +
                        (noValues ? QStringLiteral(" : ") : QString(kLineBreak));
        if (noValues)
            problems += QStringLiteral("Incomplete uncertainties") + kLineBreak;
    }
    return problems;
}

// Databases is dereferenced here and dialogs at each message, so the context must have both set.
UncertaintyFileEditor::UncertaintyFileEditor(BramikContext& context, QString description, QString name)
    : ctx_(context), description_(std::move(description)), name_(std::move(name)),
      repo_(*context.Databases, context.UncertaintiesFolder, context.UncertaintyTemplatesFolder,
            common::db::Database::Mode::ReadWrite) {}

// Shows what failed, the path of the file and the database's own message, in that order.
void UncertaintyFileEditor::showFailure(const QString& what, const common::repositories::Error& error) {
    ctx_.dialogs->show(QStringLiteral("Uncertainty File Problem"),
                       what + kLineBreak + kLineBreak +
                           common::files::join(ctx_.UncertaintiesFolder, name_ + QStringLiteral(".MDB")) +
                           kLineBreak + kLineBreak + error.message,
                       MsgIcon::Exclamation);
}

bool UncertaintyFileEditor::reload() {
    auto read = repo_.lines(name_);
    // Only a missing table leads to a repair, and only one second read follows. If the table
    // cannot be created, the first error is the one shown.
    if (!read && !read.error().missingTable.isEmpty()) {
        // A file left without its table gets it, and is read again.
        if (common::schema::CreateUncertaintyFile(ctx_.UncertaintiesFolder, name_).ok)
            read = repo_.lines(name_);
    }
    if (!read) {
        // Emptied so that no row from an earlier read passes the range checks in SetCell and
        // DeleteRange.
        lines_.clear();
        showFailure(QStringLiteral("The uncertainty lines could not be read:"), read.error());
        return false;
    }
    lines_ = std::move(read).value();
    return true;
}

bool UncertaintyFileEditor::DisplayUncerts() {
    return reload();
}

std::optional<int> UncertaintyFileEditor::AddRange() {
    // Read afresh so that the test of the last line sees what the file holds now.
    if (!reload())
        return std::nullopt;
    // Only the description of the last line is looked at; missing values do not stop a new line.
    // As the new line starts blank, a second call is refused until it has been described.
    if (!lines_.empty() && trimmedText(lines_.back().DESCRIPTION).isEmpty()) {
        ctx_.dialogs->show(QStringLiteral("Range Not Set"),
                           QStringLiteral("Please complete the range information for the selected line "
                                          "before adding a new line."),
                           MsgIcon::Exclamation);
        return std::nullopt;
    }
    const auto added = repo_.appendLine(name_, UncertaintyLine{});
    if (!added) {
        showFailure(QStringLiteral("The new uncertainty line could not be added:"), added.error());
        return std::nullopt;
    }
    // The line is already in the file, so a failed read here shows its own message but does not
    // change the result.
    reload();
    // This is the number the repository gave the line, not its row in lines_. It is empty as well
    // if that text is no whole number.
    return common::text::ReadStoredNumber(*added, common::text::AfterNumber::Nothing).wholeNumber<int>();
}

bool UncertaintyFileEditor::DeleteRange(int row) {
    const QString title = QStringLiteral("Delete Uncertainty Line");
    if (row < 0 || row >= static_cast<int>(lines_.size())) {
        ctx_.dialogs->show(title, QStringLiteral("No uncertainty line available"), MsgIcon::Information);
        return false;
    }
    // Refers into lines_, which reload replaces, so it must not be used after the reloads below;
    // index is a copy for that reason.
    const UncertaintyLine& line = lines_[static_cast<size_t>(row)];
    const QString index = line.INDEX.value_or(QString());
    // The last line is recognised by its INDEX being equal to the number of lines: of four lines,
    // only the one with INDEX 4 may go. This relies on the lines being numbered from 1 without
    // gaps.
    if (index.trimmed() != QString::number(lines_.size())) {
        ctx_.dialogs->show(title, QStringLiteral("Only the LAST uncertainty line can be deleted"),
                           MsgIcon::Information);
        return false;
    }
    if (!ctx_.dialogs->askYesNo(title, QStringLiteral("Delete uncertainty line ") + index +
                                           QStringLiteral(" '") + line.DESCRIPTION.value_or(QString()) +
                                           QStringLiteral("'") + kLineBreak + kLineBreak +
                                           QStringLiteral("Are you sure?")))
        return false;
    const auto removed = repo_.deleteLine(name_, index);
    if (!removed) {
        showFailure(QStringLiteral("The uncertainty line could not be deleted:"), removed.error());
        // After a failed delete the list is read again, so that lines_ shows what the file really
        // holds.
        reload();
        return false;
    }
    reload();
    return true;
}

bool UncertaintyFileEditor::SetCell(int row, UncertaintyColumn column, const QString& text,
                                    const QLocale& locale) {
    // The INDEX cannot be edited: replaceLine receives only the file name and the line, so nothing
    // else in the call tells which line is meant.
    if (row < 0 || row >= static_cast<int>(lines_.size()) || column == UncertaintyColumn::Index)
        return false;
    if (const QString problem = uncertaintyValueProblem(column, text, locale); !problem.isEmpty()) {
        ctx_.dialogs->show(QStringLiteral("Invalid Uncertainty Value"),
                           problem + kLineBreak + kLineBreak +
                               QStringLiteral("The line keeps its stored value."),
                           MsgIcon::Exclamation);
        return false;
    }
    // The edit is made on a copy, so a failed write leaves lines_ matching the file. The copy also
    // carries the other cells, since the line is handed over whole.
    UncertaintyLine changed = lines_[static_cast<size_t>(row)];
    uncertaintyCell(changed, column) = storedUncertaintyValue(column, text, locale);
    const auto written = repo_.replaceLine(name_, changed);
    if (!written) {
        showFailure(QStringLiteral("The uncertainty line could not be saved:"), written.error());
        return false;
    }
    lines_[static_cast<size_t>(row)] = std::move(changed);
    return true;
}

// Judges the lines as the file holds them now, not as last shown. A file without lines has nothing
// incomplete and may be closed.
bool UncertaintyFileEditor::ExitAllowed(const std::function<void(const QString&)>& visiting) {
    // A file that cannot be read cannot be completed either; every typed cell is already
    // stored, so closing loses nothing.
    if (!reload())
        return true;
    const QString problems = incompleteUncertaintyLines(lines_, visiting);
    if (problems.isEmpty())
        return true;
    ctx_.dialogs->show(QStringLiteral("Incomplete Information Detected"),
                       QStringLiteral("The folllowing information is incomplete :") + kLineBreak +
                           kLineBreak + problems + kLineBreak +
                           QStringLiteral("Please complete this information before exiting."),
                       MsgIcon::Exclamation);
    return false;
}

} // namespace bramik
