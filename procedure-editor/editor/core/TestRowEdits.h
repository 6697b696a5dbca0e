#pragma once
// The test editor's Insert and Delete buttons below the window: the question, the
// operation in one transaction (ProcedureRepository::insertTest, deleteTest), its progress
// on the main window and the report of a failure. The window validates the test on screen
// before an insert, commits its pending edits first, and shows the test the result names.

#include "common/lang/LanguageTable.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/services/DialogService.h"

#include <functional>
#include <optional>
#include <QString>

namespace stenrow {

// The main window's progress: the status caption and the whole percentage.
struct TestEditProgressView {
    std::function<void(const QString& caption)> setStatus;
    std::function<void(int percent)> setProgress;
    // Run after the user said Yes, before the operation: commits the test on screen. False
    // stops the operation (the failure was reported), the procedure as it was.
    std::function<bool()> commitPending;
};

class TestRowEdits {
public:
    // `texts`: the editor's language row ([SRScreen 4]); not loaded in English.
    TestRowEdits(common::repositories::ProcedureRepository& procedures, QString procName,
                 common::DialogService& dialogs, const common::lang::LanguageTable& texts,
                 TestEditProgressView progress);

    // The label of a test in the questions: for a certificate-format line its blank line or
    // page break caption or its comment, for other tests its title; 20 "-" when empty.
    static QString testLabel(const QString& testType, const QString& printResults, const QString& comment,
                             const QString& title,
                             const QString& blankLineCaption = QStringLiteral("BLANK LINE"),
                             const QString& pageBreakCaption = QStringLiteral("PAGE BREAK"));

    // Asks, then puts a blank test in front of test `current`. The number of the blank test
    // (`current`) when it was inserted; nullopt on No or after a failure (reported, the
    // procedure as it was).
    std::optional<int> insertBefore(int current, const QString& label);
    // Refuses the only test; asks; removes test `current`. The number of the test to show
    // afterwards (the one that took the number, or the new last test); nullopt on a refusal,
    // No or a failure (reported, the procedure as it was). Formulas that named the removed
    // test are reported: they now name the test that took its number.
    std::optional<int> remove(int current, int testCount, const QString& label);

private:
    // Whole percentages of the operation's steps, each shown once and below 100 until the end.
    common::repositories::TestEditProgress percentages();
    void finish();
    // Reports a failed operation; true when the user asks to try again.
    bool retry(const common::repositories::Error& error, const QString& title);

    common::repositories::ProcedureRepository& procedures_;
    QString procName_;
    common::DialogService& dialogs_;
    const common::lang::LanguageTable& texts_;
    TestEditProgressView progress_;
    int shown_ = 0;
};

} // namespace stenrow
