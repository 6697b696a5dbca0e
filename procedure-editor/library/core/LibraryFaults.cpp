/*
 * Keeps one process-wide hook, replaced by each set, that decides whether a named step fails.
 */
#include "procedure-editor/library/core/LibraryFaults.h"

namespace stenrow {

namespace {

LibraryFaultHook& faultHook() {
    static LibraryFaultHook hook;
    return hook;
}

} // namespace

void setLibraryFaultHook(LibraryFaultHook hook) {
    faultHook() = std::move(hook);
}

bool libraryStepFails(QStringView step) {
    // Calling an empty std::function would throw, so it is tested first.
    return faultHook() && !faultHook()(step);
}

} // namespace stenrow
