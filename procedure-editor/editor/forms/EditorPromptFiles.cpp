/*
 * Looks after the two prompt file name boxes and carries out the clicks on their buttons and on
 * the help pictures. For each box stored_ keeps the name last taken over: TestShown fills it from
 * the boxes, typing is compared with it, and Edit and Browse change box and stored name together.
 * Each file action works in the folder of the procedure open at that moment.
 */
#include "procedure-editor/editor/forms/EditorPromptFiles.h"

#include "common/services/ErrorPolicy.h"
#include "procedure-editor/editor/core/EditorLanguage.h"
#include "procedure-editor/editor/forms/EditorHost.h"
#include "procedure-editor/editor/forms/EditorWidgets.h"
#include "procedure-editor/library/core/ProcedureFiles.h"

#include <QLineEdit>

namespace stenrow {

using common::MsgIcon;

// The boxes are looked up and connected here, so the window's controls must exist before this
// object is built.
EditorPromptFiles::EditorPromptFiles(EditorHost& host, StenrowContext& ctx)
    : QObject(&host.Widgets().window()), host_(host), ctx_(ctx) {
    // editingFinished comes from Return or from leaving the box, not from setText, so names set by
    // the code do not pass through promptTyped at that point.
    for (PromptKind kind : {PromptKind::BeforeTest, PromptKind::Calibration})
        connect(promptBox(kind), &QLineEdit::editingFinished, this,
                [this, kind] { common::guard(u"EDITMAIN prompt file name", [&] { promptTyped(kind); }); });
}

void EditorPromptFiles::Clicked(const QString& control) {
    // Worked out for every control but used only by Browse and Edit: "BefEdit" gives BeforeTest,
    // while "Image1" gives a Calibration that nothing reads.
    const PromptKind kind = control.startsWith(u"Bef") ? PromptKind::BeforeTest : PromptKind::Calibration;
    if (control == u"BefBrowse" || control == u"CalBrowse")
        BrowsePrompt(kind);
    else if (control == u"BefEdit" || control == u"CalEdit")
        EditPrompt(kind);
    else if (control == u"BefVFBut" || control == u"CalVFBut")
        ViewPromptFolder();
    else if (control == u"Image1")
        ShowFormulaHelp();
    else if (control == u"Image2")
        OpenCommandHelp();
}

// Must run after the boxes show the new test, or typing would be compared with the previous test's
// names. Names already in the test are taken without the name check.
void EditorPromptFiles::TestShown() {
    stored(PromptKind::BeforeTest) = promptBox(PromptKind::BeforeTest)->text();
    stored(PromptKind::Calibration) = promptBox(PromptKind::Calibration)->text();
}

// Worked out afresh for each action, so it follows a change of procedure or instrument model.
QString EditorPromptFiles::promptFolder() const {
    return promptFolderFor(ctx_.ProcPath(), host_.Session().instrumentModel(), ctx_.CurrentProc.toUpper());
}

QLineEdit* EditorPromptFiles::promptBox(PromptKind kind) const {
    return host_.Widgets().get<QLineEdit>(
        QString::fromLatin1(kind == PromptKind::BeforeTest ? "BEFSCANTEXT" : "CALSCANTEXT"));
}

QString& EditorPromptFiles::stored(PromptKind kind) {
    return stored_[kind == PromptKind::BeforeTest ? 0 : 1];
}

void EditorPromptFiles::promptTyped(PromptKind kind) {
    QLineEdit* box = promptBox(kind);
    // Leaving the box without a change ends here, so a name that came with the test raises no
    // message until it is edited.
    if (box->text() == stored(kind))
        return;
    if (const auto problem = promptNameProblem(box->text(), kind)) {
        // The name is not stored: the box shows the last name that keeps to the rule.
        box->setText(stored(kind));
        // The box is put back before the message opens: if the loss of focus signals the end of
        // editing again, the texts are equal and no second message follows.
        ctx_.dialogs->show(promptNameProblemTitle(), *problem, MsgIcon::Exclamation);
        return;
    }
    stored(kind) = box->text();
}

void EditorPromptFiles::EditPrompt(PromptKind kind) {
    PromptFiles files(promptFolder(), *ctx_.dialogs, *ctx_.processes);
    // Without a returned name, both the box and the stored name stay as they were.
    if (const auto name = files.edit(kind, promptBox(kind)->text(), host_.Session().currentTestNumber())) {
        promptBox(kind)->setText(*name);
        stored(kind) = *name;
    }
}

void EditorPromptFiles::BrowsePrompt(PromptKind kind) {
    PromptFiles files(promptFolder(), *ctx_.dialogs, *ctx_.processes);
    if (const auto name = files.browse(kind)) {
        promptBox(kind)->setText(*name);
        // Kept equal to the box, or leaving it later would treat the chosen name as typed.
        stored(kind) = *name;
    }
}

void EditorPromptFiles::ViewPromptFolder() {
    PromptFiles(promptFolder(), *ctx_.dialogs, *ctx_.processes).viewFolder();
}

void EditorPromptFiles::ShowFormulaHelp() {
    // The table is read at each click, and only when a language is in use; otherwise formulaHelp
    // gets an empty one.
    const auto srForm = languageInUse_ ? common::lang::LanguageTable::load(ctx_.LangDbFile, ctx_.LangName,
                                                                           QStringLiteral("SR Form"))
                                       : common::lang::LanguageTable();
    if (const auto help = formulaHelp(languageInUse_, srForm))
        ctx_.dialogs->show(help->title, help->text, MsgIcon::Information);
}

void EditorPromptFiles::OpenCommandHelp() {
    openCommandHelp(ctx_.DataPath(), *ctx_.dialogs, *ctx_.processes);
}

} // namespace stenrow
