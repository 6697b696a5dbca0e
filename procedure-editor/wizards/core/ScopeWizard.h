#pragma once
// The oscilloscope page without its window: its choices, its checks, its test count and its
// sections. Yes/no checks of the display and controls, per channel the bandwidth tests, the
// channel checks and the amplitude steps over a span of the deflection list, the timebase
// checks and the main and delayed timebase steps; every test is a general test. The fixed
// lists run from the largest setting to the smallest; a span is kept as the settings chosen
// and walked between their places in the list, in either direction.

#include "procedure-editor/wizards/core/WizardFrame.h"

#include <array>
#include <QString>
#include <QStringList>
#include <span>

namespace stenrow::wizards {

inline constexpr int kScopeGeneralChecks = 12;
inline constexpr int kScopeAmplitudeChecks = 9;
inline constexpr int kScopeTimebaseChecks = 4;
inline constexpr int kScopeBandwidths = 3; // the bandwidth, limit (1) and limit (2)
inline constexpr int kScopeMostChannels = 8;

extern const std::array<const char*, kScopeGeneralChecks> kScopeGeneralCaptions;
extern const std::array<const char*, kScopeAmplitudeChecks> kScopeAmplitudeCaptions;
extern const std::array<const char*, kScopeTimebaseChecks> kScopeTimebaseCaptions;
// The fixed lists (without their leading empty entry).
extern const std::array<const char*, 18> kScopeDeflections;
extern const std::array<const char*, 13> kScopeBandwidthList;
extern const std::array<const char*, 30> kScopeTimebases;

struct ScopeChoices {
    std::array<bool, kScopeGeneralChecks> GENCHK{};
    std::array<bool, kScopeAmplitudeChecks> AMPCHK{};
    std::array<bool, kScopeTimebaseChecks> TIMCHK{};
    bool UseNumbers = false; // AmpChanOpt(1); AmpChanOpt(0) names channels by letter
    QString CHANLIST;        // "" or "1" to "8"
    std::array<QString, kScopeBandwidths> BANDLIST;
    QString AMPFROMLIST, AMPTOLIST, AMPACCLIST; // settings of the deflection list, accuracy %
    QString MAINTIMFROMLIST, MAINTIMTOLIST, DELTIMFROMLIST, DELTIMTOLIST, TIMACCLIST;
    bool IPTypeChk = true; // "Use Keyboard Entry For All Tests"
};

class ScopeWizard : public WizardPage {
public:
    ScopeChoices choices;

    const WizardSlots& pageSlots() const override;
    // The page's lines; the accuracy boxes are rewritten as stored ("1,5" -> "1.5").
    QStringList validate(const WizardTexts& texts) override;
    QStringList uncertaintyLines() const override;
    // The tests written: the checks, and per channel its bandwidth tests, checks and steps.
    int countTests() const override;
    void writeSections(WizardRecords& records, const WizardTexts& texts) override;

    // The place of `setting` in `list` from 1 (0: none or not in the list).
    static int placeOf(std::span<const char* const> list, const QString& setting);
    // The settings from `from` to `to` of `list`, both included, in the order walked; empty
    // unless both are in the list.
    static QStringList span(std::span<const char* const> list, const QString& from, const QString& to);
    // Channel n (from 1): "A" to "H", or the number.
    QString channelName(int n) const;

private:
    int channels() const;
};

} // namespace stenrow::wizards
