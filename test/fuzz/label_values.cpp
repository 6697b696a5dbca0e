// What a calibration label says, from a stored certificate row whose texts are the input: the
// dates, the interval, the certificate number and serial. Whatever they hold, the serial
// label's bytes keep their layout, and the Zebra label's data carries no command character
// of the printer unescaped.
#include "FuzzSupport.h"

#include "certificate-print/labels/LabelTexts.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<QByteArray> in = parts(data, size, 7);
    const auto field = [&](size_t i) { return QString::fromUtf8(in[i]); };
    common::repositories::CalibrationRecord row;
    row.Cal_Date = field(0);
    row.Cal_Int = field(1);
    row.Cert_No = field(2);
    row.Cal_By = field(3);
    row.Lab_Number = field(4);
    const tolmere::LabelValues label =
        tolmere::LabelValuesOf(row, field(5), field(2), field(6), !in[0].isEmpty() && in[0].front() == '1');
    (void)tolmere::IntervalProblem(row.Cal_Int, field(2));
    const QByteArray serial = tolmere::SerialLabelBytes(label);
    require(serial.endsWith("\r\n\r\n"), "a serial label without its ending");
    const QString zebraData = tolmere::ZebraFieldData(field(5));
    if (zebraData.startsWith(QLatin1String("^FH^FD")))
        require(!zebraData.mid(6).contains(QLatin1Char('^')) && !zebraData.mid(6).contains(QLatin1Char('~')),
                "a command character of the printer in a label's data");
    else
        require(zebraData.startsWith(QLatin1String("^FD")) && !zebraData.mid(3).contains(QLatin1Char('^')) &&
                    !zebraData.mid(3).contains(QLatin1Char('~')),
                "a command character of the printer in a label's data");
    (void)tolmere::ZebraLabelBytes(label);
    return 0;
}
