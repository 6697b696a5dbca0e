/*
 * Opens the identity lookup in the layout that OptStartScreen or a caller asks for, and hands the
 * remaining start options to the owner's hooks. The first open builds the lookup's logic and form.
 * Later opens reuse them until the form is dropped, after which the next open builds both anew.
 * The logic never talks to the owner directly: its calls pass through LookupHooks, which forwards
 * them and adds work of its own only when the lookup closes.
 */
#include "calibration-run/run-flow/forms/StartScreen.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/run-flow/forms/IdEntryForm.h"
#include "common/gui/FocusReturn.h"

namespace runval {

// The owner's hooks as the lookup sees them: the screen closes itself when it hands over, and
// the start screen forgets it before the owner hears of it.
class StartScreen::LookupHooks : public StartFlowHooks {
public:
    explicit LookupHooks(StartScreen& screen) : screen_(screen), owner_(screen.hooks_) {}
    void closeIdEntry() override {
        // deleteLater leaves the form alive until control is back in the event loop, so a call
        // that began in the form can still return through it. Clearing the pointer at once makes
        // idEntry() null while the owner's closeIdEntry runs.
        if (screen_.form_)
            screen_.form_->deleteLater();
        screen_.form_.clear();
        owner_.closeIdEntry();
    }
    void showEntryForm() override { owner_.showEntryForm(); }
    void showMatchList(const QString& caption, const QStringList& lines) override {
        owner_.showMatchList(caption, lines);
    }
    void listInstrumentsForResume(int mode) override { owner_.listInstrumentsForResume(mode); }
    void searchProceduresByModel(const QString& model) override { owner_.searchProceduresByModel(model); }
    void buildPriorityLists(int kind) override { owner_.buildPriorityLists(kind); }
    void promptProcSearchByModel() override { owner_.promptProcSearchByModel(); }
    void setMenuState(const QString& word) override { owner_.setMenuState(word); }
    bool openProcedure() override { return owner_.openProcedure(); }
    void loadProcedureInstrumentInfo() override { owner_.loadProcedureInstrumentInfo(); }
    void prepareProcedure() override { owner_.prepareProcedure(); }
    RecalledCounts recallResults() override { return owner_.recallResults(); }

private:
    StartScreen& screen_;
    StartFlowHooks& owner_;
};

StartScreen::StartScreen(SetUpRun run, common::DialogService& dialogs, StartFlowHooks& hooks, QWidget* parent)
    : run_(run), dialogs_(dialogs), hooks_(hooks), lookupHooks_(std::make_unique<LookupHooks>(*this)),
      parent_(parent) {}

StartScreen::~StartScreen() {
    // The form holds a reference to the logic, so it must go before the members are destroyed. If
    // the parent widget has already deleted it, the QPointer is null and the delete does nothing.
    delete form_.data();
}

void StartScreen::closeIdEntry() {
    if (form_) {
        form_->close();
        form_->deleteLater();
    }
    form_.clear();
}

void StartScreen::open(EntryBox box, bool cancelVisible) {
    // The QPointer also becomes null when the parent destroys the form, so that case leads to a
    // rebuild too.
    if (!form_) {
        logic_ = std::make_unique<IdEntryLogic>(run_, dialogs_, *lookupHooks_);
        logic_->InitLang(run_.Program.Paths.LanguageDatabasePath, run_.Program.Paths.LanguageName);
        // Kept before ShowIdEntry can overwrite the caption in the logic's texts, so that the
        // language's own caption can be put back later.
        defaultCaption_ = logic_->texts().caption;
        form_ = new IdEntryForm(*logic_, parent_);
        form_->setCancelHandler([this] {
            closeIdEntry();
            ShowStartScreen();
        });
    }
    logic_->beginLookup();
    form_->applyLayout(box, cancelVisible);
    form_->show();
    form_->setPlacement(place_);
    // The window that ended the run (the certificate number's) has closed: the keys come to
    // the box of the lookup.
    common::gui::giveKeysTo(form_);
}

void StartScreen::ShowStartScreen() {
    using Box = EntryBox;
    switch (run_.Program.Options.OptStartScreen) {
    case 1:
    case 2:
    case 3:
    case 4: {
        // The order of this array is the meaning of options 1 to 4: option 3 reads boxes[2], the
        // certificate number.
        static const Box boxes[] = {Box::SystemId, Box::SerialNumber, Box::CertificateNumber, Box::JobNumber};
        run_.Setup.AddAfterAdjMode = false;
        open(boxes[run_.Program.Options.OptStartScreen - 1], false);
        break;
    }
    // The priority list leaves an open lookup as it is, while the search by model below closes it
    // first.
    case 5:
        hooks_.buildPriorityLists(1);
        break;
    case 6:
        closeIdEntry();
        run_.Setup.EntryMode = QStringLiteral("ProcSearch");
        hooks_.promptProcSearchByModel();
        break;
    default:
        break;
    }
}

void StartScreen::ShowIdEntry(EntryBox box, bool addAfterAdjustment, const QString& caption) {
    run_.Setup.AddAfterAdjMode = addAfterAdjustment;
    // open comes first because it may have to create the logic and the form used below.
    open(box, true);
    // A reused logic still holds the caption of the previous call, so an empty caption must
    // restore the default. The form is already showing, hence the refresh.
    logic_->texts().caption = caption.isEmpty() ? defaultCaption_ : caption;
    form_->refresh();
}

} // namespace runval
