#include "setup/core/SetupPrintout.h"

#include "common/canvas/PageCanvas.h"
#include "common/db/Database.h"
#include "common/repositories/SetupRepository.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <QRegularExpression>

namespace bramik {

namespace {

using common::repositories::InitializeRecord;
using common::repositories::Text;
using common::repositories::TraceabilityRecord;

constexpr double kTitlePoints = 13.5;
constexpr double kPoints = 9.75;

void rule(common::canvas::PageCanvas& c, double y) {
    c.setLineWidth(2);
    c.line({0, y}, {198, y});
}

// A bold label and, after it on the same line, its value in regular type (nothing for Null).
void labelled(common::canvas::PageCanvas& c, double x, double y, const QString& label, const Text& value,
              const QString& suffix = {}) {
    c.setFont(QStringLiteral("Arial"), kPoints);
    c.setBold(true);
    c.text({x, y}, label);
    if (!value)
        return;
    c.setBold(false);
    c.text(*value + suffix);
}

void registerHeader(common::canvas::PageCanvas& c, double u) {
    rule(c, u);
    c.setFont(QStringLiteral("Arial"), kTitlePoints);
    c.setBold(true);
    c.text({65, u + 1}, QStringLiteral("Bramik Traceability Information"));
    rule(c, u + 7);
    c.setFont(QStringLiteral("Arial"), kPoints);
    c.text({1, u + 7.5}, QStringLiteral("Inst."));
    c.text({165, u + 7.5}, QStringLiteral("GPIB\\"));
    c.text({15, u + 9.5}, QStringLiteral("Instrument Description"));
    c.text({77, u + 9.5}, QStringLiteral("Serial No."));
    c.text({97, u + 9.5}, QStringLiteral(" Certificate No."));
    c.text({125, u + 9.5}, QStringLiteral("Cal. Date"));
    c.text({143, u + 9.5}, QStringLiteral("Cal Period"));
    c.text({179, u + 9.5}, QStringLiteral("Value"));
    c.text({3, u + 11.5}, QStringLiteral("No."));
    c.text({165, u + 11.5}, QStringLiteral("RS232"));
    rule(c, u + 15);
}

QString cut(const Text& t, int n) {
    return t.value_or(QString()).left(n);
}

// A register row's height, and the step of the lines of a cell that takes more than one.
constexpr double kRowMm = 4;
constexpr double kCellLineMm = 3;
// The least type a cell is made smaller to, to keep its text on one line.
constexpr double kLeastPoints = 6;
// The room between a cell's text and the next column.
constexpr double kColumnGapMm = 1;

// A register cell from `x` to the next column at `nextX`: the text whole, in the row's type
// where it fits, else in smaller type down to kLeastPoints, and on more lines below at that
// size when it is wider still (broken after a space, dash or slash where it can be), so that no
// text runs into the next column. The lines it took.
int cell(common::canvas::PageCanvas& c, double x, double nextX, double y, const QString& text) {
    const double room = nextX - x - kColumnGapMm;
    c.setFont(QStringLiteral("Arial"), kPoints);
    if (c.textWidth(text) > room)
        c.setFont(QStringLiteral("Arial"), std::max(kLeastPoints, kPoints * room / c.textWidth(text)));
    int lines = 0;
    QString rest = text;
    while (!rest.isEmpty()) {
        qsizetype n = rest.size();
        while (n > 1 && c.textWidth(rest.left(n)) > room)
            --n;
        // A line that breaks the text ends after its last space, dash or slash, where it has one.
        if (n < rest.size()) {
            static const QRegularExpression breaks(QStringLiteral("[ /-]"));
            if (const qsizetype after = rest.left(n).lastIndexOf(breaks); after > 0)
                n = after + 1;
        }
        c.text({x, y + lines * kCellLineMm}, rest.left(n));
        rest.remove(0, n);
        ++lines;
    }
    c.setFont(QStringLiteral("Arial"), kPoints);
    return std::max(lines, 1);
}

// Draws a register row at `y`; its height.
double registerRow(common::canvas::PageCanvas& c, double y, const QString& number, bool server,
                   const TraceabilityRecord& r) {
    c.setFont(QStringLiteral("Arial"), kPoints);
    c.setBold(false);
    c.text({1, y}, number + (server ? QStringLiteral(" [S]") : QStringLiteral(" [L]")));
    const int lines = std::max({cell(c, 15, 77, y, cut(r.INST_DESCRIPTION, 35)),
                                cell(c, 77, 97, y, r.SERIAL_NO.value_or(QString())),
                                cell(c, 97, 125, y, r.CERT_NO.value_or(QString()))});
    c.text({125, y}, r.CAL_DATE.value_or(QString()));
    c.text({148, y}, r.CAL_PERIOD.value_or(QString()));
    c.text({167, y}, r.IEEE_RS232.value_or(QString()));
    c.text({179, y}, r.VALUE.value_or(QString()));
    return kRowMm + (lines - 1) * kCellLineMm;
}

} // namespace

void PrintSetupInfo(common::repositories::Connections& connections, const QString& localFolder,
                    const QString& serverFolder, common::canvas::PageCanvas& c,
                    const PrintoutProgress& progress) {
    const auto report = [&](int value) {
        if (progress.progress)
            progress.progress(value);
    };
    if (progress.status)
        progress.status(QStringLiteral("Printing setup information"));
    common::repositories::SetupRepository local(connections, localFolder,
                                                common::db::Database::Mode::ReadOnly);

    // The settings block: the left column top to bottom, then the right one.
    rule(c, 3);
    c.setFont(QStringLiteral("Arial"), kTitlePoints);
    c.setBold(true);
    c.text({65, 4}, QStringLiteral("Bramik Information"));
    rule(c, 10);
    const auto settings = local.initialize();
    const InitializeRecord row = settings ? settings.value() : InitializeRecord{};
    // The left column top to bottom, then the right one; the progress after some of them.
    struct Setting {
        double x, y;
        const char* label;
        Text InitializeRecord::*field;
        const char* suffix;
        int progressAfter;
    };
    static const Setting kSettings[] = {
        {2, 12, "Certificate Title : ", &InitializeRecord::CERT_TITLE, "", 0},
        {2, 16, "Laboratory No. : ", &InitializeRecord::LAB_NO, "", 10},
        {2, 20, "Add.1 : ", &InitializeRecord::LAB_ADDRESS1, "", 0},
        {2, 24, "Add.2 : ", &InitializeRecord::LAB_ADDRESS2, "", 0},
        {2, 28, "Add.3 : ", &InitializeRecord::LAB_ADDRESS3, "", 0},
        {2, 32, "Add.4 : ", &InitializeRecord::LAB_ADDRESS4, "", 0},
        {2, 36, "Add.5 : ", &InitializeRecord::LAB_ADDRESS5, "", 0},
        {2, 44, "Signatory 1 : ", &InitializeRecord::SIG1, "", 0},
        {2, 48, "Signatory 2 : ", &InitializeRecord::SIG2, "", 0},
        {2, 52, "Signatory 3 : ", &InitializeRecord::SIG3, "", 20},
        {2, 56, "Signatory 4 : ", &InitializeRecord::SIG4, "", 0},
        {2, 60, "Signatory 5 : ", &InitializeRecord::SIG5, "", 0},
        {95, 12, "Temperature Uncertainty : ", &InitializeRecord::TEMP_UNCERT, "\u00b0C", 0},
        {95, 16, "Humidity Uncertainty : ", &InitializeRecord::HUM_UNCERT, "%", 0},
        {95, 20, "Mains Voltage Uncertainty : ", &InitializeRecord::MAINS_V_UNCERT, "V", 0},
        {95, 24, "Mains Frequency Uncertainty : ", &InitializeRecord::MAINS_F_UNCERT, "Hz", 0},
        {95, 32, "System No. : ", &InitializeRecord::SYSTEM_NO, "", 0},
        {95, 36, "Marginal Pass Limit : ", &InitializeRecord::MARGINAL_PASS, "", 0},
        {95, 40, "Programs Path : ", &InitializeRecord::DATA_PATH, "", 0},
        {95, 44, "Certificates Path : ", &InitializeRecord::RESULTS_PATH, "", 0},
        {95, 48, "Procedures Path : ", &InitializeRecord::PROC_PATH, "", 0},
        {95, 52, "DIO Card Address : ", &InitializeRecord::DIO_CARD, "", 0},
        {95, 56, "IEEE Card : ", &InitializeRecord::IEEE_CARD, "", 30},
        {95, 60, "Sound Card : ", &InitializeRecord::SOUND_CARD, "", 0},
    };
    for (const Setting& setting : kSettings) {
        labelled(c, setting.x, setting.y, QString::fromLatin1(setting.label), row.*setting.field,
                 QString::fromUtf8(setting.suffix));
        if (setting.progressAfter)
            report(setting.progressAfter);
    }
    report(50);

    // The register, in slot order; a server-linked slot prints the shared register's row of
    // the same number.
    registerHeader(c, 66);
    auto rows = local.traceability();
    std::vector<TraceabilityRecord> standards = rows ? rows.value() : std::vector<TraceabilityRecord>{};
    std::stable_sort(standards.begin(), standards.end(),
                     [](const TraceabilityRecord& a, const TraceabilityRecord& b) {
                         return common::text::ReadStoredNumber(a.INST_NO.value_or(QString())).value <
                                common::text::ReadStoredNumber(b.INST_NO.value_or(QString())).value;
                     });
    common::repositories::SetupRepository server(connections, serverFolder,
                                                 common::db::Database::Mode::ReadOnly);
    double y = 82;
    for (size_t i = 0; i < standards.size(); ++i) {
        const TraceabilityRecord& slot = standards[i];
        const QString number = slot.INST_NO.value_or(QString()).trimmed();
        QString letter = slot.Location.value_or(QString()).trimmed();
        if (letter.isEmpty())
            letter = QStringLiteral("L");
        const bool linked = letter != QLatin1String("L");
        TraceabilityRecord shown = slot;
        if (linked) {
            // The shared row of the same number; none: the slot prints its number alone.
            shown = TraceabilityRecord{};
            if (!serverFolder.isEmpty())
                if (auto shared = server.traceability(number))
                    shown = shared.value();
        }
        y += registerRow(c, y, number, linked, shown);
        if (y > 280 && i + 1 < standards.size()) {
            c.newPage();
            registerHeader(c, 3);
            y = 19;
        }
    }
    report(60);
    report(100);
    if (progress.status)
        progress.status(QString());
    report(0);
}

} // namespace bramik
