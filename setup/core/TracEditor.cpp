/*
 * Holds the editing state for one selected slot of the register of traceable instruments and
 * decides what each edit may do. show() selects a slot, reloads its detail and returns the view to
 * display; the edit calls then change that slot in memory, and storeShown() writes it through the
 * register. A date or interval that cannot be read is held apart from the slot and blocks the save
 * until a readable one is typed or a slot is shown again. clear() and paste() only settle whether
 * the action may go ahead and leave the slot untouched.
 */
#include "setup/core/TracEditor.h"

#include "common/schema/StandardSlots.h"
#include "setup/core/TracRules.h"

namespace bramik {

using common::repositories::text;
using common::schema::kFixedSlots;

TracEditor::TracEditor(common::repositories::Connections& connections, QString programsFolder,
                       QString resultsPath)
    : reg_(connections, std::move(programsFolder), std::move(resultsPath)) {}

// Gives null when the index lies outside the entries. The edit calls begin with this test, so they
// do nothing while no slot is selected.
TracRegister::Slot* TracEditor::shown() {
    if (index_ < 0 || index_ >= static_cast<int>(reg_.entries().size()))
        return nullptr;
    return &reg_.slot(index_);
}

QString TracEditor::shownLine() const {
    if (index_ < 0 || index_ >= static_cast<int>(reg_.entries().size()))
        return {};
    const TracRegister::Slot& s = reg_.entries()[static_cast<size_t>(index_)];
    return RegisterListLine(s.number, text(s.detail.INST_DESCRIPTION), text(s.detail.SERIAL_NO),
                            text(s.detail.IEEE_RS232), s.location);
}

QString TracEditor::descriptionCaption(const QString& description) const {
    // An empty description is replaced by 20 blanks, which keeps the caption's width from
    // collapsing.
    return QStringLiteral(" ") + prefix_ + QStringLiteral(" ") +
           (description.isEmpty() ? QString(20, QLatin1Char(' ')) : description);
}

TracSlotView TracEditor::show(int index, std::optional<common::repositories::Error>* problem) {
    index_ = index;
    // Unread texts belong to the slot shown before. Left in place, they would block storeShown()
    // for the new slot with a message about the old one.
    unreadDate_.reset();
    unreadInterval_.reset();
    TracRegister::Slot& s = reg_.slot(index);
    const bool fixed = s.number <= kFixedSlots;
    TracSlotView view;
    view.serverEnabled = !fixed && reg_.serverAvailable() && !viewOnly_;
    view.valueEnabled = !fixed && !viewOnly_;
    view.descriptions = common::schema::StandardSlotList(s.number);
    // The detail is reloaded before any of its fields go into the view. On failure the error is
    // handed out if the caller asked for it, and the view is still built from what the slot holds.
    if (const auto read = reg_.reloadDetail(index); !read && problem)
        *problem = read.error();
    // An empty location counts as local, the same as "L"; any other text counts as the server.
    view.onServer = !s.location.isEmpty() && s.location != QLatin1String("L");
    view.description = text(s.detail.INST_DESCRIPTION);
    view.serial = text(s.detail.SERIAL_NO);
    view.certificate = text(s.detail.CERT_NO);
    view.date = ShownCalDate(text(s.detail.CAL_DATE));
    view.interval = text(s.detail.CAL_PERIOD);
    view.address = text(s.detail.IEEE_RS232);
    view.value = text(s.detail.VALUE);
    view.uncertaintyTemplate = text(s.detail.LabProc);
    if (view.description.isEmpty()) {
        view.caption = QStringLiteral(" ") + prefix_ + QStringLiteral(" [No Description / Model Number]");
    } else {
        view.caption = descriptionCaption(view.description);
        view.linked = s.number == 3 && common::schema::IsLinkedOscilloscopeModule(view.description);
    }
    if (!view.onServer)
        view.caption += QStringLiteral(" [LOCAL]");
    else if (reg_.serverAvailable())
        view.caption += QStringLiteral(" [SERVER]");
    else
        view.caption += QStringLiteral(" [LOCAL - SERVER NOT AVAILABLE]");
    // Built after the reload because the line takes its texts from the same detail.
    view.line = shownLine();
    return view;
}

// Changes the description in memory only. With typed set on a fixed slot, it returns the stored
// description in restore for the caller to put back, and leaves the slot as it was.
std::optional<TracEditor::DescriptionEdit> TracEditor::describe(const QString& description, bool typed) {
    TracRegister::Slot* s = shown();
    if (!s)
        return std::nullopt;
    DescriptionEdit edit;
    if (s->number <= kFixedSlots && typed) {
        // A fixed slot changes its description only by a choice from its list.
        edit.restore = text(s->detail.INST_DESCRIPTION);
        return edit;
    }
    s->detail.INST_DESCRIPTION = description;
    edit.caption = descriptionCaption(description);
    edit.linked = s->number == 3 && common::schema::IsLinkedOscilloscopeModule(description);
    return edit;
}

bool TracEditor::setLocation(const QString& letter) {
    TracRegister::Slot* s = shown();
    if (!s || viewOnly_)
        return false;
    s->location = letter;
    return true;
}

void TracEditor::typeDate(const QString& typed, const QLocale& locale) {
    TracRegister::Slot* s = shown();
    if (!s || viewOnly_)
        return;
    // A readable date replaces the stored one and lifts the block. Otherwise the slot keeps its
    // last readable date, and the text is kept with its locale so that storeShown() can explain
    // the problem as it was typed.
    if (const auto stored = StoredCalDate(typed, locale)) {
        s->detail.CAL_DATE = *stored;
        unreadDate_.reset();
    } else {
        unreadDate_ = std::pair{typed, locale};
    }
}

void TracEditor::typeInterval(const QString& typed) {
    TracRegister::Slot* s = shown();
    if (!s || viewOnly_)
        return;
    if (const std::optional<QString> stored = StoredCalPeriod(typed)) {
        s->detail.CAL_PERIOD = *stored;
        unreadInterval_.reset();
    } else {
        unreadInterval_ = typed;
    }
}

// No message means the slot was saved or there was nothing to save, as in view-only mode. The date
// is reported before the interval, so with both unread the user sees the interval's message only
// after the date is put right.
std::optional<TracMessage> TracEditor::storeShown() {
    if (!shown() || viewOnly_)
        return std::nullopt;
    if (unreadDate_) {
        const CalDateMessage word = CalDateProblemMessage(unreadDate_->first, unreadDate_->second);
        return TracMessage{word.title, word.text, common::MsgIcon::Information};
    }
    if (unreadInterval_) {
        const CalPeriodMessage word = CalPeriodProblemMessage(*unreadInterval_);
        return TracMessage{word.title, word.text, common::MsgIcon::Information};
    }
    if (const auto stored = reg_.save(index_); !stored)
        return TracMessage{QStringLiteral("Problem Encountered"),
                           QStringLiteral("The traceable instrument could not be saved:\n\n") +
                               stored.error().message,
                           common::MsgIcon::Exclamation};
    return std::nullopt;
}

// True means the user confirmed; emptying the slot is left to the caller. A refusal is shown
// before any question is asked.
bool TracEditor::clear(const QString& shownDescription, common::DialogService& dialogs) {
    TracRegister::Slot* s = shown();
    if (!s || viewOnly_)
        return false;
    if (const auto refused = ClearRefused(s->number)) {
        dialogs.show(refused->title, refused->text,
                     refused->stop ? common::MsgIcon::Critical : common::MsgIcon::Information);
        return false;
    }
    return dialogs.askYesNo(QStringLiteral("Confirm clear"), ClearQuestion(shownDescription));
}

bool TracEditor::copy(const InstrumentCopyBuffer& shownTexts, InstrumentCopyBuffer& buffer,
                      common::DialogService& dialogs) {
    TracRegister::Slot* s = shown();
    if (!s)
        return false;
    if (const auto refused = CopyRefused(s->number)) {
        dialogs.show(refused->title, refused->text, common::MsgIcon::Information);
        return false;
    }
    // The buffer is overwritten only once the slot's number is accepted, so a refused copy keeps
    // what was copied earlier. View-only mode does not stop a copy, since the register is not
    // changed.
    buffer = shownTexts;
    return true;
}

bool TracEditor::paste(const InstrumentCopyBuffer& shownTexts, bool described,
                       const InstrumentCopyBuffer& buffer, common::DialogService& dialogs) {
    TracRegister::Slot* s = shown();
    if (!s || viewOnly_)
        return false;
    if (const auto refused = PasteRefused(s->number, buffer)) {
        dialogs.show(refused->title, refused->text, common::MsgIcon::Information);
        return false;
    }
    // Asks only when the target already has a description; an undescribed slot is accepted at
    // once. The caller moves the buffer's texts into the slot after true.
    return !described || dialogs.askYesNo(QStringLiteral("Overwrite an Existing Tracable Instrument"),
                                          PasteQuestion(shownTexts));
}

} // namespace bramik
