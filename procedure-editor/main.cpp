// Stenrow: the procedure editor. Started with the laboratory's programs folder as the
// current folder, it keeps the registry and the databases of the laboratory's test
// procedures.
#include "common/gui/QtDialogService.h"
#include "common/services/Clock.h"
#include "common/services/ProcessService.h"
#include "common/services/SoundService.h"
#include "procedure-editor/app/StenrowProgram.h"
#include "procedure-editor/library/core/ProcedureUpkeep.h"
#include "procedure-editor/library/core/ProgramInfo.h"
#include "procedure-editor/library/forms/LSFORM.h"

#include <QApplication>
#include <QDir>

namespace {

// The windows of the procedure library, opened over the main window.
class LibraryHooks : public stenrow::StenrowHooks {
public:
    explicit LibraryHooks(stenrow::StenrowContext& context) : ctx_(context) {}
    void connect(stenrow::StenrowProgram& program) { program_ = &program; }

    void ShowPackageDialog(stenrow::Mode mode) override {
        if (stenrow::MenuForm* menu = program_ ? program_->menuForm() : nullptr)
            stenrow::ShowPackageDialog(ctx_, *menu, mode, menu);
    }
    void CompactAllProcedures() override {
        if (stenrow::MenuForm* menu = program_ ? program_->menuForm() : nullptr)
            stenrow::CompactAllProcedures(ctx_, *menu);
    }

private:
    stenrow::StenrowContext& ctx_;
    stenrow::StenrowProgram* program_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(stenrow::ProgramName());

    common::QtDialogService dialogs;
    common::SystemClock clock;
    common::SystemProcessService processes;
    common::SystemSoundService sounds;

    stenrow::StenrowContext context;
    context.StartFolder = QDir::currentPath();
    context.dialogs = &dialogs;
    context.clock = &clock;
    context.processes = &processes;
    context.sounds = &sounds;

    // The windows of the later parts of the editor connect here as they come.
    LibraryHooks hooks(context);
    stenrow::StenrowProgram program(context, hooks);
    hooks.connect(program);
    if (!program.Main())
        return 0;
    dialogs.setParent(program.menuForm());
    QObject::connect(program.menuForm(), &stenrow::MenuForm::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return QApplication::exec();
}
