#pragma once
// The 5051's data files in the 5051 folder of the programs folder (found without regard to
// case): fixed-length records numbered from 1, text fields blank-padded, numbers
// little-endian.
//   5051OPT.DAT   12   the option board fitted (character 7 "1": the R/C/L board)
//   5051.DAT      80   latch bytes: output rows 1..35, meter rows 1..24, output rows 36..61
//   CALFACT.DAT   80   calibration factors, rows 1..90, four 10-character columns
//   FREQDATA.DAT  12   frequency table, 31 rows of three 32-bit integers
//   ScopeDAT.DAT  30   oscilloscope factors, 30 points of two 15-character numbers
//   FREQCAL.DAT    8   AC corrections, 20 points (two 32-bit floats) per AC output row

#include <array>
#include <optional>
#include <QString>

namespace runval::dio {

inline constexpr int kOutputRows5051 = 61;
inline constexpr int kMeterRows5051 = 24;
inline constexpr int kCalFactRows = 90;
inline constexpr int kFreqRows5051 = 31;
inline constexpr int kScopePoints5051 = 30;
inline constexpr int kFreqCalPoints = 20;

using LatchRow = std::array<int, 14>;

struct FreqRow5051 {
    qint32 frequency = 0; // Hz
    qint32 masterMode = 0;
    qint32 spare = 0;
};

struct FactorPoint {
    double x = 0; // frequency point
    double factor = 0;
};

// The factor at `x` from points 1..count of a table in rising order: the first point at or
// above `x` gives its factor on an exact match, else the line from the point before it. Below
// the first point the first factor holds; above the last, the last two points are extended
// when `extendAbove`, else the last factor holds. `index` receives the point used.
double factorAt(const FactorPoint* points, int count, double x, bool extendAbove, int* index = nullptr);
// The AC correction factor of a row's FREQCAL.DAT points at `frequency` (60 Hz at least).
double acFactor5051(const std::array<FactorPoint, kFreqCalPoints + 1>& points, double frequency,
                    int* record = nullptr);

struct Tables5051 {
    int OptionBoard5051 = 2;
    std::array<LatchRow, kOutputRows5051 + 1> Latch5051Table{};          // [row 1..61][latch 0..13]
    std::array<LatchRow, kMeterRows5051 + 1> MeterLatchTable5051{};      // [row 1..24][latch 0..13]
    std::array<std::array<QString, 5>, kCalFactRows + 1> CalFactTable{}; // [row 1..90][column 1..4]
    std::array<FreqRow5051, kFreqRows5051 + 1> FreqTable5051{};          // [row 1..31]
    std::array<FactorPoint, kScopePoints5051 + 1> ScopeFactTable{};      // [point 1..30]

    // Column `column` of factor row `row` as a number (0 for a blank field).
    double calFact(int row, int column) const;
    void setCalFact(int row, int column, double value);
};

// Which file stopped the reading, if any.
enum class File5051 { None, Latches, CalFactors, Frequencies, ScopeFactors };

struct Load5051Result {
    File5051 failed = File5051::None;
    bool optionFileMissing = false; // the R/C/L board was taken
    QString error;                  // the failed file's reason
};

class Files5051 {
public:
    // `programsFolder`: the program's folder, whose "5051" subfolder holds the files.
    explicit Files5051(QString programsFolder);

    const QString& folder() const { return folder_; }

    // Reads the option, latch, factor, frequency and scope files in that order, stopping at
    // the first that is missing or short; the tables read so far stay filled.
    Load5051Result load(Tables5051& tables) const;

    // The 20 correction points of an AC output row (8..12, 19..24); nullopt when the row has
    // no block or the file is missing or short (`error` says which).
    std::optional<std::array<FactorPoint, kFreqCalPoints + 1>> readFreqCal(int outputRow,
                                                                           QString* error = nullptr) const;
    // First record (1-based) of an AC output row's correction block; 0 for other rows.
    static int freqCalFirstRecord(int outputRow);

    // Rewrite one record atomically; false with the reason in `error`.
    bool writeCalFact(const Tables5051& tables, int row, QString* error = nullptr) const;
    bool writeFreqCal(int record, double frequency, double factor, QString* error = nullptr) const;

    // A factor as the 10-character field holds it.
    static QString factorText(double value);

private:
    std::optional<QString> path(const char* name) const;
    QString pathForWrite(const char* name) const;

    QString folder_;
};

} // namespace runval::dio
