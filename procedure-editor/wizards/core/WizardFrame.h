#pragma once
// The build behind every wizard page's Build button, in its fixed order: the page checked
// (the header entries in New mode, then the page's own lines, shown in one box, nothing
// written), the records made, the target (a new procedure, or the procedure chosen in the
// append search after a page break), everything written in one go (ProcedureBuild.h), the
// progress marks, the finished text and the question "Auto create another procedure?".
// A page supplies its part through WizardPage; the main window and the page's window
// through WizardView.

#include "procedure-editor/library/core/ProcedureBuild.h"
#include "procedure-editor/library/core/StenrowContext.h"
#include "procedure-editor/wizards/core/TestWriters.h"
#include "procedure-editor/wizards/core/WizardSlots.h"
#include "procedure-editor/wizards/core/WizardTexts.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace stenrow::wizards {

// The entries every page has.
struct WizardEntries {
    bool append = false;          // BuildOpt(1) "Append"; else " New"
    QString manufacturer;         // MANUTEXT
    QString model;                // MODTEXT
    QString version;              // VERTEXT
    bool useUncertainties = true; // UNCERTCHK
};

// What a page adds to the build.
class WizardPage {
public:
    virtual ~WizardPage() = default;
    virtual const WizardSlots& pageSlots() const = 0;

    WizardEntries entries;
    // The lines of the page's window for its number boxes that hold a number the desktop's
    // locale cannot read whole, each naming the text, whatever the page does with the box
    // (the window fills them before a build); shown with the page's own validation lines.
    QStringList unreadBoxes;
    // The page's own validation lines, each ending in "\r" (some pages rewrite accuracy
    // boxes here, which stays in any case).
    virtual QStringList validate(const WizardTexts& texts) = 0;
    // The instrument description of the registry row and of the header.
    virtual QString kindText() const { return pageSlots().kindText; }
    virtual QString headerDescription(const WizardTexts& texts) const {
        return pageSlots().kindKey.isEmpty() ? kindText() : texts.text(pageSlots().kindKey, kindText());
    }
    // The descriptions of the statements whose line codes make Uncert_State, in order.
    virtual QStringList uncertaintyLines() const = 0;
    // The number of tests the page's own writer writes (counted pages).
    virtual int countTests() const = 0;
    // The sections, after the target's numbering and the progress accounting.
    virtual void writeSections(WizardRecords& records, const WizardTexts& texts) = 0;
    // Messages of the page's own writer (a field it could not write), shown when it ends.
    virtual QStringList writerMessages() const { return {}; }
    // The page's own fields of a new procedure's header, after the frame's.
    virtual void addHeaderFields(common::repositories::InstrumentInformation& /*header*/,
                                 const WizardTexts& /*texts*/) const {}
};

// The main window and the page's window as the build sees them.
class WizardView {
public:
    virtual ~WizardView() = default;
    virtual void SetStatusText(const QString& /*text*/) {} // MenuForm.ProgLab, repainted
    virtual void SetProgress(int /*value*/) {}             // MenuForm.ProgBar
    virtual void Repaint() {}
    // The append search (modal): the chosen procedure ("proc12"), nullopt when left without one.
    virtual std::optional<QString> ChooseAppendTarget() { return std::nullopt; }
    virtual void ClosePage() {}
};

enum class BuildEnd {
    Invalid,   // the validation box was shown; nothing written
    Cancelled, // append left without a target; nothing written
    Failed,    // a step failed and was given up; nothing written
    KeepPage,  // built; Yes to "Auto create another procedure?"
    ClosePage, // built; No
};

struct WizardBuildOutcome {
    BuildEnd end = BuildEnd::Invalid;
    BuildResult build;      // of the last attempt
    QStringList validation; // the lines shown
};

// A line of a validation box: the text and one carriage return.
inline QString validationLine(const QString& text) {
    return text + QLatin1Char('\r');
}

// Runs the build of `page`. Boxes go through ctx.dialogs, the beep through ctx.sounds. A new
// procedure is named (newProcedureText) in front of the closing question.
WizardBuildOutcome RunWizardBuild(StenrowContext& ctx, WizardPage& page, WizardView& view,
                                  const BuildOptions& options = {});

// The line that names a procedure a build has made: "New procedure : 'proc12.mdb'.".
QString newProcedureText(const BuildResult& build);

// The frame's own checks of the header entries (New mode), each line ending in "\r": empty
// entries, then entries too long for the registry row (manufacturer 20, model and version 10
// characters).
QStringList headerValidation(const WizardSlots& row, const WizardEntries& entries, const WizardTexts& texts);

// Uncert_State of the statements named: each one's line code ("----" when none has that
// title) in order, padded with "-" and cut to 40 characters.
QString uncertStateFor(StenrowContext& ctx, const QStringList& descriptions);

} // namespace stenrow::wizards
