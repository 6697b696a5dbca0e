// Report files (*.rpt of this suite's own format): any text is a report or the reason it is
// not, with a line within the text; the file is only read.
#include "FuzzSupport.h"

#include "common/reports/ReportDefinition.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Sandbox sandbox;
    const QString path = sandbox.put(QStringLiteral("Reports/Certificate.rpt"),
                                     QByteArray(reinterpret_cast<const char*>(data), size));
    const common::reports::ReportReading read = common::reports::readReportFile(path);
    if (!read.report) {
        require(!read.error.message.isEmpty(), "a refusal without its reason");
        require(read.error.line >= 0 && read.error.line <= static_cast<int>(size) + 1,
                "a refusal at no line of the text");
    } else {
        (void)read.report->tables();
    }
    sandbox.check();
    return 0;
}
