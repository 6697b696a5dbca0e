/*
 * Builds the callbacks through which the main window opens settings windows by name and starts the
 * traceability check, the system archive and the setup print-out. A window callback creates its
 * form under the parent it is given, connects or configures what that form needs, loads it and
 * returns it. Signals are connected before Load, so whatever a form emits while loading already
 * reaches the main window. The callbacks hold the context by reference, so it must outlive the
 * hooks.
 */
#include "setup/app/SettingsWindowHooks.h"

#include "certificate-print/forms/LabPrintForm.h"
#include "setup/app/CertInfo.h"
#include "setup/app/OptForm.h"
#include "setup/app/SetupPrintoutPrinting.h"
#include "setup/app/SysSet.h"
#include "setup/app/SystemArchiveWindow.h"
#include "setup/app/TraceabilityCheck.h"
#include "setup/app/TracForm.h"
#include "setup/app/UncTempForm.h"
#include "setup/app/UserForm.h"
#include "setup/app/UserRights.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTimer>

namespace bramik {

namespace {

// Serves forms that need nothing from the main window: Form must have a (context, parent)
// constructor and a Load method. Nothing is created until the returned function is called, and
// each call makes a new form.
template <class Form> std::function<QWidget*(MainForm&, QWidget*)> loadedForm(BramikContext& context) {
    return [&context](MainForm& /*main*/, QWidget* parent) -> QWidget* {
        auto* form = new Form(context, parent);
        form->Load();
        return form;
    };
}

// A window that reports what it does on the main window's status label and progress bar.
template <class Form> void showStatusOn(Form* form, MainForm& main) {
    // The signals are looked up by name in Form, so unrelated form classes can share this without
    // a common base.
    QObject::connect(form, &Form::actionText, &main, &MainForm::SetActionText);
    QObject::connect(form, &Form::progress, &main, &MainForm::SetProgress);
}

// The register of standards over the main window: its status, the view-only notice, the
// copy buffer's panel, and the Edit menu's commands while it is open for editing.
QWidget* registerWindow(BramikContext& context, MainForm& main, QWidget* parent) {
    auto* form = new TracForm(context, parent);
    showStatusOn(form, main);
    QObject::connect(form, &TracForm::viewOnlyShown, &main, &MainForm::FlashViewOnly);
    QObject::connect(form, &TracForm::copyBufferChanged, &main, &MainForm::ShowCopyBuffer);
    // The lambda's raw form pointer is usable here because it runs only when that form emits the
    // signal.
    QObject::connect(form, &TracForm::registerCommandsShown, &main, [form, &main](bool shown) {
        if (shown) {
            const std::pair<const char*, void (TracForm::*)()> commands[] = {
                {"EditAdd", &TracForm::AddInstrument},
                {"EditClear", &TracForm::ClearInstrument},
                {"EditCopy", &TracForm::CopyInstrument},
                {"EditPaste", &TracForm::PasteInstrument}};
            for (const auto& [name, command] : commands) {
                // A command the main window does not have is skipped. The form is the connection's
                // context object, so Qt drops the connection when the form is destroyed and a
                // later menu click cannot call into a deleted form.
                if (QAction* action = main.Command(QString::fromLatin1(name)))
                    QObject::connect(
                        action, &QAction::triggered, form, [form, name = name, command = command] {
                            common::guard(QString::fromLatin1(name), [&] { (form->*command)(); });
                        });
            }
        }
        // Runs for both values: true shows the commands just connected, false hides them.
        main.SetRegisterCommandsVisible(shown);
    });
    form->Load();
    return form;
}

QWidget* templatesWindow(BramikContext& context, MainForm& main, QWidget* parent) {
    auto* form = new UncTempForm(context, parent);
    showStatusOn(form, main);
    form->Load();
    return form;
}

} // namespace

MainFormHooks SettingsWindowHooks(BramikContext& context) {
    MainFormHooks hooks;
    hooks.windows[QStringLiteral("UserForm")] = loadedForm<UserForm>(context);
    // Written out instead of using loadedForm because registerWindow also needs the main window,
    // to connect the form's signals to it.
    hooks.windows[QStringLiteral("TracForm")] = [&context](MainForm& main, QWidget* parent) {
        return registerWindow(context, main, parent);
    };
    hooks.windows[QStringLiteral("SysSet")] = loadedForm<SysSet>(context);
    hooks.windows[QStringLiteral("OptForm")] = loadedForm<OptForm>(context);
    hooks.windows[QStringLiteral("CertInfo")] = loadedForm<CertInfo>(context);
    hooks.windows[QStringLiteral("LabPrintForm")] = [&context](MainForm& main, QWidget* parent) -> QWidget* {
        tolmere::LabPrintSetup setup;
        setup.DataPath = context.CurrentFolder();
        setup.LanguageName = context.LanguageName;
        setup.LanguageDatabasePath = context.LanguageDatabasePath;
        setup.dialogs = context.dialogs;
        setup.SetupUtility = true;
        setup.ViewOnly = OpensViewOnly(context);
        // These two callbacks do for this form what showStatusOn does for the others. They hold
        // the main window by reference, so it must outlive the form.
        setup.SetProgress = [&main](int value) { main.SetProgress(value); };
        setup.SetStatus = [&main](const QString& text) { main.SetActionText(text); };
        tolmere::UseSystemLabelPrinters(setup, context.processes);
        auto* form = new tolmere::LabPrintForm(std::move(setup), parent);
        form->Load();
        // The context is asked again because setup was moved into the form and its fields should
        // no longer be relied on.
        if (OpensViewOnly(context))
            main.FlashViewOnly();
        // Once the main window has framed it: centred over the main window, 500 twips down.
        QTimer::singleShot(0, form, [form] { PlaceSettingsWindow(*form, 500); });
        return form;
    };
    hooks.windows[QStringLiteral("UncTempForm")] = [&context](MainForm& main, QWidget* parent) {
        return templatesWindow(context, main, parent);
    };
    // The active window is looked up when the command runs, not when the hooks are built; it is
    // null if no window of the application is active then.
    hooks.CheckTraceability = [&context] { CheckTraceability(context, QApplication::activeWindow()); };
    hooks.ArchiveSystemData = [&context] { return RunSystemArchive(context, QApplication::activeWindow()); };
    hooks.PrintSetupInfo = [&context] { PrintSetupInformationOrPdf(context); };
    return hooks;
}

} // namespace bramik
