/*
 * Supplies the editor's wording in the chosen language: the names of test types, functions, print
 * types and waveforms, the keys of the control captions, the formula help and the caption of the
 * command windows' button. TypeNames starts out wholly in English and is then overlaid, row by
 * row, with the texts a language table has, so a gap in the table still shows a name. The formula
 * help works differently: it is either the built-in English text or one made wholly from the
 * table's rows. languageDatabaseInUse tells whether a language other than English applies and its
 * database can be found.
 */
#include "procedure-editor/editor/core/EditorLanguage.h"

#include "common/text/ControlChars.h"

#include <QFileInfo>
#include <QStringList>

namespace stenrow {

namespace {

// A row's place in kNames is its index less one, so rows must not be reordered or inserted in the
// middle: test types are 1 to 10, oscilloscope functions 11 to 16, meter and measurement functions
// 17 to 34, tester functions 35 to 48, print types 49 to 54 and waveforms 55 to 58. The key finds
// the row in the language table and may differ from the English name, as "Wave1" does from "D.C.
// (+VE)"; correcting the English must leave the key alone.
struct NameKey {
    const char* key;
    const char* english;
};

// Indexes 1 to 58 in order.
constexpr std::array<NameKey, TypeNames::kCount> kNames{{
    // test types
    {"Oscilloscope", "Oscilloscope"},
    {"Meter", "Meter"},
    {"Measurement", "Measurement"},
    {"General", "General"},
    {"Pass / Fail", "Pass / Fail"},
    {"Certificate Format", "Certificate Format"},
    {"Continuity / Insulation Tester", "Continuity / Insulation Tester"},
    {"PAT Tester", "PAT"},
    {"RCD Tester", "RCD Tester"},
    {"Loop Tester", "Loop Tester"},
    // oscilloscope functions
    {"Amplitude", "Amplitude"},
    {"TimeBase", "Timebase"},
    {"Rise Time", "Rise Time"},
    {"Bandwidth1", "Bandwidth (50kHz Ref.)"},
    {"Bandwidth2", "Bandwidth (Levelled Sweep)"},
    {"Bandwidth3", "Bandwidth (Fast Rise)"},
    // meter and measurement functions
    {"DC Voltage", "D.C. Voltage"},
    {"DC Current", "D.C. Current"},
    {"AC Voltage", "A.C. Voltage"},
    {"AC Current", "A.C. Current"},
    {"Resistance", "Resistance"},
    {"Capacitance", "Capacitance"},
    {"Inductance", "Inductance"},
    {"Mark/Space Ratio", "Mark/Space Ratio"},
    {"Frequency", "Frequency"},
    {"Temperature", "Temperature"},
    {"PRT", "PRT"},
    {"Torque", "Torque"},
    {"Pressure", "Pressure"},
    {"RPM", "RPM"},
    {"Power1", "Power (Watts)"},
    {"Power2", "Power (VA)"},
    {"Power3", "Power (Phase Angle)"},
    {"Power4", "Power (Power Factor)"},
    // tester functions
    {"Continuity Resistance", "Continuity Resistance"},
    {"Insulation Resistance", "Insulation Resistance"},
    {"Insulation Test Voltage", "Insulation Test Voltage"},
    {"Voltage Measurement", "Voltage Measurement"},
    {"Continuity Current", "Continuity Current"},
    {"Insulation Current", "Insulation Current"},
    {"Earth Bond Resistance", "Earth Bond Resistance"},
    {"Earth Bond Current", "Earth Bond Current"},
    {"Insulation Testing", "Insulation Testing"},
    {"PAT Leakage Testing", "Leakage Current"},
    {"Trip Current", "Trip Current"},
    {"Trip Time", "Trip Time"},
    {"Current Duration", "Current Duration"},
    {"Mains V Measure", "Mains Voltage Measurement"},
    // print types
    {"Comment Line", "Comment Line"},
    {"Title Line", "Title Line"},
    {"Always Print Test", "Always Print Test"},
    {"Print Only If Failed", "Print Only If Failed"},
    {"Do Not Print Test", "Do Not Print Test"},
    {"Only If Completed", "Print If Completed"},
    // waveforms
    {"Wave1", "D.C. (+VE)"},
    {"Wave2", "D.C. (-VE)"},
    {"Wave3", "Square Wave"},
    {"Wave4", "Trapezoidal"},
}};

// Each row pairs a control with the key of its text. The key is not the English caption: the tab
// AdvFlipLab, captioned "Advanced", uses "Formula", and EXITBUT uses "Back". Controls may share a
// key, as TOLLAB and Label26 share "Accuracy", so one translated text serves both. Controls of an
// indexed group carry the index in brackets, "ListHeader(0)", unlike the "DPText_0" form of the
// bound controls.
constexpr EditorCaptionKey kCaptionKeys[] = {
    // labels
    {"TITLAB", "Test Title"},
    {"TVALLAB", "Test Value"},
    {"Label1", "Test Type"},
    {"TestFuncLab", "Test Function"},
    {"TOLLAB", "Accuracy"},
    {"Label26", "Accuracy"},
    {"PERVALINDLAB", "%Read"},
    {"Label3", "%Range"},
    {"Label8", "Inst Range"},
    {"Label22", "ZeroTAcc"},
    {"COUNTLAB", "Counts"},
    {"THERMOLAB", "Thermocouple Type"},
    {"UNCERLAB", "Uncertainties"},
    {"DPTEXTLAB(0)", "Test Value DP"},
    {"DPTEXTLAB(1)", "Reading DP"},
    {"DMMLAB", "DMM Range"},
    {"FREQLAB", "Frequency"},
    {"Label2", "Waveform"},
    {"Label5", "AmpFreq"},
    {"Label7", "GratHi"},
    {"Label20", "Question"},
    {"Label21", "Result"},
    {"Label6", "Print Type"},
    {"COMCOMLAB", "CommentTitle"},
    {"ComTitLab(0)", "CommTip"},
    {"ComTitLab(1)", "TitTip"},
    {"BLLab", "BLANK LINE"},
    {"PBLab", "PAGE BREAK"},
    {"Label19", "Pretest"},
    {"Label23", "Posttest"},
    {"Label15", "CommandTip"},
    {"GPIBLab(8)", "Unit Under Test"},
    {"GPIBLab(9)", "Default System Multimeter"},
    {"SPEECHLAB", "CoilTurns"},
    {"FORMLAB", "Formula"},
    {"Label9", "Autostep"},
    {"Label16", "Samples"},
    {"Label17", "ExtCon"},
    {"Label14", "ExtAdj"},
    {"Label18", "Spec"},
    {"BEFSCANLAB", "ShowHelp"},
    {"Label10", "BTestPicText"},
    {"Label11", "CTestPicText"},
    {"Label12", "BTestPrompt"},
    {"Label13", "CalPrompt"},
    {"Label27", "Link To"},
    {"Label28", "Link To"},
    // list headings
    {"ListHeader(0)", "Test Title"},
    {"ListHeader(1)", "Test Value"},
    {"ListHeader(2)", "Accuracy"},
    {"ListHeader(3)", "Uncertainties"},
    // tab buttons
    {"TypeFlipLab", "TEST"},
    {"PromptFlipLab", "Prompts"},
    {"IEEEFlipLab", "Instruments"},
    {"AdvFlipLab", "Formula"},
    {"PrintFlipLab", "Print"},
    // command buttons
    {"EXITBUT", "Back"},
    {"GOTOBUT", "Show All"},
    {"UNDOBUT", "UNDO"},
    {"DELBUT", "Delete"},
    {"INSERTBUT", "Insert"},
    {"PASTEBUT", "Paste"},
    {"COPYBUT", "COPY"},
    {"PrevBut", "Previous"},
    {"NextBut", "Next"},
    // check boxes, options and the Prompts and Instruments tabs
    {"AutoUnit", "Auto Units"},
    {"AutoCheck", "Auto Uncerts"},
    {"PASSYESOPT", "YES"},
    {"PASSPASSOPT", "Pass"},
    {"PASSNOOPT", "No"},
    {"DataEntryFrame", "Data Entry Method"},
    {"KEYENTOPT", "Keyboard"},
    {"INCDECOPT", "DeviateNom"},
    {"DEVOPT", "DeviateCal"},
    {"BefPromYesOpt", "YES"},
    {"BefPromNoOpt", "No"},
    {"BefBrowse", "ImageVideo"},
    {"CalBrowse", "ImageVideo"},
    {"BefEdit", "TextFile"},
    {"CalEdit", "TextFile"},
    {"BefVFBut", "ViewFolder"},
    {"CalVFBut", "ViewFolder"},
    {"IEEEDEF", "Default"},
    {"IEEECUST", "Custom"},
    {"LabProcPanel", "Auto"},
    {"TraceUncertPanel", "Auto"},
    {"CWinBut", "HideCommandWin"},
    {"POPNoOpt", "Off"},
    {"POPYesOpt", "On"},
    {"DualChk", "DualUnit"},
};

} // namespace

TypeNames::TypeNames() {
    // Every name is filled before any table is read, so an object is usable as it stands and
    // from() need only replace what it finds.
    for (int i = 0; i < kCount; ++i)
        names_[static_cast<size_t>(i)] = QString::fromUtf8(kNames[static_cast<size_t>(i)].english);
}

TypeNames TypeNames::from(const common::lang::LanguageTable& table) {
    TypeNames out;
    // A table that failed to load gives the English names, not an error.
    if (!table.loaded())
        return out;
    for (int i = 0; i < kCount; ++i) {
        // A key the table lacks keeps its English name, so the result can mix the two languages.
        // One row found is enough to set translated_; it does not mean that all 58 were.
        if (const auto text = table.value(QString::fromUtf8(kNames[static_cast<size_t>(i)].key))) {
            out.names_[static_cast<size_t>(i)] = *text;
            out.translated_ = true;
        }
    }
    return out;
}

TypeNames TypeNames::load(const QString& languageDatabasePath, const QString& languageName) {
    // English returns before the database is touched, so it needs no file at all. For another
    // language a failed load is passed on to from(), which then answers in English.
    if (common::lang::isEnglish(languageName))
        return TypeNames();
    return from(
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("SR Types")));
}

QString TypeNames::operator[](int index) const {
    // Indexes count from 1, so 55 reads element 54, the first waveform. An index outside 1 to 58,
    // such as 0, gives an empty string instead of reading past the array.
    return index >= 1 && index <= kCount ? names_[static_cast<size_t>(index - 1)] : QString();
}

QString TypeNames::key(int index) {
    // The key is the same in every language, which makes it the form to look a name up by; the
    // text from operator[] changes with the table.
    return index >= 1 && index <= kCount ? QString::fromUtf8(kNames[static_cast<size_t>(index - 1)].key)
                                         : QString();
}

QString TypeNames::english(int index) {
    // Reads the built-in table, so the name stays English even where operator[] gives a translated
    // one.
    return index >= 1 && index <= kCount ? QString::fromUtf8(kNames[static_cast<size_t>(index - 1)].english)
                                         : QString();
}

std::span<const EditorCaptionKey> editorCaptionKeys() {
    return kCaptionKeys;
}

bool languageDatabaseInUse(const QString& languageName, const QString& languageDatabasePath) {
    // The tests run from left to right and stop at the first that fails, so the database is looked
    // for only when the language is not English and the path is not blank. True means the file was
    // located, not that a table could be loaded from it; formulaHelp therefore tests its table
    // separately.
    return !common::lang::isEnglish(languageName) && !languageDatabasePath.trimmed().isEmpty() &&
           common::lang::locateLanguageDatabase(languageDatabasePath).has_value();
}

std::optional<FormulaHelp> formulaHelp(bool languageInUse, const common::lang::LanguageTable& srForm) {
    const QChar br = common::CR;
    const QString dashes(80, QLatin1Char('-'));
    if (!languageInUse) {
        // A null entry stands for the dashed rule and an empty string for a blank line; the two
        // must not be swapped. The runs of spaces line up the explanations by eye, so editing a
        // line may mean adjusting them.
        const char* const lines[] = {
            "Formula Key",
            nullptr,
            "X      : Current Test",
            "Txx   : Test xx",
            "Z       : Zero Ohms (from 8400 Series calibrator)",
            "N=     : Set Nominal to [Txx]",
            "",
            "Exx  : External traceable value (as set in Bramik traceability list)",
            "",
            "Valid Operators :",
            "+ - / *",
            "",
            "Examples",
            nullptr,
            "X - T34         : Subtract test 34 from current test",
            "X - Z             : Subtract calibrator zero from current test",
            "X * 0.75        : Multiply current test by 0.75",
            "N=T1            : Set nominal to the result of Test 1",
            "N=T1/2        : Set nominal to the result of Test 1 divided by 2",
            "X=X/E15      : Divide reading by value stored in traceability location 15",
            "N=T10/E15  : Set nominal to value of test 10 divided by value stored in",
            "                       traceability location 15",
        };
        QStringList text;
        for (const char* line : lines)
            text << (line ? QString::fromLatin1(line) : dashes);
        return FormulaHelp{QStringLiteral("Formula Help"), text.join(br)};
    }
    // With another language in use but no table loaded there is no help at all, not the English
    // text, so the caller has to handle nullopt.
    if (!srForm.loaded())
        return std::nullopt;
    // The fallback is an empty string, so a missing row leaves its line blank instead of showing
    // English.
    const auto key = [&](const char* k) { return srForm.text(QString::fromLatin1(k), QString()); };
    QString text = key("FormKey") + br + dashes + br;
    for (const char* k : {"FormInfo1", "FormInfo2", "FormInfo3", "FormInfo4"})
        text += key(k) + br;
    // The loop above has already ended the last line, so the leading break makes a blank line, as
    // do the two breaks after the operators. The operators themselves are symbols and are not
    // looked up.
    text +=
        br + key("ValidOp") + br + QStringLiteral("+ - / *") + br + br + key("Examples") + br + dashes + br;
    for (const char* k : {"Exam1", "Exam2", "Exam3", "Exam4"})
        text += key(k) + br;
    // The last example is added outside the loop so that the text does not end in a break,
    // matching the joined English text.
    text += key("Exam5");
    return FormulaHelp{key("FormHelp"), text};
}

QString CommandBoxes::caption(const common::lang::LanguageTable& texts) const {
    // The translated row has one text, for the button as the window opens; the other state
    // is shown in English.
    return shown_ ? texts.text(QStringLiteral("HideCommandWin"), QStringLiteral("Hide Command Windows"))
                  : QStringLiteral("Show Command Windows");
}

} // namespace stenrow
