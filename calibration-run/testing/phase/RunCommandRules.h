#pragma once
// The rules behind the main window's commands during a run, apart from any window: the
// non-printing mark of a test and which uncertainty template document a test opens.

#include <QString>

namespace runval {

// ---- non-printing ----

// The test screen's caption with the mark added (once) or taken off.
QString nonPrintingCaption(const QString& caption, bool nonPrinting);
// The print type a test returns to when it prints again: the procedure's own, trimmed, or
// "1" when the procedure gives none or says non-printing itself.
QString printTypeRestored(const QString& procedurePrintResults);

// ---- uncertainty templates ----

struct TemplateLookup {
    QString path;    // the document to open; empty when there is a problem
    QString problem; // the problem's text, empty when a document was found
};
// The first file of `folder` named `name` with any extension that is not the template's own
// database (.mdb); the problem text when the name is empty or no such file exists.
TemplateLookup findUncertaintyTemplate(const QString& folder, const QString& name);
// The box's text for a problem.
QString templateProblemText(const QString& problem);
QString templateNotDisplayed(const QString& name);

} // namespace runval
