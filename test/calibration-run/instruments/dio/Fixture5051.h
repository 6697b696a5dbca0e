/*
 * Writes a set of small data files with known contents and builds a 5051 that reads them while a
 * simulated card records its port traffic. A test changes the arrays first, then calls make() or
 * load(), since the files are written from the arrays at that moment and later changes need
 * another write(). The arrays count records from 1, as the files do, and leave index 0 unused.
 * Boxes the unit collects reach the scripted dialogs only through showBoxes().
 */
#pragma once
// The 5051's six data files in a temporary programs folder, with values a test can change
// before writing them, and a 5051 on a simulated card over a virtual clock.

#include "calibration-run/instruments/dio/Vezu5051.h"
#include "common/services/Clock.h"
#include "RecordingSoundService.h"
#include "ScriptedDialogs.h"
#include "SimDioCard.h"
#include "TempDir.h"

#include <array>
#include <cstring>
#include <memory>
#include <QDir>
#include <QFile>
#include <QtEndian>

namespace testsupport {

struct Files5051Fixture {
    TempDir dir;
    QString option = QStringLiteral("OPTION1     "); // character 7 "1": the R/C/L board
    // latch[record 1..85][latch 0..13]
    std::array<std::array<int, 14>, 86> latch{};
    // calFact[row 1..90][column 1..4]
    std::array<std::array<QString, 5>, 91> calFact{};
    // Each record is the frequency, its mode bits and a third number left at 0.
    std::array<std::array<qint32, 3>, 32> freq{};
    std::array<std::pair<double, double>, 31> scope{};
    std::array<std::pair<float, float>, 221> freqCal{};
    // False skips the file on the next write; it does not remove one already there.
    bool writeOption = true;
    bool writeCalFact = true;

    Files5051Fixture() {
        // The remainder keeps each byte below 200, so it fits its three-character field, and
        // neighbouring latches differ, so a mixed-up index shows.
        for (int n = 1; n <= 85; ++n)
            for (int i = 0; i < 14; ++i)
                latch[n][i] = (n * 7 + i * 3) % 200;
        // Offsets of 0 and gains of 1 leave a level unaltered, so a test sets only the factors it
        // is about.
        for (int r = 1; r <= 90; ++r)
            calFact[r] = {QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                          QStringLiteral("0")};
        // 31 frequencies, descending: 1 MHz, 500 kHz, 200 kHz, 100 kHz, ... with mode bits n.
        const double steps[] = {1, 0.5, 0.2};
        for (int n = 1; n <= 31; ++n) {
            const int decade = (n - 1) / 3;
            double f = 1000000 * steps[(n - 1) % 3];
            for (int d = 0; d < decade; ++d)
                f /= 10;
            // Row 10 is decade 3, step 1: 1000 Hz. Rows 19 to 31 are all 1 Hz, because lower
            // values are raised to 1.
            freq[n] = {static_cast<qint32>(f < 1 ? 1 : f), n * 16, 0};
        }
        for (int n = 1; n <= 30; ++n)
            scope[n] = {n * 10.0, 1.0 + n / 1000.0};
        // Each AC row's 20 points from 60 Hz up, factor 1 + k/10000.
        for (int block = 0; block < 11; ++block)
            for (int k = 1; k <= 20; ++k)
                freqCal[block * 20 + k] = {static_cast<float>(k == 1 ? 60 : k * 1000), 1.0F + k / 10000.0F};
    }

    QString programs() const { return dir.path(); }
    QString folder() const { return dir.path() + QStringLiteral("/5051"); }

    // Cuts as well as pads, so an over-long text cannot shift the fields after it.
    static QByteArray field(const QString& text, int width) {
        return text.left(width).leftJustified(width, QLatin1Char(' ')).toLatin1();
    }
    static QByteArray field(double value, int width) { return field(QString::number(value, 'g', 9), width); }

    void write() const { writeInto(programs()); }
    // The files in the 5051 folder of another programs folder.
    void writeInto(const QString& programsFolder) const {
        const QString target = programsFolder + QStringLiteral("/5051");
        QDir().mkpath(target);
        const auto save = [&](const char* name, const QByteArray& bytes) {
            QFile f(target + QLatin1Char('/') + QLatin1String(name));
            // Truncating lets a second write() replace a longer or damaged file completely.
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes);
        };
        if (writeOption)
            save("5051OPT.DAT", field(option, 12));
        QByteArray latches;
        for (int n = 1; n <= 85; ++n) {
            QByteArray record;
            for (int i = 0; i < 14; ++i)
                record += field(QString::number(latch[n][i]).rightJustified(3, QLatin1Char(' ')), 3);
            // Fourteen fields of three make 42 bytes, padded to 80, so record n starts at byte (n
            // - 1) * 80.
            latches += record.leftJustified(80, ' ');
        }
        save("5051.DAT", latches);
        if (writeCalFact) {
            QByteArray factors;
            for (int r = 1; r <= 90; ++r) {
                QByteArray record;
                for (int c = 1; c <= 4; ++c)
                    record += field(calFact[r][c], 10);
                factors += record.leftJustified(80, ' ');
            }
            save("CALFACT.DAT", factors);
        }
        QByteArray freqBytes;
        for (int n = 1; n <= 31; ++n)
            for (qint32 v : freq[n]) {
                char b[4];
                qToLittleEndian(v, b);
                freqBytes.append(b, 4);
            }
        save("FREQDATA.DAT", freqBytes);
        QByteArray scopeBytes;
        for (int n = 1; n <= 30; ++n)
            scopeBytes += field(scope[n].first, 15) + field(scope[n].second, 15);
        save("ScopeDAT.DAT", scopeBytes);
        QByteArray cal;
        for (int r = 1; r <= 220; ++r)
            for (float v : {freqCal[r].first, freqCal[r].second}) {
                quint32 raw = 0;
                // The float's bits are copied into an integer so that the byte order can be set
                // without changing the value.
                std::memcpy(&raw, &v, 4);
                char b[4];
                qToLittleEndian(raw, b);
                cal.append(b, 4);
            }
        save("FREQCAL.DAT", cal);
    }
};

// A 5051 on a simulated card, its files loaded (no trims run).
struct Sim5051 {
    Files5051Fixture files;
    SimDioCard sim;
    runval::dio::DioCard card{sim, 768};
    common::VirtualClock clock;
    ScriptedDialogs dialogs;
    RecordingSoundService sound;
    // Declared last, so it is destroyed before the card, clock and sound service it was built
    // with.
    std::unique_ptr<runval::dio::Vezu5051> unit;

    void make() {
        files.write();
        unit = std::make_unique<runval::dio::Vezu5051>(card, runval::dio::Files5051(files.programs()), clock,
                                                       sound);
    }
    // Shows the boxes the 5051 met, as its driver's caller does.
    void showBoxes() {
        // takeBoxes() hands each box over once, so a second call shows only boxes met since.
        for (const common::MessageRequest& box : unit->takeBoxes())
            dialogs.message(box);
    }
    // Loads the tables only, as start-up leaves them before the trims.
    void load() {
        make();
        runval::dio::Files5051(files.programs()).load(unit->tables());
        // Clearing the record here means a test sees only the writes of its own calls.
        sim.clear();
    }
};

} // namespace testsupport
