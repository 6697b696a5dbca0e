#pragma once
// The test seam of the library's operations on procedure files (copy, delete, packages, the
// accreditation conversion): each calls the hook with the name of a step before it runs, so
// that a test can make the step fail as a file error would, or end the process there.

#include <functional>
#include <QStringView>

namespace stenrow {

// Returning false makes the step fail.
using LibraryFaultHook = std::function<bool(QStringView step)>;
void setLibraryFaultHook(LibraryFaultHook hook); // empty hook: no faults

// True when the hook makes `step` fail.
bool libraryStepFails(QStringView step);

} // namespace stenrow
