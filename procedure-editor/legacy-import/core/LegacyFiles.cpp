/*
 * Describes the fixed-length record files of three legacy calibration programs and reads single
 * records out of them. Constant tables give each field its place, the ten layouts join a table to
 * a file stem and record length, and info() joins layouts to a kind with its limits and texts. A
 * Folder turns the typed path into a usable one, finds a data set's file and returns a Record,
 * which cuts out fields by name through its layout. Layouts and kind entries are static, so the
 * pointers between them stay valid.
 */
#include "procedure-editor/legacy-import/core/LegacyFiles.h"

#include "common/db/Database.h"
#include "common/text/NumberReading.h"

#include <array>

namespace stenrow::legacy {

namespace {

// In these tables a field starts where the one before it ends, and the last one ends at the record
// length: here 197 + 3 = 200. A changed width therefore moves the offset of every later field in
// its table.
constexpr std::array kHeaderFields{
    Field{0, 20, "description"}, Field{20, 20, "manufacturer"}, Field{40, 10, "model"},
    Field{50, 10, "version"},    Field{60, 2, "unused1"},       Field{62, 1, "unused2"},
    Field{63, 60, "unused3"},    Field{123, 60, "unused4"},     Field{183, 7, "unused5"},
    Field{190, 4, "identity"},   Field{194, 3, "capacity"},     Field{197, 3, "unused6"},
};
constexpr std::array kCommentFields{
    Field{0, 70, "comment1"},   Field{70, 70, "comment2"},  Field{140, 70, "comment3"},
    Field{210, 70, "comment4"}, Field{280, 70, "comment5"},
};
constexpr std::array kCaliFields{
    Field{0, 25, "title"},         Field{25, 1, "unused1"},     Field{26, 1, "kind"},
    Field{27, 1, "prompt"},        Field{28, 4, "delay"},       Field{32, 3, "formula"},
    Field{35, 1, "print"},         Field{36, 10, "unused2"},    Field{46, 3, "proceed"},
    Field{49, 2, "decimals"},      Field{51, 60, "beforeTest"}, Field{111, 9, "unused3"},
    Field{120, 19, "calibration"}, Field{139, 1, "unused4"},    Field{140, 6, "unused5"},
    Field{146, 3, "unused6"},
};
constexpr std::array kInstFields{
    Field{0, 6, "command1"},   Field{6, 6, "command2"},   Field{12, 6, "range"},
    Field{18, 10, "function"}, Field{28, 5, "unused1"},   Field{33, 15, "command3"},
    Field{48, 15, "command4"}, Field{63, 12, "value"},    Field{75, 12, "tolerance"},
    Field{87, 15, "command5"}, Field{102, 10, "unused2"}, Field{112, 15, "command6"},
    Field{127, 3, "unused3"},
};
constexpr std::array kCaldaheFields{
    Field{0, 20, "manufacturer"}, Field{20, 10, "version"}, Field{30, 8, "model"},
    Field{38, 1, "rangeLetter"},  Field{39, 3, "unused1"},  Field{42, 1, "capacity"},
    Field{43, 7, "unused2"},
};
constexpr std::array kCaldateFields{
    Field{0, 14, "title"},       Field{14, 12, "value"},  Field{26, 5, "frequency"}, Field{31, 5, "percent"},
    Field{36, 40, "beforeTest"}, Field{76, 1, "unused1"}, Field{77, 3, "unused2"},
};
constexpr std::array kCaldaieFields{
    Field{0, 20, "unused1"}, Field{20, 20, "unused2"}, Field{40, 40, "calibration"},
    Field{80, 1, "code"},    Field{81, 1, "print"},    Field{82, 8, "unused3"},
};
constexpr std::array kOscdaheFields{
    Field{0, 20, "manufacturer"},
    Field{20, 10, "unused1"},
    Field{30, 8, "model"},
    Field{38, 12, "unused2"},
};
constexpr std::array kOscdataFields{
    Field{0, 14, "title"},   Field{14, 1, "kind"},        Field{15, 12, "value"},
    Field{27, 5, "percent"}, Field{32, 40, "beforeTest"},
};
constexpr std::array kOscdatbFields{
    Field{0, 1, "waveform"},     Field{1, 1, "graticule"}, Field{2, 1, "frequency"},
    Field{3, 40, "calibration"}, Field{43, 2, "unused1"},
};

// Covers 0x00 to 0x1F, 0x7F and 0x80 to 0x9F; 0xA0 and above count as text, so accented Latin-1
// letters are kept.
bool isControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0);
}

} // namespace

// The length given here is what Folder passes to RecordFile, so it must match the records in the
// file as well as the field table.
const RecordLayout kHeader{"HEADER", 200, kHeaderFields};
const RecordLayout kComments{"ICOMM", 350, kCommentFields};
const RecordLayout kCali{"CALI", 149, kCaliFields};
const RecordLayout kInst{"INST", 130, kInstFields};
const RecordLayout kCaldahe{"CALDAHE", 50, kCaldaheFields};
const RecordLayout kCaldate{"CALDATE", 80, kCaldateFields};
const RecordLayout kCaldaie{"CALDAIE", 90, kCaldaieFields};
const RecordLayout kOscdahe{"OSCDAHE", 50, kOscdaheFields};
const RecordLayout kOscdata{"OSCDATA", 72, kOscdataFields};
const RecordLayout kOscdatb{"OSCDATB", 45, kOscdatbFields};

const Field* RecordLayout::field(QAnyStringView name) const {
    for (const Field& f : fields)
        if (QAnyStringView::compare(name, QLatin1String(f.name)) == 0)
            return &f;
    return nullptr;
}

// The enum value is the index, so the entries must stand in the order General, Meter, Scope.
const KindInfo& info(Kind kind) {
    static const KindInfo kinds[] = {
        {Kind::General, Mode::FalConv, "Falwick", &kHeader, &kCali, &kInst, &kComments, 20, 120, 9, 0,
         "C:\\FALWICK",
         "Enter a path for the working FALWICK directory. (click &O.K. to use the default setting).",
         "No Falwick Files Found", "FALWICK CALIBRATION PROCEDURES", ""},
        {Kind::Meter, Mode::DorConv, "Dorvanex", &kCaldahe, &kCaldate, &kCaldaie, &kComments, 40, 60, 9, 8,
         "C:\\DORVANEX",
         "Enter a path for the working DORVANEX directory. (click &O.K. to use the default setting).",
         "No Dorvanex Files Found", "DORVANEX CALIBRATION PROCEDURES", "Multimeter"},
        {Kind::Scope, Mode::HarnConv, "Oscilloscope", &kOscdahe, &kOscdata, &kOscdatb, nullptr, 40, 120, 8, 8,
         "C:\\SCOPE",
         "Enter a path for the working HARNLODE directory. (click &O.K. to use the default setting).",
         "No oscilloscope Files Found", "P.C. OSCILLOSCOPE CALIBRATION PROCEDURES", "Oscilloscope"},
    };
    return kinds[static_cast<int>(kind)];
}

std::optional<Kind> kindOfMode(Mode mode) {
    switch (mode) {
    case Mode::FalConv:
        return Kind::General;
    case Mode::DorConv:
        return Kind::Meter;
    case Mode::HarnConv:
        return Kind::Scope;
    default:
        return std::nullopt;
    }
}

LegacyLayout layoutOf(Kind kind) {
    return *legacyLayout(info(kind).mode);
}

// Short text is padded to the record length, so an empty one becomes a record of blanks; longer
// text is kept uncut. Only a pointer to the layout is stored, so the layout must outlive the
// record.
Record::Record(const RecordLayout& layout, QString text) : layout_(&layout), text_(std::move(text)) {
    if (text_.size() < layout.length)
        text_ = text_.leftJustified(layout.length, QLatin1Char(' '));
    for (QChar& c : text_) {
        if (isControl(c)) {
            // One blank replaces one character, so the offsets of later fields do not shift.
            c = QLatin1Char(' ');
            controlBytes_ = true;
        }
    }
}

// A default-constructed record has no layout, and a misspelt name finds no field: both stop at the
// assertion in debug builds and give an empty string otherwise.
QString Record::whole(QStringView name) const {
    const Field* f = layout_ ? layout_->field(name) : nullptr;
    Q_ASSERT(f);
    return f ? at(f->offset, f->width) : QString();
}

// A stretch running past the end is filled with blanks: at(198, 5) on a 200-character record gives
// its last two characters and three blanks.
QString Record::at(int offset, int width) const {
    return text_.mid(offset, width).leftJustified(width, QLatin1Char(' '));
}

// typed_ keeps the operator's wording for messages, while path_ is what file access uses.
Folder::Folder(const QString& typed)
    : typed_(typed),
      path_(common::files::withoutTrailingSeparator(common::files::fromStoredPath(typed.trimmed()))) {}

common::files::Lookup Folder::check() const {
    return common::files::lookupPath(path_);
}

QString Folder::fileName(const RecordLayout& layout, int k) {
    return QLatin1String(layout.stem) + QString::number(k) + QStringLiteral(".DAT");
}

common::files::Lookup Folder::lookup(const RecordLayout& layout, int k) const {
    return common::files::lookup(path_, fileName(layout, k));
}

Record Folder::read(const RecordLayout& layout, int k, int n) const {
    const auto found = common::files::resolve(path_, fileName(layout, k));
    // Record pads the empty text, so the result looks like a blank record; a caller that must tell
    // the two apart uses lookup or recordCount first.
    if (!found)
        return Record(layout, QString());
    return Record(layout, common::files::RecordFile(*found, layout.length).read(n));
}

int Folder::recordCount(const RecordLayout& layout, int k) const {
    const auto found = common::files::resolve(path_, fileName(layout, k));
    return found ? common::files::RecordFile(*found, layout.length).recordCount() : 0;
}

// Blanks alone do not mark a slot empty, nor does a single dot. A record read past the end of a
// file is all blanks and would pass as filled, which is why walkDataSets bounds its loop by the
// record count.
bool slotEmpty(const QString& manufacturer) {
    qsizetype start = 0;
    while (start < manufacturer.size() && manufacturer.at(start) == QLatin1Char(' '))
        ++start;
    const QStringView rest = QStringView(manufacturer).mid(start);
    return rest.startsWith(u"..") || rest.startsWith(u"^^");
}

double numericValue(const QString& text) {
    QString packed = text;
    // Blanks inside the text go too, so "1 000" is passed on as "1000".
    packed.remove(QLatin1Char(' '));
    return common::text::ReadStoredNumber(packed).value;
}

} // namespace stenrow::legacy
