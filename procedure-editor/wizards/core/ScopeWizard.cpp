/*
 * Checks the choices of the oscilloscope page and writes them as test records. The FROM and TO
 * boxes name two entries of a fixed list, and span() expands them into the settings between, which
 * validate(), countTests() and writeSections() rely on alike. validate() comes first, since the
 * writer passes accuracies and bandwidths on without checking them again. The records then follow
 * in a fixed order: general checks, channel select, one block per channel, timebase checks, main
 * and delayed timebase steps. Local flags in writeSections() decide where blank lines and titles
 * go.
 */
#include "procedure-editor/wizards/core/ScopeWizard.h"

#include "common/text/NumberReading.h"
#include "procedure-editor/wizards/core/AccuracyBoxes.h"

#include <algorithm>
#include <iterator>

namespace stenrow::wizards {

// Labels for the GENCHK boxes, with && for a visible & as Qt captions need it. The records take
// their wording from kScopeGeneralTests, so the two tables must keep the same order.
const std::array<const char*, kScopeGeneralChecks> kScopeGeneralCaptions = {"Controls && Indicators",
                                                                            "Display Intensity",
                                                                            "Focus / Astigmatism",
                                                                            "Trace Rotation",
                                                                            "Geometry",
                                                                            "Beam Find",
                                                                            "Graticule Illumination",
                                                                            "Readout",
                                                                            "Storage Operation",
                                                                            "Calibrator Level Output (1)",
                                                                            "Calibrator Level Output (2)",
                                                                            "Calibrator Frequency Output"};
// Place 0 is written once for the whole instrument, places 1 to 8 once per channel. Their record
// texts are in kScopeChannelTests, which starts at place 1.
const std::array<const char*, kScopeAmplitudeChecks> kScopeAmplitudeCaptions = {
    "Channel Select Mode",
    "Variable Balance",
    "Attenuator Balance",
    "Invert Balance",
    "Trigger View",
    "x10 Test",
    "Attenuator / Probe Compensation",
    "Input Coupling",
    "50 OHMS I/P"};
// Same order as kScopeTimebaseTests and kScopeTimebaseKeys, which are read with the same index.
const std::array<const char*, kScopeTimebaseChecks> kScopeTimebaseCaptions = {
    "Sweep Modes", "Trigger Modes [Main]", "Trigger Modes [Delayed]", "x10 Test"};
// The order matters: span() walks from one place to another, so an entry out of sequence would end
// up in the wrong ranges. The texts also go into the records as test values.
const std::array<const char*, 18> kScopeDeflections = {
    "50V/Div",   "20V/Div",   "10V/Div",   "5V/Div",    "2V/Div",    "1V/Div",
    "500mV/Div", "200mV/Div", "100mV/Div", "50mV/Div",  "20mV/Div",  "10mV/Div",
    "5mV/Div",   "2mV/Div",   "1mV/Div",   "500uV/Div", "200uV/Div", "100uV/Div"};
// validate() does not compare with this list: another positive frequency, such as 75MHz, is
// accepted too.
const std::array<const char*, 13> kScopeBandwidthList = {"5MHz",   "10MHz",  "20MHz",  "50MHz",  "100MHz",
                                                         "150MHz", "200MHz", "250MHz", "300MHz", "350MHz",
                                                         "400MHz", "500MHz", "1000MHz"};
// Serves both the main and the delayed timebase, and like the deflections it must stay sorted from
// slowest to fastest for span() to give the settings between two ends.
const std::array<const char*, 30> kScopeTimebases = {
    "5s/Div",   "2s/Div",   "1s/Div",   "500ms/Div", "200ms/Div", "100ms/Div", "50ms/Div",  "20ms/Div",
    "10ms/Div", "5ms/Div",  "2ms/Div",  "1ms/Div",   "500us/Div", "200us/Div", "100us/Div", "50us/Div",
    "20us/Div", "10us/Div", "5us/Div",  "2us/Div",   "1us/Div",   "500ns/Div", "200ns/Div", "100ns/Div",
    "50ns/Div", "20ns/Div", "10ns/Div", "5ns/Div",   "2ns/Div",   "1ns/Div"};

namespace {

QString scopeText(const char* text) {
    return QString::fromUtf8(text);
}

// The English wording of one yes/no check; writeScopeCheck() replaces both texts when the language
// has the check's key.
struct ScopeCheck {
    const char* title;
    const char* prompt;
};

// GENCHK(0..11), keys GenOpt1 to GenOpt12.
const std::array<ScopeCheck, kScopeGeneralChecks> kScopeGeneralTests{{
    {"Controls/indicators", "Do all controls + indicators function correctly?"},
    {"Display intensity", "Is display intensity O.K.?"},
    {"Focus + astigmatism", "Is the display focus & astigmatism O.K.?"},
    {"Trace rotation", "Is the trace rotation O.K.?"},
    {"Geometry", "Is the geometry O.K.?"},
    {"Beam find function", "Is the beam find functioning correctly?"},
    {"Graticule illum.", "Is the graticule illumination functioning correctly?"},
    {"Readout", "Is the readout O.K.?"},
    {"Storage operation", "Is the storage operation O.K.?"},
    {"Calibrator level o/p (1)", "Is the calibrator level output (1) O.K.?"},
    {"Calibrator level o/p (2)", "Is the calibrator level output (2) O.K.?"},
    {"Calibrator frequency o/p", "Is the calibrator frequency output O.K.?"},
}};
// AMPCHK(1..8), keys AmpTest2 to AmpTest9: the title after "CH:" and the channel's name. The
// test follows the box's place: the captions of 1 and 2, and of 4 and 7, name each other's.
const std::array<ScopeCheck, kScopeAmplitudeChecks - 1> kScopeChannelTests{{
    {" Attenuator bal.", "Is the attenuator balance O.K.?"},
    {" Variable bal.", "Is the variable balance O.K.?"},
    {" Invert balance", "Is the invert balance O.K.?"},
    {" Input coupling", "Is the input coupling O.K.?"},
    {" x10 function", "Is the x10 functioning correctly?"},
    {" Att./probe comp.", "Is the attenuator / probe compensation functioning correctly?"},
    {" Trigger view", "Is the trigger view functioning O.K.?"},
    {" 50 OHMS I/P", "Is the 50 OHMS I/P functioning O.K.?"},
}};
// TIMCHK(0..3), keys TBTest1 to TBTest3 and AmpTest6.
const std::array<ScopeCheck, kScopeTimebaseChecks> kScopeTimebaseTests{{
    {"Sweep modes", "Do the sweep modes function O.K.?"},
    {"Trigger modes (main)", "Do the trigger modes (main) function O.K.?"},
    {"Trigger modes (delayed)", "Do the trigger modes (delayed) function O.K.?"},
    {"x10 function", "Is the x10 functioning O.K.?"},
}};
// The last key is also the one the per-channel x10 check gets (AMPCHK[5] makes "AmpTest6"), so one
// translation serves both.
const std::array<const char*, kScopeTimebaseChecks> kScopeTimebaseKeys = {"TBTest1", "TBTest2", "TBTest3",
                                                                          "AmpTest6"};

// Makes a box holding only spaces count as empty wherever this page asks whether something was
// entered.
QString scopeEntry(const QString& box) {
    return box.trimmed();
}

// A check as the build writes it: the English title and prompt, or the key's text and it
// followed by " O.K.?".
void writeScopeCheck(WizardRecords& records, const WizardTexts& texts, const QString& key,
                     const QString& title, const QString& prompt) {
    // The pointer from constData() lives only until the end of this statement, because the byte
    // array is a temporary; it must not be kept for later use.
    const bool translated = texts.translated({key.toUtf8().constData()});
    const QString shown = translated ? texts.text(key, title) : title;
    records.CreateGeneralTest(scopeText("5"), QString(), shown, scopeText("YES"),
                              translated ? shown + scopeText(" O.K.?") : prompt, QString());
}

// `from` lets validate() leave out place 0 of AMPCHK, the channel select check, which needs no
// channel.
template <size_t N> bool anyTickedFrom(const std::array<bool, N>& boxes, size_t from = 0) {
    for (size_t i = from; i < N; ++i)
        if (boxes[i])
            return true;
    return false;
}

} // namespace

const WizardSlots& ScopeWizard::pageSlots() const {
    return *wizardSlots(Wizard::Scope);
}

// Gives the place counted from 1, so that 0 can mean "not in the list". Outer spaces are ignored,
// but the rest must match exactly, capitals included: "1v/div" gives 0.
int ScopeWizard::placeOf(std::span<const char* const> list, const QString& setting) {
    const QString t = setting.trimmed();
    for (size_t i = 0; i < list.size(); ++i)
        if (t == QLatin1String(list[i]))
            return static_cast<int>(i) + 1;
    return 0;
}

// Lists both ends and everything between, in the direction chosen. "1V/Div" to "200mV/Div" are
// places 6 and 8 and give 1V, 500mV and 200mV; swapped ends give the same three in reverse.
QStringList ScopeWizard::span(std::span<const char* const> list, const QString& from, const QString& to) {
    const int a = placeOf(list, from);
    const int b = placeOf(list, to);
    QStringList out;
    // A blank or unknown end yields no settings at all. The return also protects the loop, which
    // reads list[i - 1] and would start before the list with place 0.
    if (a == 0 || b == 0)
        return out;
    const int step = a <= b ? 1 : -1;
    // The end is tested after the entry is added, so the last setting is included in both
    // directions, and equal ends give exactly one entry.
    for (int i = a;; i += step) {
        out << scopeText(list[static_cast<size_t>(i - 1)]);
        if (i == b)
            break;
    }
    return out;
}

// n counts from 1: channel 2 is "2" with UseNumbers and "B" without.
QString ScopeWizard::channelName(int n) const {
    return choices.UseNumbers ? QString::number(n) : QString(QChar(u'A' + (n - 1)));
}

// Text that is not a whole number counts as no channels, and a number outside the range is pulled
// to its nearest limit. Callers can therefore loop or multiply without a check of their own.
int ScopeWizard::channels() const {
    const std::optional<int> n = common::text::StoredWholeNumber<int>(choices.CHANLIST);
    return n ? std::clamp(*n, 0, kScopeMostChannels) : 0;
}

// Both lines are given whatever is selected.
QStringList ScopeWizard::uncertaintyLines() const {
    return {scopeText("Amplitude"), scopeText("Timebase")};
}

// Has to follow writeSections(): what is counted here is what gets a test record there, without
// titles and blank lines. A new kind of test needs a change in both.
int ScopeWizard::countTests() const {
    const ScopeChoices& c = choices;
    int count = 0;
    for (bool b : c.GENCHK)
        count += b ? 1 : 0;
    count += c.AMPCHK[0] ? 1 : 0;
    int perChannel = 0;
    for (const QString& band : c.BANDLIST)
        perChannel += scopeEntry(band).isEmpty() ? 0 : 1;
    for (size_t i = 1; i < c.AMPCHK.size(); ++i)
        perChannel += c.AMPCHK[i] ? 1 : 0;
    perChannel += static_cast<int>(span(kScopeDeflections, c.AMPFROMLIST, c.AMPTOLIST).size());
    // With 2 channels, one bandwidth, two channel checks and three deflection steps this adds 2 x
    // (1 + 2 + 3) = 12. Without a channel the whole block counts as nothing, whatever is ticked in
    // it.
    count += channels() * perChannel;
    count += static_cast<int>(span(kScopeTimebases, c.MAINTIMFROMLIST, c.MAINTIMTOLIST).size());
    count += static_cast<int>(span(kScopeTimebases, c.DELTIMFROMLIST, c.DELTIMTOLIST).size());
    for (bool b : c.TIMCHK)
        count += b ? 1 : 0;
    return count;
}

QStringList ScopeWizard::validate(const WizardTexts& texts) {
    QStringList lines;
    ScopeChoices& c = choices;
    const auto line = [&](const char* key, const char* english) {
        lines << validationLine(texts.text(scopeText(key), scopeText(english)));
    };
    // Read with the index of BANDLIST, as are the arrays in writeSections(); another bandwidth box
    // needs an entry in each of them.
    const char* bandKeys[] = {"ErrMsg5", "ErrMsg6", "ErrMsg7"};
    const char* bandTexts[] = {"Bandwidth (normal) must be a frequency in MHz",
                               "Bandwidth (1) must be a frequency in MHz",
                               "Bandwidth (2) must be a frequency in MHz"};
    for (size_t i = 0; i < c.BANDLIST.size(); ++i) {
        const QString band = scopeEntry(c.BANDLIST[i]);
        if (band.isEmpty())
            continue;
        // The unit is required and its capitals count: "20MHz" passes, while "20" and "20mhz" do
        // not.
        const auto mhz =
            band.endsWith(scopeText("MHz")) ? typedQuantity(band, scopeText("MHz")) : std::nullopt;
        // Zero and negative frequencies are refused as well as text that is no number.
        if (!mhz || !(*mhz > 0))
            lines << validationLine(
                namingBox(texts.text(scopeText(bandKeys[i]), scopeText(bandTexts[i])), c.BANDLIST[i]));
    }
    // writeSections() hands this box to every amplitude step as it stands, so a bad percentage has
    // to be caught here.
    if (!storePercent(c.AMPACCLIST))
        lines << validationLine(
            namingBox(texts.text(scopeText("ErrMsg8"),
                                 scopeText("Amplitude accuracy must be a number (percentage only).")),
                      c.AMPACCLIST));
    if (!storePercent(c.TIMACCLIST))
        lines << validationLine(
            namingBox(texts.text(scopeText("ErrMsg9"),
                                 scopeText("Timebase accuracy must be a number (percentage only).")),
                      c.TIMACCLIST));
    // Starts at place 1, because the channel select check is written without a channel.
    if (anyTickedFrom(c.AMPCHK, 1) && scopeEntry(c.CHANLIST).isEmpty())
        line("ErrMsg10", "Number of amplitude channels must be selected.");
    const QString amplitude[] = {scopeEntry(c.CHANLIST), scopeEntry(c.AMPFROMLIST), scopeEntry(c.AMPTOLIST),
                                 scopeEntry(c.AMPACCLIST)};
    const bool anyAmplitude = std::any_of(std::begin(amplitude), std::end(amplitude),
                                          [](const QString& t) { return !t.isEmpty(); });
    const bool allAmplitude = std::none_of(std::begin(amplitude), std::end(amplitude),
                                           [](const QString& t) { return t.isEmpty(); });
    // Channel count, FROM, TO and accuracy belong together: all four blank is fine, and so is all
    // four filled, but a channel count of 2 with the rest empty gives this line.
    if (anyAmplitude && !allAmplitude)
        line("ErrMsg11", "Missing amplitude information (CH/FROM/TO/ACCURACY).");
    const bool main = !scopeEntry(c.MAINTIMFROMLIST).isEmpty() || !scopeEntry(c.MAINTIMTOLIST).isEmpty();
    const bool delayed = !scopeEntry(c.DELTIMFROMLIST).isEmpty() || !scopeEntry(c.DELTIMTOLIST).isEmpty();
    if (main && !delayed && scopeEntry(c.TIMACCLIST).isEmpty())
        line("ErrMsg12", "Missing main timebase information (FROM/TO/ACCURACY).");
    // Either end filled marks the delayed timebase as wanted, and then the other end and the
    // accuracy, which it shares with the main timebase, must be there too.
    if (delayed && (scopeEntry(c.DELTIMFROMLIST).isEmpty() || scopeEntry(c.DELTIMTOLIST).isEmpty() ||
                    scopeEntry(c.TIMACCLIST).isEmpty()))
        line("ErrMsg13", "Missing delayed timebase information (FROM/TO/ACCURACY).");
    // Asked only when nothing else was reported, so the user first sees the more exact lines. It
    // also catches a page with just a bandwidth and no channel, which counts as 0 tests.
    if (lines.isEmpty() && countTests() == 0)
        line("ErrMsg14", "Please select at least ONE oscilloscope test to continue.");
    return lines;
}

void ScopeWizard::writeSections(WizardRecords& records, const WizardTexts& texts) {
    const ScopeChoices& c = choices;
    // Tells whether a record has been written yet; blank lines separate blocks, and this keeps one
    // from opening the procedure.
    bool written = false;
    bool generalTitle = false;
    const auto title = [&](const char* key, const char* english) {
        records.CreateTitleTest(texts.text(scopeText(key), scopeText(english)));
        written = true;
    };

    // 1. General checks, 2. the channel select check.
    for (size_t j = 0; j < kScopeGeneralTests.size(); ++j) {
        if (!c.GENCHK[j])
            continue;
        // The title waits for the first ticked check, so a page without general checks does not
        // get an empty heading.
        if (!generalTitle)
            title("General Tests", "General Tests");
        generalTitle = true;
        writeScopeCheck(records, texts, QStringLiteral("GenOpt%1").arg(j + 1),
                        scopeText(kScopeGeneralTests[j].title), scopeText(kScopeGeneralTests[j].prompt));
    }
    // The channel select check shares the general title: after general checks it follows a blank
    // line, and on its own it brings the title itself.
    if (c.AMPCHK[0]) {
        if (generalTitle)
            records.CreateBlankLine();
        else
            title("General Tests", "General Tests");
        writeScopeCheck(records, texts, scopeText("AmpTest1"), scopeText("Channel select mode"),
                        scopeText("Does the channel select mode function O.K.?"));
        written = true;
    }

    // 3. Per channel: bandwidth, channel checks, amplitude steps.
    const QStringList steps = span(kScopeDeflections, c.AMPFROMLIST, c.AMPTOLIST);
    // The translated heading is joined from two keys, so both are asked for; otherwise the English
    // heading is used whole.
    const bool byKeys = texts.translated({"Amplitude", "Channel"});
    const bool english = !texts.translated({}); // another language names a step by its setting alone
    for (int n = 1; n <= channels(); ++n) {
        const QString name = channelName(n);
        if (written)
            records.CreateBlankLine();
        records.CreateTitleTest(byKeys ? texts.text(scopeText("Amplitude"), {}) + scopeText(" : ") +
                                             texts.text(scopeText("Channel"), {}) + scopeText(" : ") + name
                                       : scopeText("Amplitude : Channel ") + name);
        written = true;
        // The first limit is a filler: the main bandwidth is named by "Bandwidth" alone, and the
        // tests on b below keep the empty key from being looked up.
        const char* limits[] = {"", "Limit1", "Limit2"};
        const char* suffixes[] = {" B/W test (main)", " B/W test (1)", " B/W test (2)"};
        const char* prompts[] = {"Is the bandwidth (main) O.K.?", "Is the bandwidth (limit 1) O.K.?",
                                 "Is the bandwidth (limit 2) O.K.?"};
        for (size_t b = 0; b < c.BANDLIST.size(); ++b) {
            const QString band = scopeEntry(c.BANDLIST[b]);
            if (band.isEmpty())
                continue;
            // The two limited bandwidths need their limit key as well, because the translated
            // title is put together from both texts.
            const bool translated =
                b == 0 ? texts.translated({"Bandwidth"}) : texts.translated({"Bandwidth", limits[b]});
            QString testTitle = scopeText("CH:") + name + scopeText(suffixes[b]);
            QString prompt = scopeText(prompts[b]);
            // The translated title leaves out the "CH:" part, so the channel is then named by the
            // heading above alone. The prompt is built from the title and must come after it is
            // complete.
            if (translated) {
                testTitle = texts.text(scopeText("Bandwidth"), {});
                if (b > 0)
                    testTitle += QLatin1Char(' ') + texts.text(scopeText(limits[b]), {});
                prompt = testTitle + scopeText(" O.K.?");
            }
            // The entered frequency is the test value. The last argument, which carries the
            // accuracy for amplitude and timebase steps, stays empty for a bandwidth.
            records.CreateGeneralTest(scopeText("1"), scopeText("4"), testTitle, band, prompt, QString());
        }
        // The key counts one above the box and the table one below: box 3 uses "AmpTest4" and
        // entry 2, giving "CH:A Invert balance" for channel A.
        for (size_t i = 1; i < c.AMPCHK.size(); ++i)
            if (c.AMPCHK[i])
                writeScopeCheck(records, texts, QStringLiteral("AmpTest%1").arg(i + 1),
                                scopeText("CH:") + name + scopeText(kScopeChannelTests[i - 1].title),
                                scopeText(kScopeChannelTests[i - 1].prompt));
        // In English, channel A at 1V/Div gets the title "CH:A 1V/Div" and the prompt "Select CH:
        // A 1V/Div range"; in another language both are just "1V/Div".
        for (const QString& entry : steps)
            records.CreateGeneralTest(
                scopeText("1"), scopeText("1"),
                !english ? entry : scopeText("CH:") + name + QLatin1Char(' ') + entry, entry,
                !english ? entry
                         : scopeText("Select CH: ") + name + QLatin1Char(' ') + entry + scopeText(" range"),
                scopeEntry(c.AMPACCLIST));
    }

    // 4. Timebase checks, 5. main and 6. delayed timebase steps.
    bool timebaseTitle = false;
    // Opens the timebase part once, for whichever comes first, a ticked check or the main steps;
    // timebaseTitle records that it is done.
    const auto timebase = [&] {
        if (written)
            records.CreateBlankLine();
        title("Timebase Tests", "Timebase");
        timebaseTitle = true;
    };
    for (size_t k = 0; k < kScopeTimebaseTests.size(); ++k) {
        if (!c.TIMCHK[k])
            continue;
        if (!timebaseTitle)
            timebase();
        writeScopeCheck(records, texts, scopeText(kScopeTimebaseKeys[k]),
                        scopeText(kScopeTimebaseTests[k].title), scopeText(kScopeTimebaseTests[k].prompt));
    }
    // Shared by main and delayed steps, which differ only in key and wording. With a translated
    // key the title and prompt are that text alone, and the setting is carried by the test value.
    const auto walk = [&](const QStringList& settings, const char* key, const char* titleText,
                          const char* promptText) {
        const bool translated = texts.translated({key});
        for (const QString& entry : settings) {
            const QString shown = texts.text(scopeText(key), {});
            records.CreateGeneralTest(
                scopeText("1"), scopeText("2"), translated ? shown : scopeText(titleText) + entry, entry,
                translated ? shown
                           : scopeText("Select ") + scopeText(promptText) + entry + scopeText(" range"),
                scopeEntry(c.TIMACCLIST));
        }
    };
    const QStringList mainSteps = span(kScopeTimebases, c.MAINTIMFROMLIST, c.MAINTIMTOLIST);
    // After timebase checks a blank line is enough, as the title is already there; without them
    // the main steps open the part themselves.
    if (!mainSteps.isEmpty()) {
        if (timebaseTitle)
            records.CreateBlankLine();
        else
            timebase();
        walk(mainSteps, "Main TB", "Main T/B ", "main timebase ");
    }
    // An empty span makes this call write nothing, so a page without a delayed timebase needs no
    // test here.
    walk(span(kScopeTimebases, c.DELTIMFROMLIST, c.DELTIMTOLIST), "Del TB", "Del. T/B ", "delayed timebase ");
}

} // namespace stenrow::wizards
