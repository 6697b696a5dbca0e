#pragma once
// LastCalData.Txt in the certificates folder: one 1322-character record holding the entry
// data of the last saved run, which the entry screen offers to the next run. Fields are
// left-aligned and blank-padded; a longer value is cut to its width. A field holds its text as
// common/text/StoredText.h stores it: Windows-1252 where that code page holds it, else UTF-8,
// cut to whole characters (a field of 40 bytes holds 13 CJK characters).

#include <QLatin1String>
#include <QString>
#include <utility>
#include <vector>

namespace common::settings {

inline constexpr QLatin1String LastCalDataFile{"LastCalData.Txt"};

// One field of LastCalData.Txt (1-based first character, width).
struct LastCalField {
    int first, width;
};
namespace LastCalLayout {
inline constexpr int RecordLength = 1322;
inline constexpr LastCalField CustomerName{16, 40};
inline constexpr LastCalField Address[4] = {{56, 80}, {136, 80}, {216, 80}, {296, 80}};
inline constexpr LastCalField Serial{376, 20}, Manufacturer{396, 20}, Model{416, 20}, CustomerRef{436, 20};
inline constexpr LastCalField Interval{456, 3}, RoomTemp{459, 5}, Humidity{464, 5}, MainsV{469, 5},
    MainsF{474, 5};
inline constexpr LastCalField ReceiptDate{479, 12}, CalDate{491, 12}, TestedBy{503, 20};
} // namespace LastCalLayout

// Puts each non-empty value into its field and keeps every other field as the file holds it
// (a missing file counts as blanks); a customer name puts its four address lines in with it,
// an empty line too: lock, re-read, change, atomic write. False with `error`
// when the lock or the write failed; the file is then unchanged.
bool updateLastCalData(const QString& resultsPath,
                       const std::vector<std::pair<LastCalField, QString>>& values, QString* error = nullptr);

} // namespace common::settings
