#pragma once
// The prompt screens before a test without their windows: where the procedure's prompt
// files are, what a prompt file holds (text lines, a picture, a video for the desktop's
// player), the cold-junction choice of thermocouple tests, and the byte the 5051's front
// lamps flash while a prompt is open.

#include "calibration-run/context/TestRun.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace common {
class DialogService;
class ProcessService;
} // namespace common

namespace runval {

struct CurrentTestData;
namespace dio {
class DioCard;
}

enum class PromptFileKind { Text, Picture, Video, Other };
// By the name's ending in any letter case: TXT; BMP, JPG; AVI, MPEG, MPG, WMV, DAT.
PromptFileKind PromptKindOf(const QString& name);

// The folder of the procedure's prompt files: "<model> [<procedure>]/Prompt Files" inside the
// procedures folder when the model's folder exists, else the Help folder beside the
// procedures folder. Names are matched without regard to letter case.
QString PromptFolder(const QString& procPath, const QString& curModelNo, const QString& procName);

// What the picture prompt screen shows for the test's prompt file.
struct PromptContent {
    PromptFileKind kind = PromptFileKind::Other;
    QString path;       // the file as found (or as named, when missing)
    QStringList lines;  // a text file's lines, each trimmed
    QString promptText; // the prompt line (the video hint when the prompt is empty)
    bool missing = false;
    bool videoStarted = false;
};
// Reads the prompt file `name` (stored text: a bare name is made a safe file name and found in
// the prompt folder; a name holding "connection prompts" is a full path). A missing text or
// video file gives its box; a video starts in the desktop's player without waiting.
PromptContent LoadPromptFile(const TestRun& run, const QString& name, common::DialogService& dialogs,
                             common::ProcessService* processes);

// The byte flashed on the 5051 for the current test; `textScreen` for the text prompt screen
// (whose oscilloscope tests flash their own pattern, byte 0). Sets the test's nominal unit.
int FlashByte(CurrentTestData& test, const QString& uut5051Term, bool textScreen);

// The flashing of the 5051's lamps: every tick flips the phase and writes the byte (lit) or
// 0 (dark) to the card's data port, then the strobe sequence to port B.
class PromptFlasher {
public:
    PromptFlasher(dio::DioCard& card, int flashByte, bool scopePattern)
        : card_(card), byte_(flashByte), scope_(scopePattern) {}
    static constexpr int kPeriodMs = 500;
    void tick();
    bool lit() const { return lit_; }

private:
    dio::DioCard& card_;
    int byte_;
    bool scope_;
    bool lit_ = false;
};

// The cold-junction choice of the text prompt screen for thermocouple tests.
struct ColdJunctionView {
    bool shown = false;     // a thermocouple test of a meter kind (functions 13 to 20)
    bool boxEnabled = true; // the temperature can be typed (not with the 8405 or AUTO)
    QString temperature;    // the box's text
    bool automatic = false;
};
ColdJunctionView ColdJunctionFor(const TestRun& run);
// The operator chose AUTO (true) or Manual; returns whether the temperature box is enabled.
bool ChooseColdJunction(TestRun& run, bool automatic);
// The temperature typed in the locale's form: kept as the run's cold-junction temperature, in
// the one form it is sent in ("21,5" in German gives "21.5"), when it is a number read whole;
// false, and the temperature as it was, for any other text ("21.521.5", "21°").
bool SetColdJunctionTemp(TestRun& run, const QString& typed, const QLocale& locale = QLocale());
// The word that refuses a typed cold-junction temperature that is no number, naming the text.
QString ColdJunctionRefusalTitle();
QString ColdJunctionRefusalText(const QString& typed);

} // namespace runval
