#pragma once
// The results pages of a certificate: one line per result row in the column layout of the
// page header, the comment, title and blank lines and page breaks of the print types, and at
// the foot of every page the uncertainty statements (when no row has an uncertainty of its
// own) and the bottom rule.

#include "certificate-print/certificate/CertificateCaptions.h"
#include "certificate-print/certificate/CertificateData.h"
#include "certificate-print/pages/PageOptions.h"
#include "common/canvas/PageCanvas.h"

#include <array>

namespace tolmere {

// Lines a results page holds: the first at Y 53, one every 4 mm.
inline constexpr int kLinesWithUncertainties = 53;
inline constexpr int kLinesWithoutUncertainties = 39;

struct ResultSheetsInput {
    CertificateState& certificate; // CertPageNo: the first results page; left at the last one
    const CaptionRule& captions;
    bool english = true;
    int FirstResultRow = 1; // rows printed, 1-based and inclusive; 0: the last row
    int LastResultRow = 0;
    PageProgress* progress = nullptr;
};

// Draws the results pages and ends the last one. Does nothing for a certificate without rows.
void printResultSheets(common::canvas::PageCanvas& canvas, const ResultSheetsInput& input,
                       const PageOptions& options = {});

// The ten uncertainty statements from Y 220, 4 mm apart: a statement "label : text" shows its
// label in dark blue at X 9 (once for a run of statements with the same label) and its text
// at X 55; a statement without ":" is printed whole at X 9.
void printUncertStatements(common::canvas::PageCanvas& canvas, const std::array<QString, 10>& statements);

} // namespace tolmere
