// The mailbox files of the external GPIB reader (SampStat.dat, Sampdata.dat) as the reader
// or a damaged disk may leave them: whatever they hold, the status reads as one letter or
// none, a reading is the record's 255 characters, each meter's reading of it is taken or
// refused with a reason, and the reading file is only read.
#include "FuzzSupport.h"

#include "calibration-run/instruments/drivers/MeterReads.h"
#include "calibration-run/instruments/ports/GpibMailbox.h"
#include "calibration-run/instruments/ports/StatusSink.h"
#include "common/services/Clock.h"

#include <QFile>

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<QByteArray> in = parts(data, size, 2);
    Sandbox sandbox;
    common::VirtualClock clock;
    runval::QuietStatusSink sink;
    runval::GpibMailbox mailbox(sandbox.path(), clock, sink);
    // The status file is the protocol's to write; the reading file is only read.
    {
        QFile status(mailbox.statusPath());
        require(status.open(QIODevice::WriteOnly) && status.write(in[0]) == in[0].size(), "no status file");
    }
    sandbox.put(QStringLiteral("Sampdata.dat"), in[1]);
    bool locked = false;
    const QString status = mailbox.readStatus(&locked);
    require(status.size() <= 1, "a status of more than one letter");
    const QString record = mailbox.MailboxFetchReading(QStringLiteral("H"));
    require(record.size() == runval::GpibMailbox::SampDataLength, "a reading that is not the whole record");
    require(mailbox.readStatus() == QLatin1String("H"), "the next reading not asked for");
    for (const char* model : {"3458A", "5075", "1281", "8840", "3245", "B905", "4503", "34401A", "2000K"})
        for (const char* function : {"DCV", "ACI", "OHMS4"}) {
            const runval::Reading reading = runval::meterMailboxReading(
                QLatin1String(model), record, {QLatin1String(function), QStringLiteral("10"), 6, {}});
            require(reading.taken() || !reading.reason.isEmpty(),
                    "a reading neither taken nor refused with its reason");
        }
    sandbox.check();
    return 0;
}
