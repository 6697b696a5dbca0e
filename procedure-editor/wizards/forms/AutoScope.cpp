/*
 * Builds the oscilloscope page of the wizard in three columns and moves its values between widgets
 * and the choices in logic_. The constructor makes the tick boxes, radio buttons and lists with
 * the pagecontrols helpers, keeps pointers to them, and finishes by calling showChoices. After
 * that readChoices and showChoices are mirror images over the same set of widgets, so a control
 * added to one needs its counterpart in the other. The object names set during construction tie
 * the controls to pageCaptions, which gives the language key for each.
 */
#include "procedure-editor/wizards/forms/AutoScope.h"

#include "procedure-editor/wizards/forms/PageControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

namespace stenrow {

using pagecontrols::comboText;
using pagecontrols::setComboText;

AutoScope::AutoScope(StenrowContext& context, CreateView& main, QWidget* parent)
    : PageForm(context, main, Wizard::Scope, parent) {
    using namespace wizards;
    using namespace pagecontrols;
    // A short name for the text conversion, used for captions and object names alike throughout
    // the constructor.
    const auto s = utf8;
    // Each fixed list begins with its empty entry.
    const auto withEmpty = [](const auto& list) { return entries(list, true); };
    // The last argument asks for the leading empty entry here too, so a number list can also be
    // left without a choice.
    const auto numbers = [](int from, int to) { return numberEntries(from, to, true); };
    auto* columns = new QHBoxLayout;
    body()->addLayout(columns);

    // 1 General tests.
    auto* general = frame(this, s("General Tests"), s("GenFrame"));
    auto* genLayout = new QVBoxLayout(general);
    genLayout->setSpacing(1);
    // The loop index picks the caption, the object name and the array slot together, so
    // kScopeGeneralCaptions must have an entry for every element of genChecks_.
    for (size_t j = 0; j < genChecks_.size(); ++j) {
        genChecks_[j] = check(general, s(kScopeGeneralCaptions[j]), QStringLiteral("GENCHK_%1").arg(j));
        genLayout->addWidget(genChecks_[j]);
    }
    // The stretch takes up the spare height, which keeps the boxes packed at the top of the
    // column.
    genLayout->addStretch();
    columns->addWidget(general);

    // 2 Amplitude tests.
    auto* amplitude = frame(this, s("Amplitude Tests"), s("AmpFrame"));
    auto* ampLayout = new QVBoxLayout(amplitude);
    ampLayout->setSpacing(1);
    for (size_t i = 0; i < ampChecks_.size(); ++i) {
        ampChecks_[i] = check(amplitude, s(kScopeAmplitudeCaptions[i]), QStringLiteral("AMPCHK_%1").arg(i));
        ampLayout->addWidget(ampChecks_[i]);
    }
    // Both radio buttons get the same parent. Qt makes radio buttons under one parent exclusive,
    // so checking one clears the other; showChoices relies on this and sets only the one it wants.
    // Position 1 must stay the numbers option, since readChoices takes UseNumbers from it.
    chanOpts_[0] = option(amplitude, s("Use Letters    (eg. CH A)"), s("AmpChanOpt_0"));
    chanOpts_[1] = option(amplitude, s("Use Numbers (eg. CH 1)"), s("AmpChanOpt_1"));
    ampLayout->addWidget(chanOpts_[0]);
    ampLayout->addWidget(chanOpts_[1]);
    auto* ampGrid = new QGridLayout;
    ampGrid->setVerticalSpacing(2);
    // The upper end comes from kScopeMostChannels, so the range offered follows that constant.
    chanList_ = list(amplitude, s("CHANLIST"), numbers(1, kScopeMostChannels));
    ampGrid->addWidget(label(amplitude, s("Number of Channels"), s("ChanLab")), 0, 0);
    ampGrid->addWidget(chanList_, 0, 1);
    // Must have one caption for each element of bandLists_, because the loop below indexes it with
    // the same counter.
    const char* bandCaptions[] = {"Bandwidth", "Limit (1)", "Limit (2)"};
    for (size_t b = 0; b < bandLists_.size(); ++b) {
        // The BANDLIST_ prefix matters beyond this line: boxUnit in the class matches it to give
        // these boxes the unit MHz.
        bandLists_[b] =
            list(amplitude, QStringLiteral("BANDLIST_%1").arg(b), withEmpty(kScopeBandwidthList), true);
        // Row 0 holds the channel count, so bandwidth b goes in row b + 1: boxes 0 to 2 fill rows
        // 1 to 3. The rows that follow are fixed numbers starting at 4, so another bandwidth box
        // would need them moved down.
        ampGrid->addWidget(label(amplitude, s(bandCaptions[b]), QStringLiteral("BandLab_%1").arg(b)),
                           static_cast<int>(b) + 1, 0);
        ampGrid->addWidget(bandLists_[b], static_cast<int>(b) + 1, 1);
    }
    ampGrid->addWidget(label(amplitude, s("Attenuator Range"), s("AttLab")), 4, 0, 1, 2);
    // Both ends of the span are filled from the same list. Nothing here ties them together, so any
    // pair can be selected, including one where FROM comes after TO.
    ampFrom_ = list(amplitude, s("AMPFROMLIST"), withEmpty(kScopeDeflections));
    ampTo_ = list(amplitude, s("AMPTOLIST"), withEmpty(kScopeDeflections));
    ampAcc_ = list(amplitude, s("AMPACCLIST"), numbers(1, 5), true);
    ampGrid->addWidget(label(amplitude, s("FROM"), s("AmpFromLab")), 5, 0);
    ampGrid->addWidget(ampFrom_, 5, 1);
    ampGrid->addWidget(label(amplitude, s("TO"), s("AmpToLab")), 6, 0);
    ampGrid->addWidget(ampTo_, 6, 1);
    ampGrid->addWidget(label(amplitude, s("ACCURACY (%)"), s("AmpAccLab")), 7, 0);
    ampGrid->addWidget(ampAcc_, 7, 1);
    ampLayout->addLayout(ampGrid);
    ampLayout->addStretch();
    columns->addWidget(amplitude);

    // 3 Timebase tests.
    auto* timebase = frame(this, s("Timebase Tests"), s("TimFrame"));
    auto* timLayout = new QVBoxLayout(timebase);
    timLayout->setSpacing(1);
    // Same pattern as the other two columns: one index for caption, object name and slot.
    for (size_t k = 0; k < timChecks_.size(); ++k) {
        timChecks_[k] = check(timebase, s(kScopeTimebaseCaptions[k]), QStringLiteral("TIMCHK_%1").arg(k));
        timLayout->addWidget(timChecks_[k]);
    }
    auto* timGrid = new QGridLayout;
    timGrid->setVerticalSpacing(2);
    // Main and delayed spans offer the same timebases but are separate lists, each with its own
    // field in choices.
    mainFrom_ = list(timebase, s("MAINTIMFROMLIST"), withEmpty(kScopeTimebases));
    mainTo_ = list(timebase, s("MAINTIMTOLIST"), withEmpty(kScopeTimebases));
    delFrom_ = list(timebase, s("DELTIMFROMLIST"), withEmpty(kScopeTimebases));
    delTo_ = list(timebase, s("DELTIMTOLIST"), withEmpty(kScopeTimebases));
    timAcc_ = list(timebase, s("TIMACCLIST"), numbers(1, 5), true);
    // The headings span both columns, in rows 0 and 3, with their FROM and TO rows directly
    // beneath. The accuracy row comes last, in row 6.
    timGrid->addWidget(label(timebase, s("Main Timebase"), s("MainLab")), 0, 0, 1, 2);
    timGrid->addWidget(label(timebase, s("FROM"), s("MainFromLab")), 1, 0);
    timGrid->addWidget(mainFrom_, 1, 1);
    timGrid->addWidget(label(timebase, s("TO"), s("MainToLab")), 2, 0);
    timGrid->addWidget(mainTo_, 2, 1);
    timGrid->addWidget(label(timebase, s("Delayed Timebase"), s("DelLab")), 3, 0, 1, 2);
    timGrid->addWidget(label(timebase, s("FROM"), s("DelFromLab")), 4, 0);
    timGrid->addWidget(delFrom_, 4, 1);
    timGrid->addWidget(label(timebase, s("TO"), s("DelToLab")), 5, 0);
    timGrid->addWidget(delTo_, 5, 1);
    timGrid->addWidget(label(timebase, s("ACCURACY (%)"), s("TimAccLab")), 6, 0);
    timGrid->addWidget(timAcc_, 6, 1);
    timLayout->addLayout(timGrid);
    timLayout->addStretch();
    // Added after the stretch, so this box sits at the foot of the column, apart from the timebase
    // checks.
    ipType_ = check(timebase, s("Use Keyboard Entry For All Tests"), s("IPTypeChk"));
    timLayout->addWidget(ipType_);
    columns->addWidget(timebase);

    // Needs every control to exist and every list to be filled, since it selects the stored text
    // in each.
    showChoices();
}

// The controls are descendants of the page, so Qt deletes them with it.
AutoScope::~AutoScope() = default;

std::vector<WizardForm::Caption> AutoScope::pageCaptions() const {
    // Names and keys made once, for the life of the program.
    static const std::vector<std::pair<std::string, std::string>> numbered = [] {
        // Boxes count from 0 and keys from 1, hence the + 1: GENCHK_0 goes with GenOpt1 and
        // AMPCHK_8 with AmpTest9.
        std::vector<std::pair<std::string, std::string>> out;
        for (int j = 0; j < wizards::kScopeGeneralChecks; ++j)
            out.emplace_back("GENCHK_" + std::to_string(j), "GenOpt" + std::to_string(j + 1));
        for (int i = 0; i < wizards::kScopeAmplitudeChecks; ++i)
            out.emplace_back("AMPCHK_" + std::to_string(i), "AmpTest" + std::to_string(i + 1));
        // Stops after three boxes because the fourth does not follow the pattern: TIMCHK_3 has its
        // own row in the table below, with the key AmpTest6.
        for (int k = 0; k < 3; ++k)
            out.emplace_back("TIMCHK_" + std::to_string(k), "TBTest" + std::to_string(k + 1));
        return out;
    }();
    // The rows that follow no numbering. Labels with the same wording share a key, as the three
    // FROM labels do.
    std::vector<Caption> captions{{"", "Oscilloscope Caption"},
                                  {"TIMCHK_3", "AmpTest6"},
                                  {"IPTypeChk", "UseKB"},
                                  {"UNCERTCHK", "AutoUncert"},
                                  {"AmpChanOpt_0", "Use Letters"},
                                  {"AmpChanOpt_1", "Use Numbers"},
                                  {"GenFrame", "General Tests"},
                                  {"AmpFrame", "Amplitude Tests"},
                                  {"TimFrame", "Timebase Tests"},
                                  {"ChanLab", "Number of Channels"},
                                  {"BandLab_0", "Bandwidth"},
                                  {"BandLab_1", "Limit1"},
                                  {"BandLab_2", "Limit2"},
                                  {"AttLab", "AttRng"},
                                  {"AmpFromLab", "From"},
                                  {"MainFromLab", "From"},
                                  {"DelFromLab", "From"},
                                  {"AmpToLab", "To"},
                                  {"MainToLab", "To"},
                                  {"DelToLab", "To"},
                                  {"AmpAccLab", "Accuracy"},
                                  {"TimAccLab", "Accuracy"},
                                  {"MainLab", "Main TB"},
                                  {"DelLab", "Del TB"}};
    // Binding by reference is essential. The c_str() pointers then point into the static vector,
    // which is not changed once built, and stay valid after this method returns; copies made for
    // each pass would take their text with them.
    for (const auto& [name, key] : numbered)
        captions.emplace_back(name.c_str(), key.c_str());
    return captions;
}

// The arrays in choices must be at least as long as the widget arrays that drive the loops.
void AutoScope::readChoices() {
    auto& c = logic_.choices;
    for (size_t i = 0; i < genChecks_.size(); ++i)
        c.GENCHK[i] = genChecks_[i]->isChecked();
    for (size_t i = 0; i < ampChecks_.size(); ++i)
        c.AMPCHK[i] = ampChecks_[i]->isChecked();
    for (size_t i = 0; i < timChecks_.size(); ++i)
        c.TIMCHK[i] = timChecks_[i]->isChecked();
    // One flag is enough for the pair of radio buttons: false stands for letters.
    c.UseNumbers = chanOpts_[1]->isChecked();
    // The lists are stored by their text and not by position, so the stored choice does not depend
    // on the order of the entries.
    c.CHANLIST = comboText(chanList_);
    for (size_t b = 0; b < bandLists_.size(); ++b)
        c.BANDLIST[b] = comboText(bandLists_[b]);
    c.AMPFROMLIST = comboText(ampFrom_);
    c.AMPTOLIST = comboText(ampTo_);
    c.AMPACCLIST = comboText(ampAcc_);
    c.MAINTIMFROMLIST = comboText(mainFrom_);
    c.MAINTIMTOLIST = comboText(mainTo_);
    c.DELTIMFROMLIST = comboText(delFrom_);
    c.DELTIMTOLIST = comboText(delTo_);
    c.TIMACCLIST = comboText(timAcc_);
    c.IPTypeChk = ipType_->isChecked();
}

// Puts the stored choices back into the controls, replacing anything not yet read by readChoices.
void AutoScope::showChoices() {
    const auto& c = logic_.choices;
    for (size_t i = 0; i < genChecks_.size(); ++i)
        genChecks_[i]->setChecked(c.GENCHK[i]);
    for (size_t i = 0; i < ampChecks_.size(); ++i)
        ampChecks_[i]->setChecked(c.AMPCHK[i]);
    for (size_t i = 0; i < timChecks_.size(); ++i)
        timChecks_[i]->setChecked(c.TIMCHK[i]);
    // Only the wanted button is checked; exclusivity clears the other. Unchecking the other by
    // hand would not work, as Qt does not let the checked button of an exclusive group be switched
    // off that way.
    chanOpts_[c.UseNumbers ? 1 : 0]->setChecked(true);
    setComboText(chanList_, c.CHANLIST);
    for (size_t b = 0; b < bandLists_.size(); ++b)
        setComboText(bandLists_[b], c.BANDLIST[b]);
    setComboText(ampFrom_, c.AMPFROMLIST);
    setComboText(ampTo_, c.AMPTOLIST);
    setComboText(ampAcc_, c.AMPACCLIST);
    setComboText(mainFrom_, c.MAINTIMFROMLIST);
    setComboText(mainTo_, c.MAINTIMTOLIST);
    setComboText(delFrom_, c.DELTIMFROMLIST);
    setComboText(delTo_, c.DELTIMTOLIST);
    setComboText(timAcc_, c.TIMACCLIST);
    ipType_->setChecked(c.IPTypeChk);
}

} // namespace stenrow
