/*
 * Draws a certificate's cover sheet from top to bottom and ends its page. loadCoverData() first
 * collects what the loaded certificate does not carry itself, and printCoverSheet() then builds a
 * painter whose run() calls one method per block of the page. The blocks share the canvas's font,
 * weight, colour and line width, and some rely on what an earlier block left set, so their order
 * matters beyond the place on the page. Positions are fixed in millimetres: a Null field leaves
 * its place blank, and the lines below do not move up. The options choose between the layouts of
 * two programs.
 */
#include "certificate-print/pages/CoverSheet.h"

#include "certificate-print/certificate/LogoPositions.h"
#include "certificate-print/certificate/PageHeader.h"
#include "certificate-print/certificate/SignaturePainter.h"
#include "certificate-print/pages/ValueTexts.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/EngValue.h"

#include <algorithm>

namespace tolmere {

using common::repositories::Text;

namespace {

// The right end (mm) of the cover's rules: the frame no customer name crosses.
constexpr double kCoverFrameRight = 191;

// The laboratory's date texts are read day first, as they are stored, and printed in the
// locale's short form; a text that is no date prints as it stands.
QString shortDate(const QString& stored) {
    const QDate date = common::text::ReadStoredDate(stored);
    return date.isValid() ? common::text::ShortDate(date) : stored;
}

// Lives for one page. It keeps references to the canvas, the input and the options, so these must
// outlive run(); row_ and unit_ are short names for records reached through in_.
class CoverPainter {
public:
    CoverPainter(common::canvas::PageCanvas& canvas, const CoverSheetInput& in, const PageOptions& options)
        : c_(canvas), in_(in), row_(in.certificate.calibration), unit_(in.data.instrument),
          options_(options) {}

    void run();

private:
    // The English text comes from the caption itself; for another language the caption rule in in_
    // picks the text.
    QString caption(const CertCaption& caption) const {
        return in_.english ? caption.english : in_.captions(caption);
    }
    // A footer caption: the translation whenever it is not Null, an empty one included (or,
    // by the options, only when it is not empty).
    QString footerCaption(const CertCaption& caption) const {
        if (in_.english)
            return caption.english;
        if (options_.cover.emptyFooterCaptionFallsBack)
            return in_.captions(caption);
        return in_.captions.translation(caption).value_or(caption.english);
    }
    // Callers trim the stored text first; the option decides which of the two long forms is
    // printed.
    QString coverLongDate(const QString& stored) const {
        return options_.systemLongDates ? systemLongDate(stored) : longDate(stored);
    }
    // A caller may leave the progress pointer null, and then nothing is reported.
    void progress(int percent) {
        if (in_.progress)
            in_.progress->setProgress(percent);
    }
    // Draws from X 9 to the right end of the frame. The text colour is put back, so a caller can
    // go on writing in its own colour; the line width is not, so later code that draws lines has
    // to set its own, as signatories() does before its boxes.
    void rule(double y, int width) {
        c_.setLineWidth(width);
        const QColor colour = c_.style().colour;
        c_.setColour(common::canvas::kLabelBlue);
        c_.line({9, y}, {kCoverFrameRight, y});
        c_.setColour(colour);
    }
    // Leaves the canvas black and not bold, whatever it was before. The text position stays at the
    // end of the caption, which is where continuing() or a plain text() call then puts the value.
    void label(QPointF at, const QString& text, bool bold) {
        c_.setColour(common::canvas::kLabelBlue);
        c_.setBold(bold);
        c_.text(at, text);
        c_.setColour(Qt::black);
        c_.setBold(false);
    }
    // Writes at a fixed place, unlike continuing(), which goes on from the text drawn last; a Null
    // field draws nothing in either.
    void value(QPointF at, const Text& field) {
        if (field)
            fitText(c_, at, *field);
    }
    void continuing(const Text& field) {
        if (field)
            fitText(c_, *field);
    }
    // The previous certificate's date, stored in one form on every bench, in the locale's form.
    Text previousCalDate() const {
        // The caller has to check in_.data.previous first, since it is dereferenced here. A Null
        // date stays Null, so nothing is printed for it.
        const Text& stored = in_.data.previous->Cal_Date;
        return stored ? Text(shortDate(*stored)) : std::nullopt;
    }
    // A Null Calibration_Required counts as a test, the same as "E". signatories() and
    // signatureLine() both go by this.
    bool typeIsTest() const {
        return !row_.Calibration_Required || *row_.Calibration_Required == QLatin1String("E");
    }
    // A signatory chosen for a PDF certificate: its heading moves up and its picture is painted.
    bool signatoryChosen() const {
        return !options_.cover.signatoriesUnmarked && !in_.ChosenSignatory.isEmpty();
    }

    void laboratory();
    void signatories();
    void customer();
    void instrument();
    void environment();
    void comments();
    void information();
    void traceability();
    void signatureLine();
    void footer();

    common::canvas::PageCanvas& c_;
    const CoverSheetInput& in_;
    const common::repositories::CalibrationRecord& row_;
    const common::repositories::InstrumentRecord& unit_;
    const PageOptions& options_;
};

// The blocks run in page order, and each rule between two blocks is drawn here, not by the blocks
// themselves.
void CoverPainter::run() {
    progress(0);
    if (in_.progress)
        in_.progress->setStatus(QStringLiteral("Printing cover sheet"));
    progress(5);
    printPageHeader(c_,
                    PageHeaderInput{in_.certificate, in_.captions, in_.english, options_.systemLongDates,
                                    options_.blueCoverTopRule},
                    true, in_.certificate.mode);
    laboratory();
    signatories();
    rule(100, 8);
    customer();
    rule(122, 1);
    progress(35);
    c_.setBold(true);
    progress(40);
    instrument();
    rule(151, 1);
    environment();
    progress(90);
    rule(168, 1);
    comments();
    rule(205, 1);
    information();
    signatureLine();
    footer();
    // footer() ends in label blue. rule() restores the colour it finds, so black is set before it
    // to have the logos and the signature start in black.
    c_.setColour(Qt::black);
    rule(277, 5);
    if (in_.certificate.CertAccredited)
        paintLogo(c_, in_.picturesFolder, LogoKind::Accredited);
    paintLogo(c_, in_.picturesFolder, LogoKind::Cover);
    if (signatoryChosen())
        paintSignature(c_, in_.picturesFolder, in_.ChosenSignatory, in_.dialogs);
    // Ends the page, so whatever belongs on the cover, the pictures included, has to be drawn
    // before this.
    c_.newPage();
    progress(100);
    // Empties the progress bar again once it has shown 100.
    progress(0);
    if (options_.clearStatusAtEnd && in_.progress)
        in_.progress->setStatus(QString());
}

// Ends in Arial 10, not bold, which the heading in signatories() uses without setting a font
// itself.
void CoverPainter::laboratory() {
    const auto& cert = in_.certificate;
    c_.setFont(kArial, 10);
    c_.setBold(true);
    progress(15);
    if (cert.CertAccredited)
        value({171, 39}, row_.Lab_Number);
    c_.setBold(false);
    progress(20);
    c_.setFont(kTimes, 12);
    c_.setBold(true);
    const Text* address[] = {&row_.Lab_Add_1, &row_.Lab_Add_2, &row_.Lab_Add_3, &row_.Lab_Add_4,
                             &row_.Lab_Add_5};
    // The lines stand at Y 57, 62, 67, 72 and 77. A Null line keeps its gap, so the others stay
    // where they are.
    for (int k = 0; k < 5; ++k)
        value({50, 57.0 + 5 * k}, *address[k]);
    c_.setFont(kArial, 10);
    c_.setBold(false);
    if (cert.CertAccredited) {
        c_.setColour(Qt::black);
        c_.setLineWidth(1);
        c_.line({161, 60}, {195, 60});
        // The one blank added here stands after the page number; other spacing has to come with
        // the captions. The count in CertPageCount must be known before the cover is drawn.
        c_.text({162, 62}, caption(captions::CoverPage) + QString::number(cert.CertPageNo) +
                               QLatin1Char(' ') + caption(captions::CoverOf) +
                               QString::number(cert.CertPageCount) + caption(captions::Pages));
        c_.line({161, 66}, {195, 66});
    }
}

// A test certificate has no signatories block unless the options ask for it on each type.
void CoverPainter::signatories() {
    const bool unmarked = options_.cover.signatoriesUnmarked;
    if (typeIsTest() && !unmarked)
        return;
    // With a signatory chosen the heading moves from Y 69 up to 50, which leaves room above the
    // names at Y 95 for the signature picture.
    c_.text({162, signatoryChosen() ? 50.0 : 69.0}, caption(captions::ApprovedSignatory));
    c_.setFont(kArial, 8);
    c_.setLineWidth(2);
    const Text* names[] = {&row_.Signatory_1, &row_.Signatory_2, &row_.Signatory_3, &row_.Signatory_4,
                           &row_.Signatory_5};
    // The cross follows Spare_1 of the certificate's row, while ChosenSignatory moves the heading
    // and brings the picture. An empty text here means that no box is crossed.
    const QString chosen = unmarked ? QString() : row_.Spare_1.value_or(QString());
    for (int n = 1; n <= 5; ++n) {
        const Text& name = *names[n - 1];
        if (!name)
            continue;
        // The names run from right to left: the first at X 170, the second at 145, the fifth at
        // 70. A Null name is skipped but keeps its slot, because X comes from n.
        const double x = 170 - 25.0 * (n - 1);
        c_.setColour(Qt::black);
        c_.text({x, 95}, *name);
        // The box lies from 3 to 1 mm left of the name, so 167 to 169 for the first.
        // markSignatory() works out the same corners by itself; a change to one has to be made in
        // both.
        c_.box(QRectF(QPointF(x - 3, 95.5), QPointF(x - 1, 97.5)));
        // The comparison is exact, without trimming, so a name stored with an extra blank is not
        // crossed; two equal names would both be.
        if (!chosen.isEmpty() && chosen == *name)
            markSignatory(c_, n);
    }
}

// Sets the Arial 10 that instrument(), environment() and comments() go on using, as they set no
// font of their own.
void CoverPainter::customer() {
    c_.setFont(kArial, 10);
    label({9, 102}, caption(captions::Customer), true);
    c_.setItalic(false);
    const double x = options_.cover.customerX;
    // The name stays within the frame: smaller, or on a second line that moves the address
    // down; cut short only where it fits no way, and then the engineer is told.
    double below = 0;
    if (const QString name = unit_.Cust_Name.value_or(QString()).trimmed(); !name.isEmpty()) {
        // The width left for the name runs from customerX to the frame: 161 mm at X 30, 151 mm at
        // X 40.
        const FittedLines lines = fitInLines(c_, name, kCoverFrameRight - x, 10, 8, 6);
        for (qsizetype n = 0; n < lines.lines.size(); ++n)
            c_.text({x, 102 + double(n) * lineHeightMm(lines.points)}, lines.lines[n]);
        // The address starts under the name's second line.
        if (lines.lines.size() > 1)
            below = std::max(0.0, 2 * lineHeightMm(lines.points) - 4);
        // A name set in smaller type must not shrink the address lines too.
        c_.setFont(kArial, 10);
        // The message quotes the last 20 characters of what was printed, so the engineer can see
        // where the name ends, and then gives the full name.
        if (lines.cut)
            in_.dialogs.show(QStringLiteral("Customer Name Too Long"),
                             QStringLiteral("The customer name of certificate ") +
                                 row_.Cert_No.value_or(QString()).trimmed() +
                                 QStringLiteral(" is too long for its cover sheet: it is printed cut short, "
                                                "ending \"") +
                                 lines.lines.back().right(20) + QStringLiteral("\".\r\r") + name,
                             common::MsgIcon::Information);
    }
    // An address line left empty leaves no separator behind: no lone comma on the page.
    const auto joined = [](const Text& first, const Text& second, const QString& between) {
        // A part made of blanks counts as empty after trimming, so it brings no separator either.
        const QString a = first ? first->trimmed() : QString();
        const QString b = second ? second->trimmed() : QString();
        return a.isEmpty() ? b : b.isEmpty() ? a : a + between + b;
    };
    const QString line2 = joined(unit_.Cust_Add1, unit_.Cust_Add2, QStringLiteral(", "));
    if (!line2.isEmpty())
        fitText(c_, {x, 106 + below}, line2);
    // This line keeps its own place even when the one above it is empty.
    const QString line3 = joined(unit_.Cust_Add3, unit_.Cust_Add4, QStringLiteral(" "));
    if (!line3.isEmpty())
        fitText(c_, {x, 110 + below}, line3);
    label({9, 117}, caption(captions::DateReceived), false);
    if (row_.Rec_Date)
        c_.text(coverLongDate(row_.Rec_Date->trimmed()));
    progress(30);
}

void CoverPainter::instrument() {
    label({9, 125}, caption(captions::Instrument), true);
    progress(45);
    // Each caption is printed even when its value is Null; the job and reference numbers further
    // down lose their captions with their values.
    const struct {
        const CertCaption& caption;
        const Text& value;
    } lines[] = {
        {captions::SystemId, unit_.Inst_ID},          {captions::Description, unit_.Description},
        {captions::Manufacturer, unit_.Manufacturer}, {captions::ModelNumber, unit_.Model_no},
        {captions::SerialNumber, unit_.Serial_no},    {captions::ProcedureVersion, row_.Version},
    };
    int percent = 50;
    for (size_t k = 0; k < std::size(lines); ++k) {
        // The six rows stand 4 mm apart, from Y 125 to 145, the first level with the block's own
        // label.
        const double y = 125 + 4.0 * static_cast<double>(k);
        progress(percent);
        c_.text({40, y}, caption(lines[k].caption));
        value({80, y}, lines[k].value);
        percent += 5;
    }
    if (row_.Job_no) {
        c_.text({130, 125}, caption(captions::JobNumber));
        continuing(row_.Job_no);
    }
    if (row_.Cust_Ref) {
        c_.text({130, 129}, caption(captions::RefNumber));
        continuing(row_.Cust_Ref);
    }
    // The two layouts differ in where the value goes: straight after its caption, or in a column
    // of its own at X 170. loadCoverData() sets previous when that certificate has a number, so
    // the number has something to print.
    if (in_.data.previous && options_.cover.previousFollowsCaption) {
        c_.text({115, 141}, caption(captions::LastCertificateNumber));
        continuing(in_.data.previous->Cert_No);
        c_.text({115, 145}, caption(captions::LastCalDate));
        continuing(previousCalDate());
    } else if (in_.data.previous) {
        c_.text({130, 141}, caption(captions::LastCertificateNumber));
        value({170, 141}, in_.data.previous->Cert_No);
        c_.text({130, 145}, caption(captions::LastCalDate));
        value({170, 145}, previousCalDate());
    }
    progress(90);
}

// Two pairs side by side, temperature over humidity and voltage over frequency. Each has a fixed
// place, so a missing reading leaves a gap and does not shift the others.
void CoverPainter::environment() {
    label({9, 154}, caption(captions::EnvironmentalConditions), true);
    const bool wide = options_.cover.wideEnvironment;
    const double left = 12, leftValue = wide ? 52 : 42;
    const double right = wide ? 120 : 115, rightValue = wide ? 158 : 145;
    const struct {
        const CertCaption& caption;
        const Text& value;
        const char* unit;
        double x, valueX, y;
    } lines[] = {
        {captions::Temperature, row_.Temp, "\u00B0C", left, leftValue, 159},
        {captions::RelativeHumidity, row_.Humidity, "%", left, leftValue, 163},
        {captions::MainsVoltage, row_.MVolt, "V", right, rightValue, 159},
        {captions::MainsFrequency, row_.MFreq, "Hz", right, rightValue, 163},
    };
    for (const auto& line : lines) {
        // A field without a reading prints nothing, as a Null one: no caption, no lone tolerance.
        if (!line.value || !hasEnvReading(*line.value))
            continue;
        c_.text({line.x, line.y}, caption(line.caption));
        // The unit is decoded as UTF-8, so the degree sign in the table above needs narrow
        // literals to be encoded that way.
        fitText(c_, {line.valueX, line.y}, formatEnvValue(*line.value, QString::fromUtf8(line.unit)));
    }
}

void CoverPainter::comments() {
    label({9, 171}, caption(captions::Comments), true);
    const Text* lines[] = {&row_.Comment_1, &row_.Comment_2, &row_.Comment_3, &row_.Comment_4,
                           &row_.Comment_5};
    // Y runs from 179 to 199, which keeps the fifth line above the rule at 205.
    for (int k = 0; k < 5; ++k) {
        progress(91 + k);
        value({12, 179.0 + 5 * k}, *lines[k]);
    }
}

// Accredited certificates get six fixed lines of text here; the others get the table of standards,
// for which the font and the blue set here are still in force.
void CoverPainter::information() {
    c_.setFont(kArial, 10);
    c_.setBold(true);
    c_.setColour(common::canvas::kLabelBlue);
    if (in_.certificate.CertAccredited) {
        c_.text({9, 207}, caption(captions::CalibrationInformation));
        c_.setColour(Qt::black);
        c_.setFont(kTimes, 11);
        c_.setBold(false);
        // The step from 222 to 232 is twice the usual 5 mm and splits the text into two groups of
        // three lines.
        const double ys[] = {212, 217, 222, 232, 237, 242};
        for (int k = 0; k < 6; ++k)
            fitText(c_, {12, ys[k]}, caption(captions::CalInfo[k]));
        return;
    }
    c_.text({9, 207}, caption(captions::TraceabilityInformation));
    traceability();
}

// Starts in the Arial 10 and label blue of information(): the column headings are printed in that
// blue, and black is set for the rows after them.
void CoverPainter::traceability() {
    c_.setBold(false);
    c_.setItalic(true);
    c_.text({12, 212}, caption(captions::InstrumentDescriptionColumn));
    c_.text({84, 212}, caption(captions::SerialNumberColumn));
    c_.text({114, 212}, caption(captions::CertificateNumberColumn));
    c_.text({154, 212}, caption(captions::CalDateColumn));
    c_.text({174, 212}, caption(captions::CalPeriodColumn));
    c_.setItalic(false);
    c_.setColour(Qt::black);
    const struct {
        const Text &desc, &serial, &certNo, &date, &period;
    } rows[] = {
        {row_.Inst_Desc_1, row_.Serial_1, row_.Cert_No_1, row_.Cal_Date_1, row_.Cal_Period_1},
        {row_.Inst_Desc_2, row_.Serial_2, row_.Cert_No_2, row_.Cal_Date_2, row_.Cal_Period_2},
        {row_.Inst_Desc_3, row_.Serial_3, row_.Cert_No_3, row_.Cal_Date_3, row_.Cal_Period_3},
        {row_.Inst_Desc_4, row_.Serial_4, row_.Cert_No_4, row_.Cal_Date_4, row_.Cal_Period_4},
        {row_.Inst_Desc_5, row_.Serial_5, row_.Cert_No_5, row_.Cal_Date_5, row_.Cal_Period_5},
        {row_.Inst_Desc_6, row_.Serial_6, row_.Cert_No_6, row_.Cal_Date_6, row_.Cal_Period_6},
        {row_.Inst_Desc_7, row_.Serial_7, row_.Cert_No_7, row_.Cal_Date_7, row_.Cal_Period_7},
        {row_.Inst_Desc_8, row_.Serial_8, row_.Cert_No_8, row_.Cal_Date_8, row_.Cal_Period_8},
        {row_.Inst_Desc_9, row_.Serial_9, row_.Cert_No_9, row_.Cal_Date_9, row_.Cal_Period_9},
        {row_.Inst_Desc_10, row_.Serial_10, row_.Cert_No_10, row_.Cal_Date_10, row_.Cal_Period_10},
    };
    for (size_t n = 0; n < std::size(rows); ++n) {
        const auto& r = rows[n];
        // The description decides whether a row is printed; without it the other four cells are
        // left out as well. Y comes from the row's number, 216 to 252, so the rows after it stay
        // in place.
        if (!r.desc)
            continue;
        const double y = 216 + 4.0 * static_cast<double>(n);
        value({12, y}, r.desc);
        value({84, y}, r.serial);
        value({114, y}, r.certNo);
        if (r.date && !r.date->isEmpty())
            c_.text({154, y}, shortDate(*r.date));
        value({180, y}, r.period);
    }
}

void CoverPainter::signatureLine() {
    // The line has to clear the block above and the footer's rule below: the table's last row is
    // at 252 and that rule at 264, while the accredited rule is already at 260.
    const double s = in_.certificate.CertAccredited ? 255 : 259;
    // The two test wordings are English literals and stay so in any language; the calibration
    // wordings go through caption().
    const bool tested = typeIsTest() && !options_.cover.calibratedByForEveryType;
    c_.setFont(kArial, 10);
    label({9, s}, tested ? QStringLiteral("Tested By : ") : caption(captions::CalibratedBy), true);
    continuing(row_.Cal_By);
    label({115, s}, tested ? QStringLiteral("Date of Test : ") : caption(captions::DateOfCalibration), true);
    progress(96);
    if (row_.Cal_Date)
        c_.text(coverLongDate(row_.Cal_Date->trimmed()));
}

// Both kinds of footer start from the Arial that signatureLine() leaves behind.
void CoverPainter::footer() {
    const bool accredited = in_.certificate.CertAccredited;
    if (accredited) {
        if (!options_.cover.accreditedFooterInArial)
            c_.setFont(kTimes, 10);
        rule(260, 2);
    }
    progress(97);
    c_.setBold(false);
    // Keeps the family now in force and changes the size, so the accredited footer stays in Arial
    // when the options ask for that.
    c_.setFont(c_.style().family, 8.5);
    c_.setColour(common::canvas::kLabelBlue);
    if (accredited) {
        if (!options_.cover.accreditedFooterInArial)
            c_.setFont(kTimes, 8.5);
        for (int k = 0; k < 4; ++k)
            fitText(c_, {9, 261.0 + 4 * k}, footerCaption(captions::UkasFooter[k]));
        return;
    }
    QStringList lines;
    // The laboratory's own footer replaces the standard one as a whole; a file of two lines is not
    // filled up with standard captions.
    if (in_.data.footer) {
        lines = *in_.data.footer;
    } else {
        for (const CertCaption& line : captions::StdFooter)
            lines << footerCaption(line);
    }
    c_.setFont(kTimes, 8);
    rule(264, 2);
    // At most four lines are printed, 3 mm apart, and a shorter list ends early. An empty line
    // keeps its space. The text is blue because rule() put back the colour set above.
    for (int k = 0; k < 4 && k < lines.size(); ++k)
        if (!lines[k].isEmpty())
            fitText(c_, {9, 264.0 + 3 * k}, lines[k]);
}

} // namespace

CoverData loadCoverData(common::repositories::ResultsRepository& results, const CertificateState& certificate,
                        const QString& certificatesFolder) {
    CoverData data;
    // The cover is drawn all the same: a part that cannot be read leaves its place empty. A
    // missing row is no fault; a database that fails is logged.
    const auto logFailure = [](const auto& result, QStringView step) {
        if (!result.ok() && !result.notFound())
            common::reportError(step, result.error().message);
    };
    auto unit = results.instrument(certificate.PrintInstId);
    logFailure(unit, u"PrintCoverSheet instrument");
    // When the read fails the record keeps its default contents, and the painter goes on with
    // those.
    if (unit)
        data.instrument = std::move(unit).value();
    auto previous = results.previousCertificate(certificate.PrintInstId, certificate.PrintCertNo);
    logFailure(previous, u"PrintCoverSheet previous certificate");
    // Three things must hold: the query worked, it found a certificate, and that certificate has a
    // number. Otherwise previous stays empty and the cover leaves out both lines about it.
    if (previous && *previous && (*previous)->Cert_No)
        data.previous = **previous;
    // At most four lines are asked for, as many as footer() prints. A missing or empty file leaves
    // footer unset, which brings in the standard captions.
    if (auto lines = readTextLines(certificatesFolder, QStringLiteral("StdFooter.txt"), 4);
        lines && !lines->isEmpty())
        data.footer = std::move(lines);
    return data;
}

void printCoverSheet(common::canvas::PageCanvas& canvas, const CoverSheetInput& input,
                     const PageOptions& options) {
    CoverPainter(canvas, input, options).run();
}

// Draws with the line width in force, which is the 2 set for the boxes when signatories() calls
// it, and leaves the canvas black.
void markSignatory(common::canvas::PageCanvas& canvas, int n) {
    if (n < 1 || n > 5)
        return;
    // This is the left edge of the box in signatories(), 3 mm left of the name: for n = 3 the
    // cross runs from X 117 to 119.
    const double x1 = 167 - 25.0 * (n - 1);
    const double x2 = x1 + 2;
    canvas.setColour(Qt::black);
    canvas.line({x1, 95.5}, {x2, 97.5});
    canvas.line({x2, 95.5}, {x1, 97.5});
}

} // namespace tolmere
