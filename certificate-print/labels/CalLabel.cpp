/*
 * Prints calibration labels on whichever label printer the settings select. PrintCalLabel looks up
 * the certificate's row, checks its interval, works out the label's values and then takes the
 * DYMO, Zebra, plain serial or Seiko path, Seiko being what is left when no other code matches.
 * The Zebra and serial paths send bytes through the context's sendSerial hook and share its
 * notices, which keep an unreachable port from being reported for every label. PrintCalLabels runs
 * a batch through the same function and gathers the failures.
 */
#include "certificate-print/labels/CalLabel.h"

#include "certificate-print/certificate/LabelTestPrint.h"
#include "common/canvas/CanvasFont.h"
#include "common/files/FileLayer.h"
#include "common/lang/LanguageTable.h"

#include <QFileInfo>

namespace tolmere {

namespace {

using namespace common::settings;

void showLabelProblem(const CalLabelContext& c, const QString& error, const QString& hint) {
    c.dialogs->show(QStringLiteral("Error Printing Label"),
                    kLabelProblem + QStringLiteral("\n\n") + error + QStringLiteral("\n\n") + hint,
                    common::MsgIcon::Exclamation);
}

// A context without the hook fails like a printer that does not answer, with the reason in
// `error`. A success clears the notice of its own port only: printing on COM3 leaves a notice for
// COM2 standing.
bool sendSerial(const CalLabelContext& c, const QString& port, const QByteArray& bytes, QString* error) {
    if (!c.sendSerial) {
        *error = QStringLiteral("No serial port is available to this program.");
        return false;
    }
    const bool sent = c.sendSerial(port, bytes, error);
    if (sent && c.notices && c.notices->unreachablePort == port)
        c.notices->unreachablePort.clear(); // reached again: a later failure is told again
    return sent;
}

// Tells that the label did not reach the printer on `port`: once a session for that port
// when the session keeps notices, else every time.
void tellUnreachable(const CalLabelContext& c, const QString& port,
                     const std::function<void(const QString&)>& show) {
    if (!c.notices) {
        show(QString());
        return;
    }
    // One port is remembered, not a list. With failures on COM2, COM2, COM3 and COM2 again, only
    // the second is silent, because COM3 has replaced COM2 by the last one.
    if (c.notices->unreachablePort == port)
        return;
    c.notices->unreachablePort = port;
    show(QStringLiteral("\n\nUntil the printer can be reached, its labels are not printed and this "
                        "message is not shown again."));
}

bool printZebraLabel(const CalLabelContext& c, const LabelValues& label, const QString& port) {
    c.progress(0);
    c.status(QStringLiteral("Printing label [Zebra-90]"));
    c.progress(20);
    const QByteArray bytes = ZebraLabelBytes(label, c.progress);
    QString error;
    const bool sent = sendSerial(c, port, bytes, &error);
    if (sent)
        c.progress(100);
    else
        tellUnreachable(c, port, [&](const QString& once) {
            c.dialogs->show(QStringLiteral("Error Printing Label [Zebra-90]"),
                            kLabelProblem + QStringLiteral("\n") + error + once,
                            common::MsgIcon::Exclamation);
        });
    c.progress(0);
    c.status(QString());
    return sent;
}

// The characters of a label's fields that no installed font has, each with its field.
QList<common::canvas::NoFontCharacter> labelCharactersNoFontHas(const LabelValues& label) {
    // The array points into `label` instead of copying its fields, which holds because it is used
    // only within this call. A field added to the label is checked only if it is listed here too.
    const std::pair<const char*, const QString*> fields[] = {
        {"the serial number", &label.serial},       {"the certificate number", &label.certNo},
        {"the system ID", &label.systemId},         {"the calibration date", &label.calDate},
        {"the due date", &label.dueDate},           {"the engineer's name", &label.calBy},
        {"the laboratory number", &label.labNumber}};
    QList<common::canvas::NoFontCharacter> out;
    for (const auto& [field, value] : fields)
        out += common::canvas::noFontCharactersOf(*value, QFont(), QLatin1String(field));
    return out;
}

} // namespace

// Filled by position, so the order must match the fields of CalLabelRequest; the two flags at the
// end would swap without a compile error.
CalLabelRequest LabelRequestOf(const CertificateEntry& entry, bool printDueDate) {
    return CalLabelRequest{entry.instId, entry.certNo, entry.serialNo, entry.accredited, printDueDate};
}

// The results and the dialogs are kept by address, so both must outlive the context. One folder
// serves for all three folder fields. The serial hook, the DYMO and Seiko printers, the notices
// and the progress and status callbacks are not set here and are left to the caller.
CalLabelContext calLabelContext(common::repositories::ResultsRepository& results,
                                common::DialogService& dialogs, const QString& programsFolder,
                                const QString& languageDatabasePath, const QString& languageName) {
    CalLabelContext context;
    context.results = &results;
    context.dialogs = &dialogs;
    context.DataPath = programsFolder;
    context.ProgramFolder = programsFolder;
    context.CurrentFolder = programsFolder;
    context.captions = LabelCaptions(languageDatabasePath, languageName);
    return context;
}

// The default captions serve for English, in any letter case, and also for a language whose table
// does not load. `english` turns false only once a table is there.
SeikoCaptions LabelCaptions(const QString& languageDatabasePath, const QString& languageName) {
    SeikoCaptions captions;
    if (languageName.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0)
        return captions;
    const auto table =
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("Certificate"));
    if (!table.loaded())
        return captions;
    captions.english = false;
    // A key the table lacks gives an empty caption, not the English one.
    const auto key = [&table](const char* name) {
        return table.value(QLatin1String(name)).value_or(QString());
    };
    captions.SERNO = key("SERNO");
    captions.CERTNO = key("CERTNO");
    captions.Calibrated = key("Calibrated");
    captions.CalDue = key("Cal Due");
    captions.Tested = key("Tested");
    captions.TestDue = key("Test Due");
    captions.SystemId = key("System ID");
    return captions;
}

// Without stored settings a label still has a destination, the serial printer on COM2, so
// PrintCalLabel has no separate case for a missing setup.
LabelPrinterSettings LabelPrinterSettingsForLabels(const QString& dataPath) {
    if (auto stored = ReadLabelPrinterSettings(dataPath))
        return *stored;
    LabelPrinterSettings none;
    none.LabelPrinterCode = SerialLabelPrinter;
    none.LabelPrinterPort = QStringLiteral("COM2");
    none.LabelBarCode = 0;
    return none;
}

bool PrintCalLabel(const CalLabelContext& c, const CalLabelRequest& request) {
    c.progress(0);
    c.status(QStringLiteral("Printing label"));
    // Each return below goes through this, so the progress and the status text are cleared on
    // failure as well as on success.
    const auto finish = [&c](bool printed) {
        c.progress(0);
        c.status(QString());
        return printed;
    };

    auto row = c.results->certificate(request.instId, request.certNo);
    if (!row) {
        showLabelProblem(c, row.error().message, QString());
        return finish(false);
    }
    // Comes before LabelValuesOf, so a row whose interval has a problem is reported and never
    // turned into label values.
    if (const QString problem = IntervalProblem(row->Cal_Int, request.certNo); !problem.isEmpty()) {
        showLabelProblem(c, problem, QString());
        return finish(false);
    }
    // The file's presence alone is the switch; its content is not read here.
    const bool exactMonths = common::files::exists(c.ProgramFolder, QStringLiteral("ExactDate.dat"));
    // The list holds 20 characters of the serial number.
    const LabelValues label =
        LabelValuesOf(*row, request.serial.left(20), request.certNo, request.instId, exactMonths);
    const LabelPrinterSettings settings = LabelPrinterSettingsForLabels(c.DataPath);
    const QString port = SerialTestLabelPort(settings.LabelPrinterPort);

    // The printers drawn with fonts: a character no font has prints as a box, which is said
    // before the label is printed.
    if (settings.LabelPrinterCode >= 1 && settings.LabelPrinterCode != Zebra90LabelPrinter)
        if (const auto missing = labelCharactersNoFontHas(label); !missing.isEmpty())
            c.dialogs->show(common::canvas::kNoFontTitle,
                            common::canvas::noFontText(
                                QStringLiteral("The label of certificate ") + request.certNo, missing),
                            common::MsgIcon::Exclamation);
    // With a DYMO printer in the context, a failed print gives no message here and only returns
    // false; the message below is for a context without one.
    if (settings.LabelPrinterCode == DymoLabelPrinter) {
        const bool printed = c.dymo && c.dymo->PrintDymoLabel(label, c.progress);
        if (!c.dymo)
            c.dialogs->show(QString(),
                            QStringLiteral("Unable to create OLE objects for DYMO label printer."));
        return finish(printed);
    }
    // These two print the code page's characters only: one they lack is named, never sent as "?".
    if (settings.LabelPrinterCode == Zebra90LabelPrinter || settings.LabelPrinterCode < 1) {
        // Runs before any byte is sent and refuses the whole label, unlike the font check above,
        // which only warns and lets the printing go on.
        if (const QString problem = CodePageLabelProblem(label); !problem.isEmpty()) {
            showLabelProblem(c, problem,
                             QStringLiteral("This label printer prints Windows-1252 characters only."));
            return finish(false);
        }
    }
    if (settings.LabelPrinterCode == Zebra90LabelPrinter)
        return finish(printZebraLabel(c, label, port));
    if (settings.LabelPrinterCode < 1) {
        QString error;
        const bool sent = sendSerial(c, port, SerialLabelBytes(label), &error);
        if (sent)
            c.progress(100);
        else
            tellUnreachable(c, port, [&](const QString& once) {
                showLabelProblem(c, error, QStringLiteral("Please check the serial printer.") + once);
            });
        return finish(sent);
    }
    if (!c.seiko) {
        showLabelProblem(c, QStringLiteral("The Seiko Smart Label Printer is not available to this program."),
                         kSeikoLabelHint);
        return finish(false);
    }
    // Drawing starts only if this succeeds. Both Seiko calls are given the dialogs, and nothing
    // more is shown here when one of them fails.
    if (!StartSlpLabel(*c.seiko, settings, *c.dialogs))
        return finish(false);
    SeikoLabelInput input;
    input.label = label;
    input.settings = settings;
    input.captions = c.captions;
    input.accredited = request.accredited;
    input.printDueDate = request.printDueDate;
    input.barCodeX = c.seikoBarCodeX;
    // A missing logo file leaves the path empty, and the label is still drawn.
    input.accreditationLogo =
        common::files::resolve(c.CurrentFolder, QStringLiteral("UKASLabLogo.bmp")).value_or(QString());
    input.progress = c.progress;
    return finish(DrawSeikoLabel(*c.seiko, input, *c.dialogs));
}

// A failed label does not stop the batch; the failures are returned in the order requested. The
// closing message matters when notices are kept: with three labels for an unreachable COM2, the
// first failure is told, the next two are silent, and the summary names all three. A single
// request gets no summary, so its caller has the returned list to go by.
QStringList PrintCalLabels(const CalLabelContext& c, const std::vector<CalLabelRequest>& requests) {
    QStringList missing;
    for (const CalLabelRequest& request : requests)
        if (!PrintCalLabel(c, request))
            missing << request.instId.trimmed() + QStringLiteral(" / ") + request.certNo.trimmed();
    if (!missing.isEmpty() && requests.size() > 1)
        c.dialogs->show(QStringLiteral("Error Printing Label"),
                        QStringLiteral("The labels of these certificates were not printed:\n\n") +
                            missing.join(QLatin1Char('\n')),
                        common::MsgIcon::Exclamation);
    return missing;
}

} // namespace tolmere
