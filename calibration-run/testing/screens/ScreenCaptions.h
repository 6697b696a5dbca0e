#pragma once
// The captions of the test and prompt screens in the laboratory's language. Each screen has a
// language table of its own; its row for the run's language is read once per screen (the
// language name bound as a value), and every text the row does not give is the English one,
// so that a language without a row, or without a database, shows the screen in English.

#include "calibration-run/context/TestRun.h"
#include "common/lang/LanguageTable.h"

#include <QString>

namespace runval {

// The mark a non-printing test's screen caption ends with.
inline const QString kNonPrintingMark = QStringLiteral(" [Non-Printing]");

// The language tables of the screens.
namespace screen_tables {
inline const QString kGenForm = QStringLiteral("RVScreen 2");
inline const QString kTextPrompt = QStringLiteral("RVScreen 3");
inline const QString kScopeForm = QStringLiteral("RVScreen 4");
inline const QString kValueForm = QStringLiteral("RVScreen 5");
inline const QString kYNform = QStringLiteral("RVScreen 6");
inline const QString kPicturePrompt = QStringLiteral("RVScreen 17");
} // namespace screen_tables

// The texts a screen's logic writes while it runs (box texts, stabilisation and state
// words, the out-of-specification question) from the screen's language row; the row is set
// before loading. Without a row, and for a key the row does not give, the English text.
class ScreenWords {
public:
    void setCaptions(common::lang::LanguageTable captions) { captions_ = std::move(captions); }
    const common::lang::LanguageTable& captions() const { return captions_; }
    // The text of a language key, or `english` when the row gives none.
    QString caption(const char* key, const QString& english) const;
    // The out-of-specification question ("The current reading is N% of instrument
    // specification :"; empty below 100 % of spec). With both keys in the row: the first
    // key's text, a blank, the whole part of `perSpec`, `between` and the second key's text.
    QString outOfSpecQuestion(double perSpec, const char* firstKey, const char* secondKey,
                              const QString& between = {}) const;
    // The auto-step label: "AUTO STEP ON" or "AUTO STEP OFF".
    QString autoStepText(bool on) const;

private:
    common::lang::LanguageTable captions_;
};

// The current test's print type is "3": it is left off the certificate.
bool NonPrintingTest(const TestRun& run);
// The text prompt screen's caption.
QString TextPromptCaption(const TestRun& run);

class ScreenCaptions {
public:
    ScreenCaptions(const TestRun& run, const QString& table);
    // The same with a row the caller has read already.
    ScreenCaptions(const TestRun& run, common::lang::LanguageTable table);

    const common::lang::LanguageTable& table() const { return table_; }
    bool loaded() const { return table_.loaded(); }
    QString text(const char* key, const QString& english) const;

    // The test screen's window caption: the screen's name, the section ("As Found" in section
    // 1, "After Adjustment" in section 3, nothing in the others) and the procedure:
    // "Signal Source Calibration - As Found - Procedure PROC3", then " [Non-Printing]" for a
    // non-printing test. `nameKey` is the name's key, `englishName` its English text.
    QString caption(const char* nameKey, const QString& englishName) const;
    // The title line: "Test 3 : Output" and " : 4-Wire Mode" for a 4-wire test.
    QString title() const;
    // The text prompt screen's caption: "Test Number 3 : Output [Nominal Value 10V]" with the
    // 4-wire mode, the coil turns and the non-printing mark in English; in another language
    // the row's words in its own layout and without the non-printing mark.
    QString textPromptCaption() const;
    // The picture prompt screen's caption, with the non-printing mark in every language.
    QString picturePromptCaption() const;

private:
    const TestRun& run_;
    common::lang::LanguageTable table_;
};

} // namespace runval
