// The editor's check of a test's formula. Any text is either accepted or refused with at
// least one message; a refusal says why, an acceptance says nothing.
#include "FuzzSupport.h"

#include "procedure-editor/editor/core/FormulaCheck.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString formula = text(data, size);
    QString messages;
    const bool refused = stenrow::CheckFormula(formula, messages);
    require(refused == !messages.isEmpty(), "a refusal without its reason, or a reason without a refusal");
    return 0;
}
