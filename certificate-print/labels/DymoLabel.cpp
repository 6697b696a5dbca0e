/*
 * Picks a label template by certificate number and type, then has a `DymoKit` open it, fill its
 * fields and print it. `PrintDymoLabel` runs these steps in order and gathers the failures of
 * opening and printing into one box. In `PainterDymoKit` the three steps share one image: `Open`
 * parses the text template and paints a fresh image with the fixed texts, `SetField` draws on it,
 * and `Print` passes it to the spooler. `Open` must therefore succeed before the other two have
 * anything to work on.
 */
#include "certificate-print/labels/DymoLabel.h"

#include "common/files/FileLayer.h"
#include "common/text/NumberReading.h"
#include "common/text/StoredText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTextStream>

namespace tolmere {

QString DymoTemplateName(const QString& certNo, const QString& certType) {
    // The number's prefix is tested before the type, so a certificate "ET104" of type "B" gets the
    // electrical test template. The comparisons are case-sensitive.
    if (certNo.startsWith(QLatin1String("ET")))
        return QStringLiteral("Electrical Test Label");
    if (certType == QLatin1String("D"))
        return QStringLiteral("Electrical Safety Label");
    if (certType == QLatin1String("B"))
        return QStringLiteral("Accredited Calibration Label");
    return QStringLiteral("Calibration Label");
}

QString DymoTemplatePath(const QString& dataPath, const QString& name) {
    // `path()` drops the last component, so a trailing separator has to go first:
    // "/srv/lab/programs/" would otherwise yield "/srv/lab/programs" instead of "/srv/lab", and
    // Labels would be sought inside the programs folder.
    const QString root = QFileInfo(common::files::withoutTrailingSeparator(dataPath)).path();
    return root + QStringLiteral("/Labels/") + name + QStringLiteral(".LWL");
}

QString OwnLabelTemplatePath(const QString& lwlPath) {
    // Cuts the last four characters without looking at them, so the argument must end in an
    // extension of that length, as `DymoTemplatePath` gives it.
    return lwlPath.left(lwlPath.size() - 4) + QStringLiteral(".label");
}

bool DymoPrinter::CreateDymoObjects() {
    // A kit once made is kept. When the factory gives none, `kit_` stays null, so the next label
    // tries again and shows the box again.
    if (!kit_)
        kit_ = factory_ ? factory_() : nullptr;
    if (!kit_) {
        dialogs_.show(QString(), QStringLiteral("Unable to create OLE objects for DYMO label printer."));
        return false;
    }
    kit_->Hide();
    return true;
}

bool DymoPrinter::PrintDymoLabel(const LabelValues& label, const std::function<void(int)>& progress) {
    progress(0);
    const QString name = DymoTemplateName(label.certNo, label.certType);
    progress(20);
    const bool created = CreateDymoObjects();
    progress(40);
    bool printed = false;
    const QString wanted = OwnLabelTemplatePath(DymoTemplatePath(dataPath_, name));
    // An unresolved path becomes an empty string, which leads to the missing-template branch
    // below.
    const QString own = common::files::resolvePath(wanted).value_or(QString());
    QString error;
    if (!created) {
        // told by CreateDymoObjects
    } else if (own.isEmpty()) {
        // `insert` reports true only for a name not yet in the set, so a print job of many labels
        // shows one box for each missing template; the later labels still return false.
        if (missingTold_.insert(name).second)
            dialogs_.show(
                QStringLiteral("Label Template Not Found"),
                QStringLiteral("Label template '") + name +
                    QStringLiteral("' could not be loaded.\nPlease make sure the template is copied "
                                   "to the defaul DYMO label folder.\n") +
                    QStringLiteral("Copy the label template \"%1\" into the folder %2.")
                        .arg(QFileInfo(wanted).fileName(),
                             QDir::toNativeSeparators(QFileInfo(wanted).path())) +
                    QStringLiteral("\n\nLabel will not be printed."),
                common::MsgIcon::Exclamation);
    } else if (kit_->Open(own, &error)) {
        // The operator and the calibration date each go out under two field names, so a template
        // may use either; `SetField` ignores the names a template lacks.
        const std::pair<const char*, const QString&> fields[] = {
            {"SERNOTEXT", label.serial},       {"CERTNOTEXT", label.certNo}, {"CALDATETEXT", label.calDate},
            {"CALDUETEXT", label.dueDate},     {"IDTEXT", label.systemId},   {"NAMETEXT", label.calBy},
            {"ACCREDNOTEXT", label.labNumber}, {"TESTBYTEXT", label.calBy},  {"DATETEXT", label.calDate},
        };
        for (const auto& [field, text] : fields)
            kit_->SetField(QLatin1String(field), text);
        progress(60);
        printed = kit_->Print(1, true, &error);
        progress(80);
        progress(100);
    }
    // Only `Open` and `Print` fill `error`; the two earlier failures have shown their own box and
    // leave it empty.
    if (!error.isEmpty())
        dialogs_.show(QStringLiteral("Error Printing Label (DYMO)"),
                      kLabelProblem + QStringLiteral("\n\n") + error, common::MsgIcon::Exclamation);
    progress(0);
    return printed;
}

// The whole template is parsed before anything is painted, because the SIZE line that fixes the
// image may stand below the texts. One unreadable line refuses the template. When a field name or
// SIZE is repeated, the last one counts.
bool PainterDymoKit::Open(const QString& templatePath, QString* error) {
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("The label template %1 could not be read: %2")
                     .arg(templatePath, file.errorString());
        return false;
    }
    fields_.clear();
    size_ = QSize();
    std::vector<std::pair<Field, QString>> texts;
    // Written in a text editor: UTF-8 or Windows-1252, as the editor saved it.
    QString all = common::text::readText(file.readAll());
    QTextStream in(&all, QIODevice::ReadOnly);
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool fixedText = parts[0] == QLatin1String("TEXT");
        // A fixed text's own words follow its position and size.
        const qsizetype numberCount = fixedText ? std::min<qsizetype>(parts.size() - 1, 3) : parts.size() - 1;
        bool ok = true;
        std::vector<int> numbers;
        for (qsizetype i = 1; i <= numberCount && ok; ++i) {
            const std::optional<int> number =
                common::text::ReadStoredNumber(parts[i], common::text::AfterNumber::Nothing)
                    .wholeNumber<int>();
            ok = number.has_value();
            numbers.push_back(number.value_or(0));
        }
        // A fixed text needs at least one word after its numbers. Several spaces between words
        // come out as one, since the split dropped the empty parts.
        if (ok && fixedText && numbers.size() == 3 && numbers[2] > 0 && parts.size() > 4)
            texts.emplace_back(Field{numbers[0], numbers[1], numbers[2]},
                               parts.mid(4).join(QLatin1Char(' ')));
        else if (ok && parts[0] == QLatin1String("SIZE") && numbers.size() == 2 && numbers[0] > 0 &&
                 numbers[1] > 0)
            size_ = QSize(numbers[0], numbers[1]);
        else if (ok && !fixedText && parts[0] != QLatin1String("SIZE") && numbers.size() == 3 &&
                 numbers[2] > 0)
            fields_[parts[0].toUpper()] = Field{numbers[0], numbers[1], numbers[2]};
        else
            ok = false;
        if (!ok) {
            *error = QStringLiteral("Line %1 of the label template %2 cannot be read: \"%3\"")
                         .arg(lineNo)
                         .arg(templatePath, line);
            return false;
        }
    }
    if (size_.isEmpty()) {
        *error = QStringLiteral("The label template %1 gives no SIZE.").arg(templatePath);
        return false;
    }
    // Checked before the image is allocated: at 4 bytes a pixel, the largest label of 3600 x 3600
    // dots already takes about 52 MB.
    if (size_.width() > kMaxLabelDots || size_.height() > kMaxLabelDots) {
        *error = QStringLiteral("The label template %1 asks for a label of %2 x %3 dots; no label is larger "
                                "than %4 x %4 dots. Correct its SIZE line.")
                     .arg(templatePath)
                     .arg(size_.width())
                     .arg(size_.height())
                     .arg(kMaxLabelDots);
        size_ = QSize();
        return false;
    }
    label_ = QImage(size_, QImage::Format_RGB32);
    // A new `QImage` holds uninitialised pixels, so it must be filled before drawing.
    label_.fill(Qt::white);
    for (const auto& [at, text] : texts)
        draw(at, text);
    return true;
}

// Names match in any case, as `Open` stores them in capitals. The text is painted at once and
// nothing is erased, so filling a field twice leaves both texts on top of each other.
void PainterDymoKit::SetField(const QString& name, const QString& text) {
    const auto it = fields_.find(name.toUpper());
    if (it != fields_.end() && !label_.isNull())
        draw(it->second, text);
}

void PainterDymoKit::draw(const Field& at, const QString& text) {
    QFont font(QStringLiteral("Arial"));
    // A point is 1/72 inch: the size goes from points to the label kit's units and then to dots,
    // because `setPixelSize` counts pixels of the image.
    font.setPixelSize(PainterLabelKit::Dots(at.points * PainterLabelKit::UnitsPerInch / 72));
    font.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&label_);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The text may run to the label's right and bottom edges and is clipped there.
    // `TextSingleLine` turns the CR LF at the end of `kNoDueDate` into spaces.
    painter.drawText(QRect(at.x, at.y, size_.width() - at.x, size_.height() - at.y),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

bool PainterDymoKit::Print(int copies, bool /*showDialog*/, QString* error) {
    if (label_.isNull()) {
        *error = QStringLiteral("No label template is open.");
        return false;
    }
    // Each copy is a separate call of the spooler. A failure stops the loop, but the copies before
    // it have already been handed over.
    for (int i = 0; i < copies; ++i)
        if (!spooler_(label_, error))
            return false;
    return true;
}

} // namespace tolmere
