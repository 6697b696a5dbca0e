/*
 * Copies, pastes and undoes a whole test by holding trimmed copies of its row. Copy fills buffer_
 * and SaveUndoCopy fills undo_, both through copied, which leaves out TEST_NUMBER. Paste and Undo
 * ask their question, put the held values over the current row with overwritten, which restores
 * the number, and send the result through write, which repeats as long as the host asks for it.
 * ProcedureLoaded empties both copies, so Paste and Undo do nothing until they are filled again.
 */
#include "procedure-editor/editor/core/TestClipboard.h"

#include "common/services/ErrorPolicy.h"
#include "procedure-editor/editor/core/ValueScanner.h"

#include <algorithm>
#include <initializer_list>

namespace stenrow {

namespace repo = common::repositories;
using R = repo::TestInformation;
using Member = repo::Text R::*;

namespace {

// The fields whose undo copy keeps them as stored, and of those the ones that lose trailing
// blanks as well in the copy buffer. Every other field but TEST_NUMBER loses its leading
// blanks in both.
constexpr Member kUndoAsStored[] = {&R::Read_DP,        &R::AutoUnits,  &R::AutoUncerts, &R::Noise,
                                    &R::MinNoSamp,      &R::ExtConProg, &R::ExtCalProg,  &R::ExtCalPerSpec,
                                    &R::Readback_Inst,  &R::Pre_Com,    &R::Post_Com,    &R::LabProcUncert,
                                    &R::TraceUncertLine};
// These five are also in kUndoAsStored. The other eight of that list lose only their leading
// blanks in the buffer.
constexpr Member kBufferBothEnds[] = {&R::Readback_Inst, &R::Pre_Com, &R::Post_Com, &R::LabProcUncert,
                                      &R::TraceUncertLine};

template <std::size_t N> bool among(Member member, const Member (&members)[N]) {
    return std::find(std::begin(members), std::end(members), member) != std::end(members);
}

// Only the space character is removed at the end, so a trailing tab stays.
QString withoutBlanks(const QString& text) {
    QString t = withoutLeadingBlanks(text);
    while (t.endsWith(u' '))
        t.chop(1);
    return t;
}

// Runs trim over the fields of the record layout, passing the member too so that the rule can
// differ by field. TEST_NUMBER is left unset in the result.
template <typename Trim> R copied(const R& row, Trim trim) {
    R out;
    for (Member member : repo::RecordLayout<R>::members()) {
        if (member == &R::TEST_NUMBER)
            continue;
        const repo::Text& value = row.*member;
        // A null field stays null instead of becoming empty text; pasteQuestion and Undo tell the
        // two apart.
        out.*member = value ? repo::Text(trim(member, *value)) : std::nullopt;
    }
    return out;
}

// Prepares a stored code for comparison, so that " 6 " matches "6".
QString code(const repo::Text& value) {
    return withoutLeadingBlanks(repo::text(value)).trimmed();
}

} // namespace

// The host and the dialog service are held by reference, and texts.screen as a plain pointer, so
// all three must outlive the clipboard.
TestClipboard::TestClipboard(ClipboardHost& host, common::DialogService& dialogs, ClipboardTexts texts)
    : host_(host), dialogs_(dialogs), texts_(std::move(texts)) {}

// A Pre_Com of "  abc " becomes "abc" here, while a Noise of " 1 " becomes "1 ".
R TestClipboard::forBuffer(const R& row) {
    return copied(row, [](Member member, const QString& value) {
        return among(member, kBufferBothEnds) ? withoutBlanks(value) : withoutLeadingBlanks(value);
    });
}

// A Pre_Com of "  abc " stays as it is here, while a TEST_TITLE of " DC " becomes "DC ".
R TestClipboard::forUndo(const R& row) {
    return copied(row, [](Member member, const QString& value) {
        return among(member, kUndoAsStored) ? value : withoutLeadingBlanks(value);
    });
}

// The copy has no number of its own, and writeRow finds its target by TEST_NUMBER, so the number
// must come from row.
R TestClipboard::overwritten(const R& row, const R& copy) {
    R out = copy;
    out.TEST_NUMBER = row.TEST_NUMBER;
    return out;
}

void TestClipboard::ProcedureLoaded() {
    buffer_.reset();
    undo_.reset();
    copyLabel_.clear();
}

// The commit goes first because currentRow gives the row as committed.
void TestClipboard::SaveUndoCopy() {
    host_.commitTest();
    undo_ = forUndo(host_.currentRow());
}

// A test that fails validation leaves the earlier buffer and its label untouched.
bool TestClipboard::Copy() {
    if (!host_.validateTest())
        return false;
    common::guard(u"Copy: commit", [&] { host_.commitTest(); });
    const R row = host_.currentRow();
    buffer_ = forBuffer(row);
    const QString type = code(row.TEST_TYPE);
    // A null field shows as forty dashes, while an empty one shows as nothing. Blanks are trimmed
    // before the cut, so they do not use up the 40 characters.
    const auto first40 = [](const repo::Text& value) {
        return value ? withoutBlanks(*value).trimmed().left(40) : QString(40, u'-');
    };
    // Types other than "6" are labelled by title and value box, as in "DC Volts [10 V]". Type "6"
    // is labelled by its print code: "6" and "7" have fixed captions, and other codes show the
    // prompt text.
    if (type != QLatin1String("6")) {
        copyLabel_ = first40(row.TEST_TITLE) + QStringLiteral(" [") + host_.valueBoxText() + QLatin1Char(']');
    } else {
        const QString print = code(row.PRINT_RESULTS);
        copyLabel_ = print == QLatin1String("6")   ? texts_.BLLab
                     : print == QLatin1String("7") ? texts_.PBLab
                                                   : first40(row.BEFORE_TEST_PROMPT);
    }
    return true;
}

std::optional<common::MessageRequest> TestClipboard::pasteQuestion(const R& row) const {
    const QString type = code(row.TEST_TYPE);
    // These are tests for null, not for empty text. A row with a title but neither type nor prompt
    // counts as blank and is overwritten without a question.
    const bool filled =
        type == QLatin1String("6") || (row.TEST_TITLE && row.TEST_TYPE) || row.BEFORE_TEST_PROMPT;
    if (!filled)
        return std::nullopt;
    common::MessageRequest box;
    box.icon = common::MsgIcon::Exclamation;
    box.buttons = common::MsgButtons::YesNo;
    if (translated()) {
        box.text = screenText("Proceed") + QLatin1Char(' ') + screenText("PasteMsg") +
                   QStringLiteral("\r\r") + screenText("Are You Sure");
        box.title = screenText("PasteMsg");
        return box;
    }
    const auto shown = [](const repo::Text& value) {
        return value ? withoutLeadingBlanks(*value) : QString(20, u'-');
    };
    QString label;
    if (type == QLatin1String("6")) {
        const QString print = code(row.PRINT_RESULTS);
        label = print == QLatin1String("6")   ? texts_.BLLab
                : print == QLatin1String("7") ? texts_.PBLab
                                              : shown(row.BEFORE_TEST_PROMPT);
    } else {
        label = shown(row.TEST_TITLE);
    }
    box.text = QStringLiteral("This Will Overwrite :- '") + label + QStringLiteral("'\rProceed With Paste ?");
    box.title = QStringLiteral("Paste Test");
    return box;
}

// Uses the same rule as pasteQuestion: the translated texts if all four keys are there, otherwise
// English throughout.
common::MessageRequest TestClipboard::undoQuestion() const {
    common::MessageRequest box;
    box.icon = common::MsgIcon::Exclamation;
    box.buttons = common::MsgButtons::YesNo;
    if (translated()) {
        box.text = screenText("Proceed") + QLatin1Char(' ') + screenText("UndoMsg") + QStringLiteral("\r\r") +
                   screenText("Are You Sure");
        box.title = screenText("UndoMsg");
    } else {
        box.text = QStringLiteral("THIS WILL DISCARD ALL CHANGES MADE\rSINCE MOVING TO THIS TEST !!\r\r"
                                  "Undo Test Changes - Are You Sure?");
        box.title = QStringLiteral("Undo Test Changes");
    }
    return box;
}

bool TestClipboard::Paste() {
    if (!buffer_)
        return false;
    common::guard(u"Paste: commit", [&] { host_.commitTest(); });
    const R row = host_.currentRow();
    // A blank test gives no question and goes straight to the write. When there is one, any answer
    // but Yes stops the paste.
    if (const auto question = pasteQuestion(row);
        question && dialogs_.message(*question) != common::MsgAnswer::Yes)
        return false;
    const bool written = write(overwritten(row, *buffer_));
    // Runs after a write that was given up as well, so the screen again shows the row as the host
    // holds it.
    host_.showRow();
    return written;
}

bool TestClipboard::Undo() {
    if (!undo_)
        return false;
    if (dialogs_.message(undoQuestion()) != common::MsgAnswer::Yes)
        return false;
    // Commits only after Yes. The row is then read mainly for its TEST_NUMBER, since the undo copy
    // replaces the other fields.
    host_.commitTest();
    const R row = host_.currentRow();
    const bool written = write(overwritten(row, *undo_));
    host_.showRow();
    // A null TEST_FUNCTION in the undo copy means that the test had no function on arrival. The
    // tab is chosen after showRow, which shows the test on its own tab.
    if (written && !undo_->TEST_FUNCTION)
        host_.selectTestTab();
    return written;
}

// Ends with true on the first write that succeeds, or with false once the host declines to retry.
// Exceptions not derived from std::exception pass to the caller.
bool TestClipboard::write(const R& row) {
    for (;;) {
        try {
            host_.writeRow(row);
            return true;
        } catch (const std::exception& e) {
            // The editor's file-error box decides: Retry writes again, anything else leaves
            // the row as it was (the write is one transaction).
            if (!host_.retryAfter(e))
                return false;
        }
    }
}

// All four keys are needed even though each question uses three, so both questions appear in the
// same language.
bool TestClipboard::translated() const {
    if (!texts_.screen || !texts_.screen->loaded())
        return false;
    for (const char* key : {"Proceed", "PasteMsg", "UndoMsg", "Are You Sure"})
        if (!texts_.screen->value(QString::fromLatin1(key)))
            return false;
    return true;
}

// Uses texts_.screen without a null check, so call it only after translated() has returned true.
QString TestClipboard::screenText(const char* key) const {
    return texts_.screen->text(QString::fromLatin1(key), QString());
}

} // namespace stenrow
