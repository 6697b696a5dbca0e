/*
 * Draws a label into a picture held in memory and hands the finished picture to a spooler
 * function, here one that runs lp. NewLabel must come first: it makes the picture that the drawing
 * calls paint on and PrintLabel sends. Text and lines are drawn in label units under a scaled
 * painter, while pictures and bar codes are placed in whole dots. The calls share one error code
 * that the next call overwrites, so a caller has to read ErrorCode before going on.
 */
#include "certificate-print/labels/PainterLabelKit.h"

#include "common/services/PrintSystem.h"
#include "common/services/ProcessService.h"
#include "common/settings/LabelPrinterSettings.h"

#include <array>
#include <cmath>
#include <numeric>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <string_view>

namespace tolmere {

namespace {

// The bar and space widths of the Code 128 symbols 0 to 106 (106 is the stop pattern).
constexpr std::array<const char*, 107> kCode128Patterns{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
// The start symbol's place in the table, and also the value it adds to the check sum.
constexpr int kStartB = 104;
// The one pattern of seven widths: it is 13 modules wide and ends on a bar, where the others have
// six widths and 11 modules.
constexpr int kStop = 106;

// Seiko kit error codes this backend reports.
constexpr int kGeneralError = -2;
// These numbers have to match the cases of LabelPrinterErrorText, or the box shows another text.
constexpr int kInvalidFont = -4;
constexpr int kInvalidThickness = -5;
constexpr int kInvalidBarCodeStyle = -6;
constexpr int kInvalidModel = -7;
constexpr int kInvalidPort = -8;
constexpr int kInvalidLabelType = -9;
constexpr int kInvalidBitmap = -11;

// 203 / 144, about 1.41 dots to a label unit.
constexpr double kDotsPerUnit = double(PainterLabelKit::Dpi) / PainterLabelKit::UnitsPerInch;

// What to do about a label the queue did not take.
QString labelNextStep(common::QueueState::Kind kind) {
    return kind == common::QueueState::Kind::Unreachable
               ? QStringLiteral("Start the print system, then print the label again.")
               : QStringLiteral("Make the queue ready, or choose another in Configure Label Printer, "
                                "then print the label again.");
}

// What lp said, without the name it was started by ("/usr/bin/lp: ") and its "Error - ".
QString lpSaid(const QByteArray& standardError) {
    // Multiline makes ^ match at each line start, so every line of a longer message loses its
    // lead: "lp: Error - no such queue" becomes "no such queue".
    static const QRegularExpression lead(QStringLiteral("^\\S*lp:\\s*(Error\\s*-\\s*)?"),
                                         QRegularExpression::MultilineOption);
    return QString::fromLocal8Bit(standardError).remove(lead).trimmed();
}

} // namespace

// Turns the text into symbol values, adds the check symbol and the stop, then spells out each
// symbol's widths. "A" gives 104, 33, 34, 106, which is 25 widths covering 46 modules. Empty text
// still gives a start, a check and a stop.
std::vector<int> Code128Modules(const QString& text) {
    std::vector<int> symbols{kStartB};
    for (const QChar c : text) {
        // Set B starts at the space, so a symbol value is the character code less 32. The
        // replacement also keeps the table index within range.
        const int code = c.unicode() >= 32 && c.unicode() < 128 ? c.unicode() : '?';
        symbols.push_back(code - 32);
    }
    // The start value counts once and each character is weighted by its position from 1. For "A":
    // 104 + 1 * 33 = 137, and 137 % 103 = 34.
    int check = kStartB;
    for (size_t i = 1; i < symbols.size(); ++i)
        check += static_cast<int>(i) * symbols[i];
    symbols.push_back(check % 103);
    symbols.push_back(kStop);
    std::vector<int> modules;
    for (const int symbol : symbols)
        // The widths of the symbol's bars and spaces, in modules, one character each ("212222").
        for (const char* w = kCode128Patterns[static_cast<size_t>(symbol)]; *w; ++w)
            modules.push_back(static_cast<int>(std::string_view("0123456789").find(*w)));
    return modules;
}

// The queue name is copied into the returned function, but the process service is held by
// reference. Each call runs the whole sequence: ask for the queue's state, write a temporary PNG,
// run lp and turn a failure into text.
LabelSpooler CupsSpooler(const QString& queue, common::ProcessService& processes) {
    return [queue, &processes](const QImage& label, QString* error) {
        if (const common::QueueState state = common::queueStateFor(common::printSystem(), queue);
            !state.ready()) {
            *error = common::queueProblemText(state, queue) + QLatin1Char(' ') + labelNextStep(state.kind);
            return false;
        }
        // The file is removed when this object goes out of scope, so it has to stay alive until lp
        // has returned. The X's stand before the suffix so that the name still ends in .png.
        QTemporaryFile file(QStringLiteral("calibration-label-XXXXXX.png"));
        if (!file.open() || !label.save(&file, "PNG")) {
            *error = QStringLiteral("The label could not be written for the printer: ") + file.errorString();
            return false;
        }
        // Closing flushes the picture to disk before lp opens it by name; fileName() stays valid
        // afterwards.
        file.close();
        QStringList arguments;
        if (!queue.isEmpty())
            arguments << QStringLiteral("-d") << queue;
        // Tells the print system how many pixels make an inch, so that one pixel falls on one
        // printer dot and the label keeps its size.
        arguments << QStringLiteral("-o") << QStringLiteral("ppi=%1").arg(PainterLabelKit::Dpi)
                  << file.fileName();
        const common::ProgramOutput lp = processes.runForOutput(QStringLiteral("lp"), arguments, 30000);
        if (!lp.started) {
            *error = common::launchFailureText(common::Launch::Program, QStringLiteral("lp"));
            return false;
        }
        if (!lp.succeeded()) {
            // When nothing is left of lp's own words, the process service's error text takes their
            // place.
            const QString said = lpSaid(lp.standardError);
            *error = QStringLiteral("The print queue \"%1\" did not take the label: %2 %3")
                         .arg(queue.isEmpty() ? QStringLiteral("(default)") : queue,
                              common::asSentence(said.isEmpty() ? lp.errorText : said),
                              labelNextStep(common::QueueState::Kind::NotAccepting));
            return false;
        }
        return true;
    };
}

// Rounds to the nearest dot: 100 units are 140.97 dots and become 141.
int PainterLabelKit::Dots(int units) {
    return static_cast<int>(std::lround(units * kDotsPerUnit));
}

// Guards the calls that need a picture. It sets the error itself, so callers just return; on
// success it leaves the error alone.
bool PainterLabelKit::started() {
    if (label_.isNull()) {
        error_ = kGeneralError;
        return false;
    }
    return true;
}

// Checks the two values without storing them, since the spooler decides where the label goes. The
// model is tested first, so a bad model hides an empty port.
void PainterLabelKit::SetPrinter(int model, const QString& port) {
    error_ = 0;
    if (model == common::settings::DymoLabelPrinter || model < 1 ||
        !common::settings::IsSeikoCode(static_cast<std::int16_t>(model)))
        error_ = kInvalidModel;
    else if (port.trimmed().isEmpty())
        error_ = kInvalidPort;
}

void PainterLabelKit::SetLabelType(int type, int rotation) {
    error_ = type == 5 && (rotation == 0 || rotation == 1) ? 0 : kInvalidLabelType;
}

// Replaces any earlier picture and clears both errors. Fonts and the bar height carry over from
// one label to the next.
void PainterLabelKit::NewLabel() {
    label_ = QImage(Dots(Width), Dots(Height), QImage::Format_RGB32);
    // 203 dots an inch is 7992 dots a metre; the PNG carries this resolution with it.
    label_.setDotsPerMeterX(static_cast<int>(std::lround(Dpi / 0.0254)));
    label_.setDotsPerMeterY(static_cast<int>(std::lround(Dpi / 0.0254)));
    // A new QImage has undefined pixels, so the white ground has to be painted before anything is
    // drawn.
    label_.fill(Qt::white);
    spoolError_.clear();
    error_ = 0;
}

void PainterLabelKit::DrawBitmap(int x, int y, const QString& bitmapPath) {
    if (!started())
        return;
    const QImage picture(bitmapPath);
    if (picture.isNull()) {
        error_ = kInvalidBitmap;
        return;
    }
    QPainter painter(&label_);
    // The position is converted but the picture is not scaled: one of its pixels becomes one
    // printer dot.
    painter.drawImage(Dots(x), Dots(y), picture);
    error_ = 0;
}

// Handles count up from 1 and are not reused, so a deleted font's handle stays invalid.
int PainterLabelKit::CreateFont(const QString& face, int points, int attributes) {
    QFont font(face);
    // The size is set in pixels because the painter's scale already brings units to dots; a point
    // size would also depend on the picture's resolution. 8 points are 16 units, about 23 dots.
    font.setPixelSize(points * UnitsPerInch / 72);
    font.setBold((attributes & 1) != 0);
    font.setStyleStrategy(QFont::NoAntialias); // a thermal printer has no grey
    const int handle = nextFont_++;
    fonts_.emplace(handle, font);
    error_ = 0;
    return handle;
}

void PainterLabelKit::DrawTextXY(int x, int y, int font, const QString& text) {
    if (!started())
        return;
    const auto it = fonts_.find(font);
    if (it == fonts_.end()) {
        error_ = kInvalidFont;
        return;
    }
    QPainter painter(&label_);
    painter.scale(kDotsPerUnit, kDotsPerUnit);
    painter.setFont(it->second);
    painter.setPen(Qt::black);
    // The rectangle runs from (x, y) to the label's right and bottom edges, so y is the top of the
    // line and longer text is cut off there. Line breaks are drawn as spaces.
    painter.drawText(QRect(x, y, Width - x, Height - y), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     text);
    error_ = 0;
}

void PainterLabelKit::SetBarCodeStyle(int style, int ratio) {
    // The style of this system's labels: Code 128, `ratio` units high.
    if (style != 10 || ratio <= 0) {
        // A refused style leaves the earlier bar height in force.
        error_ = kInvalidBarCodeStyle;
        return;
    }
    barHeight_ = ratio;
    error_ = 0;
}

// Measures the whole symbol first, then walks its widths, painting the bars and stepping over the
// spaces.
void PainterLabelKit::DrawBarCodeXY(int x, int y, const QString& text) {
    if (!started())
        return;
    // Bars of whole dots: two a module, one when that would run off the label.
    const std::vector<int> modules = Code128Modules(text);
    const int count = std::accumulate(modules.begin(), modules.end(), 0);
    const int left = Dots(x);
    // With x = 110 the bars start at dot 155. Twelve characters are 167 modules and end at dot 489
    // with two dots each; thirteen would end at 511, past the edge, and get one.
    const int dotsPerModule = left + 2 * count <= label_.width() ? 2 : 1;
    QPainter painter(&label_);
    int at = left;
    // A symbol starts with a bar and has an even number of widths up to the stop, so plain
    // alternation stays right across symbol borders.
    bool bar = true;
    for (const int width : modules) {
        if (bar)
            painter.fillRect(at, Dots(y), width * dotsPerModule, Dots(barHeight_), Qt::black);
        at += width * dotsPerModule;
        bar = !bar;
    }
    error_ = 0;
}

void PainterLabelKit::DrawLine(int x1, int y1, int x2, int y2, int thickness) {
    if (!started())
        return;
    // Qt draws a pen of width 0 one pixel wide whatever the scale, so it is refused here with the
    // negative widths.
    if (thickness < 1) {
        error_ = kInvalidThickness;
        return;
    }
    QPainter painter(&label_);
    painter.scale(kDotsPerUnit, kDotsPerUnit);
    painter.setPen(QPen(Qt::black, thickness, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(x1, y1, x2, y2);
    error_ = 0;
}

// Sends the same picture once for each copy and stops at the first failure; copies already handed
// over stay with the spooler. A count of 0 or less sends nothing and succeeds.
void PainterLabelKit::PrintLabel(int copies) {
    if (!started())
        return;
    spoolError_.clear();
    for (int i = 0; i < copies; ++i)
        if (!spooler_(label_, &spoolError_)) {
            error_ = kGeneralError;
            return;
        }
    error_ = 0;
}

void PainterLabelKit::DeleteFont(int font) {
    error_ = fonts_.erase(font) == 1 ? 0 : kInvalidFont;
}

} // namespace tolmere
