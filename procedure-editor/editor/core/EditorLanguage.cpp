#include "procedure-editor/editor/core/EditorLanguage.h"

#include <QFileInfo>

namespace stenrow {

namespace {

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
    for (int i = 0; i < kCount; ++i)
        names_[static_cast<size_t>(i)] = QString::fromUtf8(kNames[static_cast<size_t>(i)].english);
}

TypeNames TypeNames::from(const common::lang::LanguageTable& table) {
    TypeNames out;
    if (!table.loaded())
        return out;
    for (int i = 0; i < kCount; ++i) {
        if (const auto text = table.value(QString::fromUtf8(kNames[static_cast<size_t>(i)].key))) {
            out.names_[static_cast<size_t>(i)] = *text;
            out.translated_ = true;
        }
    }
    return out;
}

TypeNames TypeNames::load(const QString& languageDatabasePath, const QString& languageName) {
    if (common::lang::isEnglish(languageName))
        return TypeNames();
    return from(
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("SR Types")));
}

QString TypeNames::operator[](int index) const {
    return index >= 1 && index <= kCount ? names_[static_cast<size_t>(index - 1)] : QString();
}

QString TypeNames::key(int index) {
    return index >= 1 && index <= kCount ? QString::fromUtf8(kNames[static_cast<size_t>(index - 1)].key)
                                         : QString();
}

QString TypeNames::english(int index) {
    return index >= 1 && index <= kCount ? QString::fromUtf8(kNames[static_cast<size_t>(index - 1)].english)
                                         : QString();
}

std::span<const EditorCaptionKey> editorCaptionKeys() {
    return kCaptionKeys;
}

QString CommandBoxes::caption(const common::lang::LanguageTable& texts) const {
    // The translated row has one text, for the button as the window opens; the other state
    // is shown in English.
    return shown_ ? texts.text(QStringLiteral("HideCommandWin"), QStringLiteral("Hide Command Windows"))
                  : QStringLiteral("Show Command Windows");
}

} // namespace stenrow
