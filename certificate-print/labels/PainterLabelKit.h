#pragma once
// The label printers' calls on this system: the label is drawn with QPainter at the printer's
// resolution and the finished picture is handed to a spooler (a CUPS queue by default).

#include "certificate-print/labels/SeikoLabel.h"

#include <functional>
#include <map>
#include <QFont>
#include <QImage>
#include <vector>

namespace common {
class ProcessService;
}

namespace tolmere {

// The bar widths (bar, space, bar, ...) in modules of `text` as a Code 128 (set B) symbol:
// start, characters, check character, stop. Characters outside set B become "?".
std::vector<int> Code128Modules(const QString& text);

// Hands a finished label to the printer; false with `error` when it cannot.
using LabelSpooler = std::function<bool(const QImage& label, QString* error)>;
// The CUPS queue (the system's default queue when `queue` is empty), through lp started by
// `processes` (which outlives the spooler). The print system is asked first whether the queue
// prints now: a queue that is missing, refusing or paused, or a print system that cannot be
// reached, is told before any label is handed over. Each error says what to do next.
LabelSpooler CupsSpooler(const QString& queue, common::ProcessService& processes);

class PainterLabelKit : public SeikoKit {
public:
    // The label is drawn in label units of 1/144 inch (a font of n points is 2n units high)
    // onto a picture at the printer's 203 dots an inch; pictures and bar codes are placed in
    // whole dots.
    static constexpr int Dpi = 203;
    static constexpr int UnitsPerInch = 144;
    static constexpr int Width = 360; // label units
    static constexpr int Height = 190;
    static int Dots(int units);

    explicit PainterLabelKit(LabelSpooler spooler) : spooler_(std::move(spooler)) {}

    void SetPrinter(int model, const QString& port) override;
    int ErrorCode() const override { return error_; }
    void SetLabelType(int type, int rotation) override;
    void NewLabel() override;
    void DrawBitmap(int x, int y, const QString& bitmapPath) override;
    int CreateFont(const QString& face, int points, int attributes) override;
    void DrawTextXY(int x, int y, int font, const QString& text) override;
    void SetBarCodeStyle(int style, int ratio) override;
    void DrawBarCodeXY(int x, int y, const QString& text) override;
    void DrawLine(int x1, int y1, int x2, int y2, int thickness) override;
    void PrintLabel(int copies) override;
    void DeleteFont(int font) override;

    // The label as drawn so far (kept after printing).
    const QImage& label() const { return label_; }
    // What the spooler said when the last label could not be printed.
    QString ErrorDetail() const override { return error_ == 0 ? QString() : spoolError_; }

private:
    bool started();

    LabelSpooler spooler_;
    QImage label_;
    std::map<int, QFont> fonts_;
    int nextFont_ = 1;
    int error_ = 0;
    int barHeight_ = 40;
    QString spoolError_;
};

} // namespace tolmere
