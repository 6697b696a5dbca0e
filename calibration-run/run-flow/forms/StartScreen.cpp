#include "calibration-run/run-flow/forms/StartScreen.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/run-flow/forms/IdEntryForm.h"

namespace runval {

StartScreen::StartScreen(RunContext& run, common::DialogService& dialogs, StartFlowHooks hooks,
                         QWidget* parent)
    : run_(run), dialogs_(dialogs), hooks_(std::move(hooks)), parent_(parent) {}

StartScreen::~StartScreen() {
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
    if (!form_) {
        StartFlowHooks hooks = hooks_;
        // The screen closes itself when it hands over; the controller forgets it then.
        hooks.closeIdEntry = [this] {
            if (form_)
                form_->deleteLater();
            form_.clear();
            if (hooks_.closeIdEntry)
                hooks_.closeIdEntry();
        };
        logic_ = std::make_unique<IdEntryLogic>(run_, dialogs_, hooks);
        logic_->InitLang(run_.Paths.LanguageDatabasePath, run_.Paths.LanguageName);
        defaultCaption_ = logic_->texts().caption;
        form_ = new IdEntryForm(*logic_, parent_);
        form_->setCancelHandler([this] {
            closeIdEntry();
            ShowStartScreen();
        });
    }
    form_->applyLayout(box, cancelVisible);
    form_->show();
}

void StartScreen::ShowStartScreen() {
    using Box = EntryBox;
    switch (run_.Options.OptStartScreen) {
    case 1:
    case 2:
    case 3:
    case 4: {
        static const Box boxes[] = {Box::SystemId, Box::SerialNumber, Box::CertificateNumber, Box::JobNumber};
        run_.AddAfterAdjMode = false;
        open(boxes[run_.Options.OptStartScreen - 1], false);
        break;
    }
    case 5:
        if (hooks_.buildPriorityLists)
            hooks_.buildPriorityLists(1);
        break;
    case 6:
        closeIdEntry();
        run_.EntryMode = QStringLiteral("ProcSearch");
        if (hooks_.promptProcSearchByModel)
            hooks_.promptProcSearchByModel();
        break;
    default:
        break;
    }
}

void StartScreen::ShowIdEntry(EntryBox box, bool addAfterAdjustment, const QString& caption) {
    run_.AddAfterAdjMode = addAfterAdjustment;
    open(box, true);
    logic_->texts().caption = caption.isEmpty() ? defaultCaption_ : caption;
    form_->refresh();
}

} // namespace runval
