#pragma once
// The data sets of the three older calibration programs: the general tests (FALWICK), the
// multimeters (DORVANEX) and the oscilloscopes (HARNLODE). Each keeps its procedures in one
// folder as groups of fixed-length record files, one group per data set k: a header file
// with one record per slot, two test files whose records run on through the slots, and (for
// the first two kinds) a comment file with one record per slot. Every record layout is a
// table of (offset, width, field) here; the import only ever reads these files.

#include "common/files/FileLayer.h"
#include "procedure-editor/library/core/LegacyDataSets.h"
#include "procedure-editor/library/core/ModeWords.h"

#include <optional>
#include <QAnyStringView>
#include <QString>
#include <span>

namespace stenrow::legacy {

enum class Kind { General, Meter, Scope };

// One field of a record: its place and width in characters (one byte each).
struct Field {
    int offset = 0;
    int width = 0;
    const char* name = "";
};

// One record file: the stem its names start with, its record length and its fields.
struct RecordLayout {
    const char* stem = "";
    int length = 0;
    std::span<const Field> fields;
    // The field of that name; nullptr when the layout has none.
    const Field* field(QAnyStringView name) const;
};

// The ten layouts.
extern const RecordLayout kHeader;   // HEADER, general
extern const RecordLayout kComments; // ICOMM, general and multimeter
extern const RecordLayout kCali;     // CALI, general, first test file
extern const RecordLayout kInst;     // INST, general, second test file
extern const RecordLayout kCaldahe;  // CALDAHE, multimeter header
extern const RecordLayout kCaldate;  // CALDATE, multimeter, first test file
extern const RecordLayout kCaldaie;  // CALDAIE, multimeter, second test file
extern const RecordLayout kOscdahe;  // OSCDAHE, oscilloscope header
extern const RecordLayout kOscdata;  // OSCDATA, oscilloscope, first test file
extern const RecordLayout kOscdatb;  // OSCDATB, oscilloscope, second test file

// What sets one kind apart.
struct KindInfo {
    Kind kind;
    Mode mode;                     // FALCONV, DORCONV, HARNCONV
    const char* name;              // "Falwick", "Dorvanex", "Oscilloscope" (the dialog's options)
    const RecordLayout* header;    // one record per slot
    const RecordLayout* tests;     // first test file: its title ends a slot's list
    const RecordLayout* testsMore; // second test file
    const RecordLayout* comments;  // nullptr: the kind has none
    int slotsPerFile;              // 20 or 40
    int recordsPerSlot;            // 120, 60, 120: a slot's first test record is (i - 1) x this + 1
    int scanLimit;                 // the scan lists data sets 1 to this
    int listingLimit;              // the printed listing: 0 for no limit
    const char* defaultFolder;     // a stored Windows path
    const char* folderPrompt;
    const char* noFilesText;
    const char* listingHeading;
    const char* listWord; // the kind word of the list line (empty: the header's description)
};
const KindInfo& info(Kind kind);
std::optional<Kind> kindOfMode(Mode mode);
LegacyLayout layoutOf(Kind kind);

// A record read from a file, taken field by field. A field is the record's characters at
// its place; bytes that are no text (control characters, NUL) read as blanks and are noted.
class Record {
public:
    Record() = default;
    Record(const RecordLayout& layout, QString text);
    // The field whole (trailing blanks included) and trimmed of blanks at both ends.
    QString whole(QStringView field) const;
    QString trimmed(QStringView field) const { return whole(field).trimmed(); }
    // The characters from `offset`, `width` of them (a part of a field).
    QString at(int offset, int width) const;
    const QString& text() const { return text_; }
    // True when the record held bytes that are no text.
    bool hadControlBytes() const { return controlBytes_; }

private:
    const RecordLayout* layout_ = nullptr;
    QString text_;
    bool controlBytes_ = false;
};

// The folder the operator chose, as typed (a stored Windows path is taken as this system's).
class Folder {
public:
    explicit Folder(const QString& typed);
    const QString& typed() const { return typed_; }
    const QString& path() const { return path_; }
    // Whether the folder itself can be used: Found, Missing (no such folder) or Unknown (it
    // cannot be listed), with the error.
    common::files::Lookup check() const;
    // The file of `layout` for data set k ("CALI3.DAT"), found without regard to case.
    static QString fileName(const RecordLayout& layout, int k);
    common::files::Lookup lookup(const RecordLayout& layout, int k) const;
    // Record n of that file (1-based), read-only: a missing file or a record past its end
    // reads as blanks, and nothing is ever created.
    Record read(const RecordLayout& layout, int k, int n) const;
    // Records in that file (a final short record counted); 0 for a missing file.
    int recordCount(const RecordLayout& layout, int k) const;

private:
    QString typed_;
    QString path_;
};

// A slot's manufacturer marks it empty when, without its leading blanks, it begins with ".."
// or "^^".
bool slotEmpty(const QString& manufacturer);

// The numeric value of a legacy text: the number at its start read whole as a stored number
// is, blanks ignored; 0 when it does not begin with one or it cannot be read whole.
double numericValue(const QString& text);

} // namespace stenrow::legacy
