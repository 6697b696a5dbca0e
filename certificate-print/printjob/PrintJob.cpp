/*
 * Runs a print job from its checks to its outcome: it asks the hooks which certificates have a
 * report file, checks the selection when at least one has none, and then works through the items
 * in order. A built-in certificate is loaded once, gets its folder, file name and signatory when
 * the PDF printer is chosen, and is then drawn copy by copy. On paper each copy opens and finishes
 * its own documents, while a PDF stays one uncommitted document until the copies are through. A
 * PDF problem costs only its own certificate; a failed load or a failed printer ends the job.
 */
#include "certificate-print/printjob/PrintJob.h"

#include "certificate-print/certificate/CertificateMessages.h"
#include "certificate-print/pages/ConformancePage.h"
#include "certificate-print/pages/CoverSheet.h"
#include "certificate-print/pages/ResultSheets.h"
#include "certificate-print/printjob/PrintFiles.h"
#include "common/canvas/CanvasFont.h"
#include "common/files/Disks.h"
#include "common/text/ControlChars.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace tolmere {

using common::CR;
using common::MsgIcon;
using Box = PrintSelection::ResultBox;

namespace {

const QString kPdfTitle = QStringLiteral("Create PDF Certificate");

// The status lines that start each copy or label of a certificate.
QString nowPrinting(const QString& instId, const QString& certNo) {
    return QStringLiteral(" ------ Now printing ------") + CR + QStringLiteral("Inst  : ") + instId + CR +
           QStringLiteral("Cert : ") + certNo + CR;
}

// A certificate on the PDF printer: its file, folder and signatory.
struct PdfFiling {
    // Only a path at first: printCopy makes the folder when it opens the PDF.
    QString folder;
    QString fileName;
    // Empty when none is stored and none was chosen, or when the chosen one could not be recorded;
    // the PDF is made all the same.
    QString signatory;
};

// Everything one certificate needs while its copies are drawn.
struct LoadedCertificate {
    // Kept over all copies, so what one copy changes in it, such as CertPageNo, must be set again
    // for the next.
    CertificateState state;
    CoverData cover;
    bool merged = false; // the As Found results were merged into the After Adjustment ones
    PageOptions options;
    QString title;                                 // the document's: the certificate's number and the unit
    // Gathered over cover, results and conformance pages of every copy, without duplicates, so
    // that one box can tell them all.
    QList<common::canvas::NoFontCharacter> noFont; // the characters drawn that no installed font has
};

// One job's run. The outcome, the last mode and the printer's failure build up in the members and
// are not reset, so an object serves a single call of run().
class JobRun {
public:
    // Both are kept as references and must outlive the run.
    JobRun(const PrintJobInput& input, PrintJobHooks& hooks) : in_(input), hooks_(hooks) {}

    PrintJobOutcome run() {
        // Certificates printed from report files take their own road; the checks of what is
        // to be printed concern the built-in certificate.
        std::vector<QString> reports;
        // One entry for each item, in the same order, so that reports[i] belongs to in_.items[i]
        // below. An item with a report file must keep its place here too.
        for (const PrintItem& item : in_.items)
            reports.push_back(hooks_.reportFor(item));
        // False for a job without items as well: the selection is then not checked, and the run
        // only says "Ready.".
        const bool builtIn =
            std::any_of(reports.begin(), reports.end(), [](const QString& r) { return r.isEmpty(); });
        // One built-in certificate is enough for the check to hold the whole job: with a bad
        // selection the items with report files are not printed either.
        const QString problem = builtIn ? selectionProblem(in_.selection) : QString();
        if (!problem.isEmpty()) {
            in_.dialogs.show(kSelectionProblemTitle, problem, MsgIcon::Exclamation);
            out_.ended = true;
            return out_;
        }
        for (size_t i = 0; i < in_.items.size(); ++i) {
            const PrintItem& item = in_.items[i];
            // An item without a number is told and passed over; the rest of the job goes on and
            // does not count as ended.
            if (item.certNo.trimmed().isEmpty()) {
                in_.dialogs.show(QStringLiteral("No Certificate number"),
                                 noCertificateNumberText(item.instId), MsgIcon::Exclamation);
                continue;
            }
            if (!reports[i].isEmpty()) {
                printFromReport(item, reports[i]);
                continue;
            }
            if (!printOne(item)) {
                out_.ended = true;
                break;
            }
        }
        // Reached after an early end in the loop too; only a failed selection check returns
        // without it.
        hooks_.status(CR + QStringLiteral("Ready."));
        return out_;
    }

private:
    // Goes by the printer's name alone, so in_.printer may be null for a PDF job.
    bool pdf() const { return isPdfPrinter(in_.printerName); }

    // A report-file certificate: its labels, then its report in a viewer.
    void printFromReport(const PrintItem& item, const QString& report) {
        // The number of copies concerns the labels only: three copies give three labels, but the
        // report is shown once.
        if (in_.selection.labels) {
            for (int copy = 1; copy <= in_.selection.copies; ++copy) {
                hooks_.status(nowPrinting(item.instId, item.certNo) +
                              QStringLiteral("Label %1 of %2").arg(copy).arg(in_.selection.copies) + CR);
                hooks_.printLabel(item, copy);
            }
        }
        if (in_.selection.certificate) {
            hooks_.showReport(item, report);
            ++out_.reports;
        }
    }

    // False when the job ends here.
    bool printOne(const PrintItem& item) {
        LoadedCertificate cert;
        // The load starts from the mode the previous certificate was loaded with; Unset for the
        // first one.
        cert.state.mode = lastMode_;
        const LoadOutcome outcome = loadCertData(in_.results, item.instId, item.certNo, false, cert.state);
        // A load that reportLoad turns down ends the whole job, not just this certificate, and
        // leaves lastMode_ as it was.
        if (!reportLoad(in_.dialogs, outcome, item.certNo))
            return false;
        lastMode_ = cert.state.mode;
        cert.merged = outcome.options.merge;
        cert.options = in_.options;
        // The option is only a wish of the caller: without a merge there are no adjusted pages to
        // mark, so both must hold.
        cert.options.markAdjustedPages = in_.options.markAdjustedPages && cert.merged;
        // Needs the loaded state, and the title below needs the unit that this brings: the three
        // steps keep this order.
        cert.cover = loadCoverData(in_.results, cert.state, in_.certificatesFolder);
        cert.title = certificateDocumentTitle(cert.cover.instrument, item.certNo);

        std::optional<PdfFiling> filing;
        if (pdf()) {
            // Done before anything is drawn, because the cover needs the signatory and a
            // certificate that cannot be filed should not be started.
            filing = preparePdf(item, cert.cover.instrument, cert.state.calibration.Spare_1);
            if (!filing)
                return true; // told; nothing of this certificate is printed
            // The signatory just chosen is the certificate's from now on: its cover crosses
            // that name's box as every later print of it will.
            if (!filing->signatory.isEmpty())
                cert.state.calibration.Spare_1 = filing->signatory;
        }
        // A customer's folder made for this PDF goes again when the PDF was not filed in it (a
        // full disk): once the document, and its temporary file, are gone.
        const bool folderThere = !filing || QFileInfo::exists(filing->folder);
        // For a paper print folderThere is true, so the empty `filing` is not touched here. The
        // test above must come before printCopy, which makes the folder; a folder that was there
        // before the job stays, even if it is empty.
        const auto leaveNoEmptyFolder = qScopeGuard([&] {
            if (!folderThere)
                QDir().rmdir(filing->folder); // only while it is empty
        });
        // Declared after the guard on purpose: locals are destroyed in reverse order, so the
        // document and its temporary file go first and the folder can be empty when the guard
        // tries to remove it.
        std::unique_ptr<PdfDocument> pdfDocument;
        for (int copy = 1; copy <= in_.selection.copies; ++copy) {
            hooks_.status(copyStatus(item.instId, item.certNo, in_.selection, copy,
                                     cert.merged ? in_.mergeNote : QString()));
            // A PDF holds the certificate once: its further copies are its labels only.
            const bool drawPages = !pdf() || copy == 1;
            // With three copies on the PDF printer, copy 1 draws the pages and prints its label;
            // copies 2 and 3 print a label each.
            if (drawPages && !printCopy(cert, filing, pdfDocument)) {
                // printCopy returns false for both kinds of failure; printerGone_ tells them
                // apart. After a PDF problem the certificate's labels are left out too, and the
                // next certificate is tried.
                if (!printerGone_)
                    return true; // a PDF problem skips the certificate
                // The labels have a printer of their own: they are tried before the job ends.
                if (in_.selection.labels)
                    for (int label = copy; label <= in_.selection.copies; ++label)
                        hooks_.printLabel(item, label);
                // The loop above starts at the failed copy because the earlier ones have their
                // labels already: if copy 2 of 3 fails, labels 2 and 3 are printed here.
                return false;
            }
            if (in_.selection.labels)
                hooks_.printLabel(item, copy);
        }
        // Null on paper, and also when the selection drew no page, as with labels only: then there
        // is nothing to file. Where it is set, `filing` is set too, since only a filing makes
        // printCopy open a PDF.
        if (pdfDocument)
            filePdf(item, *filing, *pdfDocument);
        tellCharactersNoFontHas(item, cert.noFont);
        return true;
    }

    // Reads the document's canvas, so it must run before finishPaper destroys a paper document.
    void noteCharactersNoFontHas(LoadedCertificate& cert, PrintDocument& document) {
        for (const common::canvas::NoFontCharacter& c : document.canvas().noFontCharacters())
            if (!cert.noFont.contains(c))
                cert.noFont.append(c);
    }

    // The print goes on; the engineer learns why some characters show as boxes and what mends it.
    void tellCharactersNoFontHas(const PrintItem& item,
                                 const QList<common::canvas::NoFontCharacter>& characters) {
        if (characters.isEmpty())
            return;
        in_.dialogs.show(common::canvas::kNoFontTitle,
                         common::canvas::noFontText(QStringLiteral("Certificate ") + item.certNo, characters),
                         MsgIcon::Exclamation);
    }

    // The PDF's name, the customer's folder and the signatory; nullopt (after its box) when
    // the certificate cannot be filed.
    // `signatory`: the certificate's stored signatory (Spare_1), as loaded for printing.
    std::optional<PdfFiling> preparePdf(const PrintItem& item,
                                        const common::repositories::InstrumentRecord& unit,
                                        const common::repositories::Text& signatory) {
        PdfFiling filing;
        // A unit without a customer gives an empty name, for which customerPdfFolder has a folder
        // of its own.
        const CustomerFolder folder =
            customerPdfFolder(in_.certificatesFolder, unit.Cust_Name.value_or(QString()));
        if (!folder.ok()) {
            in_.dialogs.show(kPdfTitle, folder.problem, MsgIcon::Exclamation);
            return std::nullopt;
        }
        filing.folder = folder.path;
        filing.fileName = pdfFileName(unit, item.certNo);
        // Trimmed first, so that a signatory of blanks counts as none and the question is asked.
        QString stored = signatory.value_or(QString()).trimmed();
        if (stored.isEmpty()) {
            // Asked only when nothing is stored. Once a name is recorded, later prints find it in
            // Spare_1 and do not ask again.
            if (const auto chosen = hooks_.chooseSignatory(); chosen && !chosen->trimmed().isEmpty()) {
                // Recorded before the pages are drawn. What the repository returns is used, not
                // the text chosen, so that the cover shows the recorded name. If recording fails,
                // the box is shown and the signatory stays empty: the PDF does not carry a name
                // that was not stored.
                auto recorded = in_.results.recordSignatory(item.instId, item.certNo, chosen->trimmed());
                if (recorded)
                    stored = *recorded;
                else
                    in_.dialogs.show(QStringLiteral("A problem has been detected"),
                                     QStringLiteral("Tolmere has detected the following error :") + CR + CR +
                                         recorded.error().message + CR +
                                         QStringLiteral("While saving the certificate signatory.") + CR + CR +
                                         QStringLiteral("Click OK to continue"),
                                     MsgIcon::Exclamation);
            }
        }
        filing.signatory = stored;
        return filing;
    }

    // Draws one copy; false (after its box) when the printer took no document.
    bool printCopy(LoadedCertificate& cert, const std::optional<PdfFiling>& filing,
                   std::unique_ptr<PdfDocument>& pdfDocument) {
        // Ownership differs by printer: `paper` belongs to this call and ends with the copy, the
        // PDF belongs to printOne and outlives it. `document` only points at whichever is in use.
        const PrintSelection& sel = in_.selection;
        const QString signatory = filing ? filing->signatory : QString();
        PrintDocument* document = nullptr;
        std::unique_ptr<PrintDocument> paper;
        const auto open = [&]() -> PrintDocument* {
            QString error;
            if (filing) {
                // A second open() in the same copy, for the conformance page, gets the PDF already
                // open, so that all pages land in one file.
                if (!pdfDocument) {
                    if (QString reason; !makePdfFolder(filing->folder, &reason)) {
                        tellPdfProblem(*filing, QStringLiteral("The folder '%1' cannot be created (%2).")
                                                    .arg(QDir::toNativeSeparators(filing->folder), reason));
                        return nullptr;
                    }
                    // Handed to the caller only once it is open; after a failure pdfDocument stays
                    // null and nothing is filed.
                    auto doc = std::make_unique<PdfDocument>(QDir(filing->folder).filePath(filing->fileName),
                                                             cert.title, in_.creator);
                    if (!doc->open(&error)) {
                        tellPdfProblem(*filing, error);
                        return nullptr;
                    }
                    pdfDocument = std::move(doc);
                }
                return pdfDocument.get();
            }
            // A null printer under any name but the PDF printer's means that none is set up.
            if (!in_.printer) {
                tellPrinterGone(noPrinterText());
                return nullptr;
            }
            // Each call begins a new print job, so a copy with the conformance certificate on its
            // own calls it twice.
            paper = in_.printer->begin(cert.title, &error);
            if (!paper) {
                tellPrinterGone(error);
                return nullptr;
            }
            return paper.get();
        };
        // Sends the open paper document, if there is one. With nothing open, or with a PDF, it
        // returns true and does nothing, so it can be called at each place a document may end.
        // Each document sent counts: two copies with the conformance certificate as its own
        // document make four.
        const auto finishPaper = [&]() -> bool {
            if (!paper)
                return true;
            QString error;
            const bool sent = paper->finish(&error);
            paper.reset();
            if (!sent)
                tellPrinterGone(error);
            else
                ++out_.documents;
            return sent;
        };

        // 'Certificate' with neither cover nor results gets past the checks when labels are
        // chosen; no document is opened for it, so no empty one is sent.
        if (sel.certificate && (sel.cover || sel.results)) {
            if (!(document = open()))
                return false;
            if (sel.cover) {
                // Set again for each copy, as the state is shared by all of them.
                cert.state.CertPageNo = 1;
                printCoverSheet(document->canvas(),
                                CoverSheetInput{cert.state, cert.cover, in_.captions, in_.english, signatory,
                                                in_.programsFolder, in_.dialogs, in_.progress},
                                cert.options);
                noteCharactersNoFontHas(cert, *document);
            }
            if (sel.results) {
                // The results begin at page 2 whether or not the cover is printed, so the page
                // numbers agree between a full print and one of the results alone.
                cert.state.CertPageNo = 2;
                printResultSheets(document->canvas(),
                                  ResultSheetsInput{cert.state, in_.captions, in_.english, 1,
                                                    cert.state.CertRowCount(), in_.progress},
                                  cert.options);
                noteCharactersNoFontHas(cert, *document);
            }
        }
        if (sel.conformance) {
            // On its own document, the conformance certificate first has the cover and results
            // sent. For a PDF this does nothing, and the page joins the same file.
            if (in_.conformanceOwnDocument && !finishPaper())
                return false;
            // After finishPaper `document` still points at the destroyed paper document, so
            // `paper` must be tested too. Three cases open one here: nothing drawn before, paper
            // just sent, and a PDF, which gets its open document back. Otherwise the page follows
            // the results in the same document.
            if (!document || !paper) {
                if (!(document = open()))
                    return false;
            }
            printConformanceCert(document->canvas(),
                                 ConformanceInput{cert.state, cert.cover.instrument, in_.certificatesFolder,
                                                  in_.programsFolder, in_.dialogs, in_.progress},
                                 cert.options);
            noteCharactersNoFontHas(cert, *document);
        }
        // The copy counts as printed only when the printer has taken it: a failure at the finish
        // ends the job just as one at the start does.
        return finishPaper();
    }

    // Until commit the pages are only in a temporary file, so a PDF already filed under the name
    // stays untouched while the question is open. Declining it adds nothing to the outcome and is
    // no error. Each way out clears the panel with an empty pdfStatus.
    void filePdf(const PrintItem& item, const PdfFiling& filing, PdfDocument& document) {
        const QString target = QDir(filing.folder).filePath(filing.fileName);
        QString status = QStringLiteral("Creating PDF Certificate ") + item.certNo + CR;
        hooks_.pdfStatus(status);
        if (QFileInfo::exists(target) &&
            !in_.dialogs.askYesNo(QStringLiteral("PDF Already Exists"),
                                  QStringLiteral("A PDF of certificate ") + item.certNo +
                                      QStringLiteral(" ALREADY exists in folder") + CR + CR +
                                      QDir::toNativeSeparators(filing.folder) + CR + CR +
                                      QStringLiteral("Do you want to overwrite this PDF?"))) {
            hooks_.pdfStatus(status + QStringLiteral("NOT COPIED !") + CR);
            hooks_.pdfStatus({});
            return; // the temporary file goes with the document
        }
        QString error;
        // The count and the list grow only after the commit, so the outcome names just the PDFs
        // that were filed.
        if (document.commit(&error)) {
            ++out_.documents;
            out_.pdfs << target;
            hooks_.pdfStatus(status + QStringLiteral("OK") + CR);
        } else {
            tellPdfProblem(filing, error);
        }
        hooks_.pdfStatus({});
    }

    // A PDF that could not be filed. A folder whose disk is full is told as every writer tells
    // it: which disk, and what was left unchanged (a PDF of the name already there is).
    void tellPdfProblem(const PdfFiling& filing, const QString& why) {
        QString said = why;
        // Made absolute so that path() below gives the folder above. If "D:/Certs/North PDF
        // Certificates" could not be made, it is "D:/Certs" whose disk is asked about.
        const QString folder = QDir(filing.folder).absolutePath();
        // The customer's folder, or the certificates folder it was to be made in.
        if (const QString onDisk = QFileInfo::exists(folder) ? folder : QFileInfo(folder).path();
            common::files::diskFull(onDisk)) {
            const QString target = QDir(filing.folder).filePath(filing.fileName);
            // Replaces the reason passed in, as a full disk tells the user more than the failed
            // step does. Whether a PDF of that name is there decides the ending.
            said = common::files::diskFullMessage(
                QDir::toNativeSeparators(onDisk),
                QFileInfo::exists(target)
                    ? QStringLiteral("the PDF was not written, and the one already filed under its name was "
                                     "left unchanged")
                    : QStringLiteral("the PDF was not written, and nothing of it was left in the folder"));
        }
        in_.dialogs.show(
            QStringLiteral("Problem Detected While Processing PDF"),
            QStringLiteral("The following problem was detected while processing the PDF file '") +
                filing.fileName + QStringLiteral("' :") + CR + CR + said + CR + CR +
                QStringLiteral("PDF Certificate HAS NOT been created !"),
            MsgIcon::Exclamation);
    }

    // Sets the mark that printOne reads to end the job; a paper failure that skipped this would
    // pass for a PDF problem, and the job would go on to the next certificate.
    void tellPrinterGone(const QString& why) {
        printerGone_ = true;
        // Without a printer name the sentence leaves the name out rather than show empty quotes.
        const QString on = in_.printerName.trimmed().isEmpty()
                               ? QStringLiteral("The certificate could not be printed :")
                               : QStringLiteral("The certificate could not be printed on '") +
                                     in_.printerName + QStringLiteral("' :");
        in_.dialogs.show(QStringLiteral("Print Calibration Certificate"),
                         on + CR + CR + why +
                             (in_.printerRemedy.isEmpty() ? QString() : QString(CR) + CR + in_.printerRemedy),
                         MsgIcon::Exclamation);
    }

    const PrintJobInput& in_;
    PrintJobHooks& hooks_;
    // Filled as the job goes, so what was printed before an early end is still reported.
    PrintJobOutcome out_;
    // Changed only by a successful load; carries the mode from one certificate to the next.
    ResultMode lastMode_ = ResultMode::Unset;
    // Set once and not cleared, since the job ends with it.
    bool printerGone_ = false;
};

} // namespace

// The checks run from general to particular and each one that fails replaces the text before it,
// so their order decides what the user reads. With results chosen, asFound Disabled and after
// Unchecked, the third check sets its text and the fourth replaces it with the one that explains
// why As found is missing.
QString selectionProblem(const PrintSelection& s) {
    QString problem;
    const QString adv = QString(CR) + CR + QStringLiteral("Please check the advanced settings.");
    if (!s.certificate && !s.labels && !s.conformance)
        problem = QStringLiteral("Nothing to print! - please check the print options.");
    if (s.certificate && !s.labels && !s.cover && !s.results)
        problem = QStringLiteral("Nothing to print!") + CR + CR +
                  QStringLiteral("'Print certificate(s)' has been selected, but the 'print cover sheet'") +
                  CR + QStringLiteral("and 'print results sheet(s)' options are de-selected.") + adv;
    // A disabled box counts as not checked. This text stays when both boxes are unchecked or both
    // disabled, as the two checks below need one of each.
    if (s.certificate && s.results && s.asFound != Box::Checked && s.after != Box::Checked)
        problem = QStringLiteral("No results to print!") + CR + CR +
                  QStringLiteral("'Print Results' has been selected, but the 'Print Before results sheet'") +
                  CR + QStringLiteral("and 'print results sheet(s)' options are de-selected.") + adv;
    if (s.certificate && s.results && s.asFound == Box::Disabled && s.after == Box::Unchecked)
        problem = QStringLiteral("No results to print!") + CR + CR +
                  QStringLiteral("'Print Results' has been selected, but 'After results' has") + CR +
                  QStringLiteral("not been selected (As found not available).") + adv;
    // The mirror of the check above, for a certificate without After results.
    if (s.certificate && s.results && s.asFound == Box::Unchecked && s.after == Box::Disabled)
        problem = QStringLiteral("No results to print!") + CR + CR +
                  QStringLiteral("'Print Results' has been selected, but 'As found results' has") + CR +
                  QStringLiteral("not been selected (After not available).") + adv;
    return problem;
}

QString noCertificateNumberText(const QString& instId) {
    return QStringLiteral("No certificate number found for instrument '") + instId + QStringLiteral("'.") +
           CR + QStringLiteral("Check instrument has been calibrated.");
}

QString copyStatus(const QString& instId, const QString& certNo, const PrintSelection& selection, int copy,
                   const QString& mergeNote) {
    QString text = nowPrinting(instId, certNo);
    if (selection.conformance)
        text += QStringLiteral("with C of C") + CR;
    text += QStringLiteral("Copy %1 of %2").arg(copy).arg(selection.copies) + CR;
    // The text already ends its line here, so this further CR sets the note off by a blank line.
    if (!mergeNote.isEmpty())
        text += CR + mergeNote;
    return text;
}

// A new JobRun for each call, so nothing of an earlier job, such as its mode or a failed printer,
// reaches this one.
PrintJobOutcome runPrintJob(const PrintJobInput& input, PrintJobHooks& hooks) {
    return JobRun(input, hooks).run();
}

} // namespace tolmere
