#pragma once
// The texts and options of the test on screen as the editor's checks read them: one member
// per control, named as the control is. The editor window fills it from its controls before
// a check and writes back what a check changed (AutoCharCheck edits seven of the texts).

#include <QString>
#include <QStringView>
#include <span>

namespace stenrow {

// Which of the stability options of the pre-test frame is chosen.
enum class PreTestChoice { None, Seconds, PercentDifference, Samples };

struct TestScreen {
    // The stored codes (captions of the hidden labels), compared without surrounding blanks.
    QString TTYPELAB; // TEST_TYPE
    QString TFUNCLAB; // TEST_FUNCTION

    QString TITLTEXT;       // TEST_TITLE
    QString TVALTEXT;       // TEST_VALUE
    QString INSTRNGLIST;    // INST_RANGE
    QString DMMRNGLIST;     // METER_RANGE
    QString INSTZEROTEXT;   // INST_ZERO
    QString UNCERTEXT;      // UNCERTAINTIES
    QString TotAccText;     // TOLERANCE(+VALUE)
    QString NegAccText;     // OUTPUT_TO_5051, the accuracy (-)
    QString PERVALTEXT;     // %READING
    QString PERFSTEXT;      // %FULL_SCALE
    QString FREQTEXT;       // FREQUENCY
    QString DPText_0;       // NUMBER_OF_DECIMAL_PLACES
    QString DPText_1;       // Read_DP
    QString QUESTEXT;       // the question of a pass / fail test
    QString POPLIMIT;       // PROCEED_ON_PASS
    QString GRATLIST;       // GRATICULE_HEIGHT
    QString AMPFREQLIST;    // the amplitude frequency of a scope amplitude test
    QString WAVELIST;       // WAVEFORM
    QString FORMTEXT;       // FORMULATION
    QString SPEECHPROMTEXT; // BLASTER_TEXT, the clamp-coil turns
    QString THERMOLIST;     // the PRT type, or the phase angle of a power test
    QString VoltageList;    // the voltage of a power test
    QString PreTestText;    // the stability figure of the pre-test frame
    QString COUNTEXT;       // METER_RANGE as display counts
    QString MEASDELTEXT;    // DELAY_BEFORE_MEASUREMENT as typed directly
    QString Text2;          // MinNoSamp
    QString Text4;          // ExtCalPerSpec

    bool FREQTEXTVisible = false;
    bool POPLIMITVisible = false;
    bool PreTestFrameVisible = false;
    PreTestChoice PreTestOption = PreTestChoice::None;
    bool INCDECOPT = false; // result input "Keyboard (deviate)"
    bool DualChk = false;   // "Enable Dual Units"

    // The line of traceability slot 03 in the reference-instrument list (IEEECustList).
    QString slot03Line;
};

// The texts of the screen that the checks read, each by the name of its control.
struct ScreenText {
    QString TestScreen::*member;
    const char* name;
};
std::span<const ScreenText> screenTexts();
// The text of the control of that name; null for a control whose text no check reads.
QString* screenText(TestScreen& screen, QStringView control);

// The codes as the checks compare them.
inline QString testTypeCode(const TestScreen& screen) {
    return screen.TTYPELAB.trimmed();
}
inline QString testFunctionCode(const TestScreen& screen) {
    return screen.TFUNCLAB.trimmed();
}

} // namespace stenrow
