// The older programs' data sets (HEADER/ICOMM/CALI/INST, CALDAHE/ICOMM/CALDATE/CALDAIE,
// OSCDAHE/OSCDATA/OSCDATB) as another laboratory sends them: the input's first byte picks the
// kind, the rest gives the kind's files of data set 1, cut at NUL bytes. Whatever they hold,
// the scan offers slots of the folder only, each slot converts into a procedure whose values
// fit their fields and name no number that is not finite (unless the input itself did), and
// the files are only read.
#include "FuzzSupport.h"

#include "procedure-editor/legacy-import/core/LegacyConversion.h"
#include "procedure-editor/legacy-import/core/LegacyFiles.h"
#include "procedure-editor/legacy-import/core/LegacyScan.h"

using namespace fuzzsupport;
namespace legacy = stenrow::legacy;

namespace {

bool anyNonFinite(const common::repositories::Text& t) {
    return t && namesNonFinite(*t);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const legacy::Kind kind = static_cast<legacy::Kind>(data[0] % 3);
    const legacy::KindInfo& info = legacy::info(kind);
    const std::vector<QByteArray> files = parts(data + 1, size - 1, 4);
    const bool inputNamesNonFinite = namesNonFinite(text(data + 1, size - 1));
    Sandbox sandbox;
    const legacy::RecordLayout* layouts[] = {info.header, info.comments, info.tests, info.testsMore};
    for (size_t i = 0; i < 4; ++i)
        if (layouts[i])
            sandbox.put(legacy::Folder::fileName(*layouts[i], 1), files[i]);

    SilentDialogs dialogs;
    const legacy::ScanResult scan = legacy::ScanLegacyFolder(kind, sandbox.path(), dialogs);
    const legacy::Folder folder(sandbox.path());
    for (const legacy::OfferedSlot& slot : scan.offered) {
        require(slot.dataSet == 1 && slot.slot >= 1 && slot.slot <= info.slotsPerFile,
                "a slot the folder does not hold");
        legacy::LegacyProcedure procedure = legacy::ReadLegacyProcedure(
            kind, folder, slot.dataSet, slot.slot, (slot.slot - 1) * info.recordsPerSlot);
        legacy::fitToFields(procedure);
        if (inputNamesNonFinite)
            continue;
        for (const auto& test : procedure.tests)
            require(!anyNonFinite(test.TOLERANCE_PLUS_VALUE) && !anyNonFinite(test.TOLERANCE_MINUS_VALUE) &&
                        !anyNonFinite(test.TEST_VALUE) && !anyNonFinite(test.INST_ZERO) &&
                        !anyNonFinite(test.NUMBER_OF_DECIMAL_PLACES) && !anyNonFinite(test.PCT_READING),
                    "a converted value that names a number that is not finite");
    }
    sandbox.check();
    return 0;
}
