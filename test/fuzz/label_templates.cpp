// A DYMO label template of this system's own form ("SIZE w h", then "NAME x y points" and
// "TEXT x y points words" lines), filled and printed: whatever it holds, the label is drawn
// within the size a DYMO label may have, or refused with a reason; the template is only read.
#include "FuzzSupport.h"

#include "certificate-print/labels/DymoLabel.h"

#include <QImage>

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Sandbox sandbox;
    const QString path = sandbox.put(QStringLiteral("Labels/Calibration Label.label"),
                                     QByteArray(reinterpret_cast<const char*>(data), size));
    int printed = 0;
    QSize drawn;
    tolmere::PainterDymoKit kit([&](const QImage& label, QString*) {
        ++printed;
        drawn = label.size();
        return true;
    });
    QString error;
    if (!kit.Open(path, &error)) {
        require(!error.isEmpty(), "a template refused without its reason");
        sandbox.check();
        return 0;
    }
    for (const char* name : {"SERIAL", "CERTNO", "CALDATE", "DUEDATE", "CALBY", "LABNO", "SYSID", "TEXT"})
        kit.SetField(QLatin1String(name), QStringLiteral("Value of ") + QLatin1String(name));
    if (kit.Print(1, false, &error)) {
        require(printed == 1, "a label printed without reaching the printer");
        require(drawn.width() >= 1 && drawn.height() >= 1 &&
                    drawn.width() <= tolmere::PainterDymoKit::kMaxLabelDots &&
                    drawn.height() <= tolmere::PainterDymoKit::kMaxLabelDots,
                "a label outside the sizes of a DYMO label");
    } else {
        require(!error.isEmpty(), "a label refused without its reason");
    }
    sandbox.check();
    return 0;
}
