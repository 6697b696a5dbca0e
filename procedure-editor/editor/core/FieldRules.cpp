/*
 * Pure text rules between the editor's controls and the stored fields: each function takes the
 * current text and returns the new one, with no state kept between calls. Three of them add,
 * replace or remove a suffix or flag character, one formats a list cell, and one looks up a
 * control's help line by name.
 */
#include "procedure-editor/editor/core/FieldRules.h"

namespace stenrow {

QString fourWireText(const QString& text, bool fourWire) {
    // A lone "R" has no value in front of it and is left alone.
    if (text.size() < 2)
        return text;
    // "100R" becomes "100R4". A second call finds the "4" at the end and changes nothing, so the
    // rule can be applied repeatedly.
    if (fourWire && text.endsWith(QLatin1Char('R')))
        return text + QLatin1Char('4');
    if (!fourWire && text.endsWith(QLatin1String("R4")))
        return text.left(text.size() - 1);
    return text;
}

QString dualUnitsField(const std::optional<QString>& calInstrument, bool enabled) {
    const QString flag = enabled ? QStringLiteral("Y") : QStringLiteral("N");
    // The result is two characters in either branch: enabling turns "YN" into "YY", and a Null
    // field into "NY".
    if (!calInstrument || calInstrument->size() < 2)
        return QLatin1Char('N') + flag;
    return calInstrument->left(1) + flag;
}

QString commentWithEditMarker(const QString& comment, bool editable, int maxLength) {
    const QString marker = QStringLiteral(" <Q>");
    const bool marked = comment.endsWith(QLatin1String("<Q>"));
    // With the limit at 80, an 80-character comment keeps 76 and gains the 4 of the marker, while
    // a 60-character one stays whole and becomes 64. The lower bound of 0 matters because left()
    // returns the whole text for a negative length.
    if (editable && !marked)
        return comment.left(std::max(0, maxLength - int(marker.size()))) + marker;
    // Four characters go, the blank before the marker included: "Zero check <Q>" becomes "Zero
    // check".
    if (!editable && marked)
        return comment.left(comment.size() - 4);
    return comment;
}

QString oscilloscopeAccuracyCell(const QString& testFunction, const QString& pctReading) {
    if (pctReading.isEmpty())
        return {};
    const QString f = testFunction.trimmed();
    // The comparison is on text, not on a number: "0.5" stays "0.5" for function "3" and becomes
    // "0.5%" for function "2".
    return f == u"3" || f == u"4" ? pctReading : pctReading + QLatin1Char('%');
}

QString fieldHelpLine(const QString& objectName) {
    static const std::pair<const char*, const char*> kHelp[] = {
        {"TITLTEXT", "Enter a test title/description (maximum 20 characters)"},
        {"TVALTEXT", "Enter the test value (with units) in this box"},
        {"PERVALTEXT", "Enter the percentage of test value in this box"},
        {"PERFSTEXT", "Enter the percentage of full scale value in this box"},
        {"INSTRNGLIST", "Enter the instrument range (with units) or select from list"},
        {"INSTZEROTEXT", "Enter the zero value/total accuracy (with units) in this box"},
        {"COUNTEXT", "Enter the number of counts required."},
        {"UNCERTEXT", "Enter uncertainties applicable to this test only"},
        {"FREQTEXT", "Enter the test frequency in this box"},
        {"AMPFREQLIST", "Enter/select an amplitude frequency for this test"},
        {"GRATLIST", "Select/enter the graticule height required for this test (2,4,6 or 8)"},
        {"WAVELIST",
         "Select a waveform for this test (expects : D.C.(+VE), D.C.(-VE), Square Wave or Trapezoidal)"},
        {"DMMRNGLIST", "Select/enter the dmm range used to measure the output for this test"},
        {"DPText(0)", "Select the number of Test Value D.P. (min. = 0, max. = 8)"},
        {"DPText(1)", "Select the number of Reading D.P. (min. = 0, max. = 8)"},
        {"QUESTEXT", "Enter text to correspond with the expected result (eg. IS L.E.D. ON? with an expected "
                     "result of YES)"},
        {"SPEECHPROMTEXT", "Enter the number of coil turns for this test"},
        {"Text2", "Enter the number of samples before autostep proceeds"},
        {"Text1", "Set the full path and filename of an external calibration program"},
        {"Text3", "Set the full path and filename of an external control program"},
        {"PreComText", "Enter the 'Pre-Test' commands here (double click to toggle large / small  window)"},
        {"PostComText", "Enter the 'Post-Test' commands here (double click to toggle large / small  window)"},
    };
    // Names must match exactly, case and index included, so "DPText(0)" and "DPText(1)" need
    // entries of their own.
    for (const auto& [name, help] : kHelp)
        if (objectName == QLatin1String(name))
            return QString::fromLatin1(help);
    return {};
}

} // namespace stenrow
