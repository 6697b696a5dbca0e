#pragma once
// The Prompts tab's buttons of the test editor (Image / Video, Text File and View Folder for
// the before-test and the calibration prompt, the names typed into the prompt boxes) and the
// two help pictures: the formula key and the instrument command help file.

#include "procedure-editor/editor/core/PromptFiles.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <array>
#include <QObject>
#include <QString>

class QLineEdit;

namespace stenrow {

class EditorHost;

class EditorPromptFiles : public QObject {
    Q_OBJECT
public:
    EditorPromptFiles(EditorHost& host, StenrowContext& ctx);

    void SetLanguageInUse(bool inUse) { languageInUse_ = inUse; }
    // A button of the tab or a help picture clicked.
    void Clicked(const QString& control);
    // A test was shown: the names its prompt boxes hold are the ones that keep to the rule.
    void TestShown();

    void EditPrompt(PromptKind kind);
    void BrowsePrompt(PromptKind kind);
    void ViewPromptFolder();
    void ShowFormulaHelp();
    void OpenCommandHelp();

private:
    QString promptFolder() const;
    QLineEdit* promptBox(PromptKind kind) const;
    QString& stored(PromptKind kind);
    // A name typed into a prompt box: kept when it keeps to the rule, else the last one.
    void promptTyped(PromptKind kind);

    EditorHost& host_;
    StenrowContext& ctx_;
    bool languageInUse_ = false;
    // The prompt boxes' last names that keep to the rule, shown again after a refusal.
    std::array<QString, 2> stored_;
};

} // namespace stenrow
