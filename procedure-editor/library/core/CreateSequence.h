#pragma once
// The start of a new procedure, as the main window's Create command and the welcome
// screen's link run it: the question, the number allocated in the registry, the empty
// procedure database. The header editor then continues with the allocation, whose claim
// keeps the number from other workstations until the procedure is registered.

#include "common/schema/Creators.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <optional>

namespace stenrow {

// What the create sequence does to the main window.
class CreateView {
public:
    virtual ~CreateView() = default;
    virtual void DisableMainMenu() {}
    virtual void EnableMainMenu() {}
    virtual void SetBusy(bool /*busy*/) {} // the hourglass pointer
    virtual void SetStatusText(const QString& /*text*/) {}
    virtual void SetProgress(int /*value*/) {}
};

struct CreateTexts {
    QString question = QStringLiteral("Create new a procedure - Are you sure ?");
    QString caption = QStringLiteral("Create New Procedure");
};

// File-error numbers the sequence reports its failures under.
inline constexpr int kCreateFileNotFound = 53;    // no procedure registry
inline constexpr int kCreateFileExists = 58;      // a procedure file of that number exists
inline constexpr int kCreateFileAccessError = 75; // anything else

// Runs the sequence. On success CurrentMode is CREATE, CurrentProc the new procedure and the
// allocation is returned for the header editor. On No, or when a step fails and is given up
// (its reason shown through the editor's file-error box), nothing is returned, the main
// window is usable again and CurrentProc is as it was.
std::optional<common::schema::Allocation> RunCreateSequence(StenrowContext& context, CreateView& view,
                                                            const CreateTexts& texts = {});

} // namespace stenrow
