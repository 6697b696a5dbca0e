#pragma once
// DYMO label printers: a label template filled field by field and printed. The templates are
// this system's own label files, kept in the Labels folder beside each ".LWL" template name
// ("Calibration Label.LWL" → "Calibration Label.label"): a first line "SIZE width height"
// (printer dots), then one line a field, "NAME x y points", the field's text drawn at (x, y),
// and one line a fixed text, "TEXT x y points words...".

#include "certificate-print/labels/LabelTexts.h"
#include "certificate-print/labels/PainterLabelKit.h"
#include "common/services/DialogService.h"

#include <functional>
#include <memory>
#include <QString>
#include <set>

namespace tolmere {

class DymoKit {
public:
    virtual ~DymoKit() = default;
    virtual void Hide() {}
    // Loads the template; false with `error` when it cannot.
    virtual bool Open(const QString& templatePath, QString* error) = 0;
    // Fills the template's named text object (a name the template does not have is left out).
    virtual void SetField(const QString& name, const QString& text) = 0;
    // Prints copies of the filled label; false with `error`.
    virtual bool Print(int copies, bool showDialog, QString* error) = 0;
};

// The template of a certificate: "Electrical Test Label" (certificate number starting "ET"),
// "Electrical Safety Label" (type D), "Accredited Calibration Label" (type B), else
// "Calibration Label".
QString DymoTemplateName(const QString& certNo, const QString& certType);
// The Labels folder beside the programs folder `dataPath`, the name and ".LWL".
QString DymoTemplatePath(const QString& dataPath, const QString& name);
// This system's own template beside a ".LWL" name.
QString OwnLabelTemplatePath(const QString& lwlPath);

// The DYMO printer's objects for the program's life: made on the first DYMO label.
class DymoPrinter {
public:
    using Factory = std::function<std::unique_ptr<DymoKit>()>;
    DymoPrinter(Factory factory, common::DialogService& dialogs, QString dataPath)
        : factory_(std::move(factory)), dialogs_(dialogs), dataPath_(std::move(dataPath)) {}

    // Makes the kit when it does not exist yet; false after its box.
    bool CreateDymoObjects();
    // Prints one label; every failure is told in a box. False when no label came out.
    bool PrintDymoLabel(const LabelValues& label, const std::function<void(int)>& progress);

private:
    Factory factory_;
    common::DialogService& dialogs_;
    QString dataPath_;
    std::unique_ptr<DymoKit> kit_;
    std::set<QString> missingTold_; // own templates found missing, told once each
};

// The DYMO calls on this system: the own template drawn with QPainter, handed to the spooler.
class PainterDymoKit : public DymoKit {
public:
    // The largest label a template may ask for, each side in dots: the longest DYMO label
    // (6 inches) at the finest resolution (600 dots an inch).
    static constexpr int kMaxLabelDots = 3600;

    explicit PainterDymoKit(LabelSpooler spooler) : spooler_(std::move(spooler)) {}
    bool Open(const QString& templatePath, QString* error) override;
    void SetField(const QString& name, const QString& text) override;
    bool Print(int copies, bool showDialog, QString* error) override;
    const QImage& label() const { return label_; }

private:
    struct Field {
        int x = 0;
        int y = 0;
        int points = 8;
    };
    void draw(const Field& at, const QString& text);

    LabelSpooler spooler_;
    QSize size_;
    std::map<QString, Field> fields_;
    QImage label_;
};

} // namespace tolmere
