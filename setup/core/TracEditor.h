#pragma once
// The register editor's state over the register of standards: the slot on display, what its
// detail puts on the window (texts, which fields may be edited, the detail frame's caption),
// the description rules of fixed and linked slots, and the store of the slot shown. The
// window only copies a view onto its controls and hands typed texts back.

#include "common/services/DialogService.h"
#include "setup/core/TracRegister.h"

#include <optional>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <utility>

namespace bramik {

// What the window shows of one slot.
struct TracSlotView {
    QStringList descriptions; // the description list of the slot's roles
    QString description, serial, certificate, date, interval, address, value, uncertaintyTemplate;
    bool onServer = false;      // the slot's details live on the server copy
    bool serverEnabled = false; // the Server option may be chosen
    bool valueEnabled = false;  // the measured value may be typed
    bool linked = false;        // a linked module: its notice covers the fields
    QString caption;            // the detail frame's title
    QString line;               // the slot's list line
};

// A box the editor asks the window to show.
struct TracMessage {
    QString title;
    QString text;
    common::MsgIcon icon = common::MsgIcon::Exclamation;
};

class TracEditor {
public:
    TracEditor(common::repositories::Connections& connections, QString programsFolder, QString resultsPath);

    TracRegister& reg() { return reg_; }
    const TracRegister& reg() const { return reg_; }

    // A view-only editor stores nothing and offers no field of a slot for editing.
    void setViewOnly(bool viewOnly) { viewOnly_ = viewOnly; }
    bool viewOnly() const { return viewOnly_; }
    // The word before a description in the detail frame's caption ("Information For").
    void setCaptionPrefix(const QString& prefix) { prefix_ = prefix; }

    // The slot on display; -1 (and null) before the first.
    int shownIndex() const { return index_; }
    TracRegister::Slot* shown();

    // Puts slot `index` on display: its details are read again from where its location says
    // (a failed read is left in `problem`, the details read before stay).
    TracSlotView show(int index, std::optional<common::repositories::Error>* problem = nullptr);
    // The list line of the slot on display from its details now.
    QString shownLine() const;

    // A description typed (`typed`) or chosen for the slot on display. A fixed slot keeps its
    // description against typing: `restore` is then the text its box shows again.
    struct DescriptionEdit {
        std::optional<QString> restore;
        QString caption;
        bool linked = false;
    };
    std::optional<DescriptionEdit> describe(const QString& description, bool typed);

    // The slot on display takes its details from the local register ("L") or the server
    // copy ("S"). False when nothing is shown or the editor is view-only.
    bool setLocation(const QString& letter);

    // The date box's text typed for the slot on display, in the locale's short form: a date
    // is stored at once in the register's form (StoredCalDate), a blank box empties the date;
    // a text that is no date keeps the date stored before, and storeShown refuses it.
    void typeDate(const QString& typed, const QLocale& locale = QLocale());
    // True while the date box holds a text that is no date (dateRefused).
    bool dateUnread() const { return unreadDate_.has_value(); }
    // The interval box's text typed for the slot on display: a whole number of weeks the field
    // holds (StoredCalPeriod; or a blank box) is stored at once; any other text ("5,2", "1'0",
    // "abc", "1040") keeps the interval stored before, and storeShown refuses it with the text
    // named.
    void typeInterval(const QString& typed);
    bool intervalUnread() const { return unreadInterval_.has_value(); }

    // Writes the slot on display; the box to show when it could not be written: the date box's
    // word when it holds no date, the interval box's when it holds no whole number of weeks
    // (nothing is written), or the database's error. Nothing to
    // write when no slot is shown or the editor is view-only.
    std::optional<TracMessage> storeShown();

    // The register's edit commands on the slot on display, their refusals and questions on
    // `dialogs`. Clear: true when the fields shown are to be emptied (the question names
    // `shownDescription`).
    bool clear(const QString& shownDescription, common::DialogService& dialogs);
    // Copy: the texts shown (each trimmed) into `buffer`; false when refused.
    bool copy(const InstrumentCopyBuffer& shownTexts, InstrumentCopyBuffer& buffer,
              common::DialogService& dialogs);
    // Paste: true when `buffer` is to replace the texts shown. A slot that shows a description
    // (`described`) is overwritten only when the user says so.
    bool paste(const InstrumentCopyBuffer& shownTexts, bool described, const InstrumentCopyBuffer& buffer,
               common::DialogService& dialogs);

private:
    QString descriptionCaption(const QString& description) const;

    TracRegister reg_;
    int index_ = -1;
    bool viewOnly_ = false;
    QString prefix_ = QStringLiteral("Information For");
    // The date box's text when it is no date, with the locale it was typed in.
    std::optional<std::pair<QString, QLocale>> unreadDate_;
    std::optional<QString> unreadInterval_;
};

} // namespace bramik
