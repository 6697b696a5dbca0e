/*
 * Stands in for the two label printer kits, so a test can run label code without a printer and
 * compare the calls, in order, with the text it expects. Each drawing or printing call adds one
 * line to calls, while ErrorCode leaves no line. On the Seiko side SetPrinter and PrintLabel store
 * the scripted codes in error_, from which ErrorCode answers, so a test must set those codes
 * before the label is printed. On the Dymo side Open and Print succeed and leave the error text
 * untouched.
 */
#pragma once
// Label printer kits that record their calls, one line of text a call.

#include "certificate-print/labels/DymoLabel.h"
#include "certificate-print/labels/SeikoLabel.h"

#include <QFileInfo>
#include <QStringList>

namespace certtest {

// Records every call of a label as a line of text; ErrorCode answers from a script.
class RecordingSeikoKit : public tolmere::SeikoKit {
public:
    QStringList calls;
    int failSetPrinter = 0; // the error code SetPrinter leaves
    int failPrint = 0;      // the error code PrintLabel leaves

    void SetPrinter(int model, const QString& port) override {
        calls << QStringLiteral("SetPrinter %1 %2").arg(model).arg(port);
        // Stays until PrintLabel overwrites it, so ErrorCode still tells of a failed SetPrinter
        // after the drawing calls.
        error_ = failSetPrinter;
    }
    int ErrorCode() const override { return error_; }
    void SetLabelType(int type, int rotation) override {
        calls << QStringLiteral("SetLabelType %1 %2").arg(type).arg(rotation);
    }
    void NewLabel() override { calls << QStringLiteral("NewLabel"); }
    void DrawBitmap(int x, int y, const QString& path) override {
        // Only the file name is kept, so the expected line does not depend on the folder.
        calls << QStringLiteral("DrawBitmap %1 %2 %3").arg(x).arg(y).arg(QFileInfo(path).fileName());
    }
    int CreateFont(const QString& face, int points, int attributes) override {
        calls << QStringLiteral("CreateFont %1 %2 %3").arg(face).arg(points).arg(attributes);
        // The size serves as the font's handle: fonts of one size share a number, whatever their
        // face.
        return points; // F8 is 8, F7 is 7
    }
    void DrawTextXY(int x, int y, int font, const QString& text) override {
        calls << QStringLiteral("Text %1 %2 F%3 %4").arg(x).arg(y).arg(font).arg(text);
    }
    void SetBarCodeStyle(int style, int ratio) override {
        calls << QStringLiteral("BarCodeStyle %1 %2").arg(style).arg(ratio);
    }
    void DrawBarCodeXY(int x, int y, const QString& text) override {
        calls << QStringLiteral("BarCode %1 %2 %3").arg(x).arg(y).arg(text);
    }
    void DrawLine(int x1, int y1, int x2, int y2, int thickness) override {
        calls << QStringLiteral("Line %1 %2 %3 %4 %5").arg(x1).arg(y1).arg(x2).arg(y2).arg(thickness);
    }
    void PrintLabel(int copies) override {
        calls << QStringLiteral("Print %1").arg(copies);
        // With failPrint at 0 this also clears a code left by SetPrinter.
        error_ = failPrint;
    }
    void DeleteFont(int font) override { calls << QStringLiteral("DeleteFont %1").arg(font); }

private:
    int error_ = 0;
};

class RecordingDymoKit : public tolmere::DymoKit {
public:
    QStringList calls;
    void Hide() override { calls << QStringLiteral("Hide"); }
    bool Open(const QString& path, QString*) override {
        calls << QStringLiteral("Open ") + QFileInfo(path).fileName();
        return true;
    }
    void SetField(const QString& name, const QString& text) override {
        // Recorded without a method name, as "name=text".
        calls << name + QLatin1Char('=') + text;
    }
    bool Print(int copies, bool dialog, QString*) override {
        // The dialog flag comes out as 1 or 0.
        calls << QStringLiteral("Print %1 %2").arg(copies).arg(dialog);
        return true;
    }
};

} // namespace certtest
