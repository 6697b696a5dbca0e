#include "procedure-editor/editor/forms/EditorFieldWiring.h"

#include "common/gui/CaptionApplier.h"
#include "common/helpers/SharedHelpers.h"
#include "common/repositories/UncertaintyRepository.h"
#include "common/services/ErrorPolicy.h"
#include "common/traceability/SetupRegister.h"
#include "procedure-editor/editor/core/FieldRules.h"
#include "procedure-editor/editor/core/ReferenceStandards.h"
#include "procedure-editor/editor/core/TestRowEdits.h"
#include "procedure-editor/editor/core/TotalAccuracy.h"
#include "procedure-editor/editor/forms/EditMainForm.h"
#include "procedure-editor/library/core/ProcedureFiles.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QToolButton>

namespace stenrow {

using common::MsgIcon;
using common::repositories::TestInformation;

namespace {

// Controls whose name in the language tables differs from the window's object name.
struct Alias {
    const char* key;
    const char* objectName;
};
constexpr Alias kAliases[] = {
    {"TITLAB", "TitleLab"},         {"TVALLAB", "ValueLab"},        {"Label1", "TestTypeLab"},
    {"Label26", "NegAccLab"},       {"Label3", "PerFsLab"},         {"Label8", "InstRangeLab"},
    {"Label22", "ZeroLab"},         {"Label2", "WaveLab"},          {"Label5", "AmpFreqLab"},
    {"Label7", "GratLab"},          {"Label20", "QuestionLab"},     {"Label6", "PrintTypeLab"},
    {"Label19", "PreComLab"},       {"Label23", "PostComLab"},      {"SPEECHLAB", "SPEECHPROMTEXT_Lab"},
    {"FORMLAB", "FormLab"},         {"Label9", "POPFrame"},         {"Label16", "Text2_Lab"},
    {"Label17", "Text3_Lab"},       {"Label14", "Text1_Lab"},       {"Label18", "Text4_Lab"},
    {"BEFSCANLAB", "BefPromFrame"}, {"Label10", "BEFSCANTEXT_Lab"}, {"Label11", "CALSCANTEXT_Lab"},
    {"Label12", "BEFPROMTEXT_Lab"}, {"Label13", "CALPROMTEXT_Lab"}, {"DataEntryFrame", "InputFrame"},
    {"Label21", "ResultLab"},
};

// "DPTEXTLAB(0)" is the control DPTEXTLAB_0; an alias gives the window's own name.
QString objectNameOf(const QString& name) {
    for (const Alias& a : kAliases)
        if (name == QLatin1String(a.key))
            return QString::fromLatin1(a.objectName);
    QString out = name;
    if (out.endsWith(QLatin1Char(')')) && out.contains(QLatin1Char('('))) {
        out.chop(1);
        out.replace(QLatin1Char('('), QLatin1Char('_'));
    }
    return out;
}

// The help line's name of a control: DPText_0 is DPText(0).
QString helpNameOf(const QString& objectName) {
    const int underscore = objectName.lastIndexOf(QLatin1Char('_'));
    if (underscore > 0 && underscore == objectName.size() - 2 && objectName.back().isDigit())
        return objectName.left(underscore) + QLatin1Char('(') + objectName.back() + QLatin1Char(')');
    return objectName;
}

bool countsType(const QString& type) {
    return type == u"2" || type == u"4" || type == u"7" || type == u"A";
}

bool powerFunction(const QString& function) {
    return function == u"24" || function == u"25";
}

const char* const kCommandButtons[] = {"EXITBUT",  "GOTOBUT", "UNDOBUT", "DELBUT", "INSERTBUT",
                                       "PASTEBUT", "COPYBUT", "PrevBut", "NextBut"};

} // namespace

template <class W> W* EditorFieldWiring::find(const char* name) const {
    return form_.findChild<W*>(QString::fromLatin1(name));
}

EditorFieldWiring::EditorFieldWiring(EditMainForm& form, StenrowContext& ctx, CreateView& view)
    : QObject(&form), form_(form), ctx_(ctx), view_(view) {
    setObjectName(QStringLiteral("EditorFieldWiring"));
    value_ = find<QComboBox>("TVALTEXT");
    dmmRange_ = find<QComboBox>("DMMRNGLIST");
    instRange_ = find<QComboBox>("INSTRNGLIST");
    voltage_ = find<QComboBox>("VoltageList");
    phase_ = find<QComboBox>("THERMOLIST");
    totAcc_ = find<QLineEdit>("TotAccText");
    zero_ = find<QLineEdit>("INSTZEROTEXT");
    comTit_ = find<QLineEdit>("COMTITTEXT");
    fourWire_ = find<QCheckBox>("FourWireChk");
    editCom_ = find<QCheckBox>("EditComCheck");
    powerCurrent_ = find<QLabel>("PCLab");
    help_ = find<QLabel>("HelpPanel");
    printLine_ = find<QLabel>("PLINE_2");
    typeName_ = find<QLabel>("TESTHEADLAB_1");
    ieeeDef_ = find<QRadioButton>("IEEEDEF");
    ieeeCust_ = find<QRadioButton>("IEEECUST");
    ieeeCustList_ = find<QComboBox>("IEEECustList");
    preCom_ = find<QPlainTextEdit>("PreComText");
    postCom_ = find<QPlainTextEdit>("PostComText");
    buildPrompts();
    buildInstruments();
    buildSymbols();
    connectHandlers();
    form.Commands().Insert = [this] { Insert(); };
    form.Commands().Delete = [this] { Delete(); };
    InitLang();
    LoadUncList();
}

// ---------------------------------------------------------------- building

void EditorFieldWiring::buildPrompts() {
    auto* panel = find<QWidget>("PROMPANEL");
    auto* grid = qobject_cast<QGridLayout*>(panel->layout());
    struct Row {
        PromptKind kind;
        int row;
        const char* browse;
        const char* edit;
        const char* folder;
    };
    for (const Row& r : {Row{PromptKind::BeforeTest, 1, "BefBrowse", "BefEdit", "BefVFBut"},
                         Row{PromptKind::Calibration, 3, "CalBrowse", "CalEdit", "CalVFBut"}}) {
        auto* buttons = new QHBoxLayout;
        const auto button = [&](const char* name, const QString& caption, auto action) {
            auto* b = new QPushButton(caption, panel);
            b->setObjectName(QString::fromLatin1(name));
            const QString guardName = QStringLiteral("EDITMAIN ") + QString::fromLatin1(name);
            connect(b, &QPushButton::clicked, this,
                    [guardName, action] { common::guard(guardName, [&] { action(); }); });
            buttons->addWidget(b);
            return b;
        };
        const PromptKind kind = r.kind;
        button(r.browse, QStringLiteral("Image / Video"), [this, kind] { BrowsePrompt(kind); });
        button(r.edit, QStringLiteral("&Text File"), [this, kind] { EditPrompt(kind); });
        button(r.folder, QStringLiteral("&View Folder"), [this] {
            ViewPromptFolder();
        })->setToolTip(QStringLiteral("Display prompt files folder"));
        grid->addLayout(buttons, r.row, 2);
        QLineEdit* box = promptBox(kind);
        connect(box, &QLineEdit::editingFinished, this,
                [this, kind] { common::guard(u"EDITMAIN prompt file name", [&] { promptTyped(kind); }); });
    }
}

void EditorFieldWiring::buildInstruments() {
    auto* panel = find<QWidget>("INTPANEL");
    auto* grid = qobject_cast<QGridLayout*>(panel->layout());
    // Default and Custom stay side by side while the list of standards is hidden.
    if (QLayoutItem* standard = grid->itemAtPosition(0, 1); standard && standard->layout())
        if (auto* row = qobject_cast<QBoxLayout*>(standard->layout()))
            row->addStretch(0);
    const auto listWithMark = [&](const char* linkName, const char* listName, const char* markName,
                                  QComboBox*& list, QLabel*& mark) {
        auto* row = new QHBoxLayout;
        auto* link = new QLabel(QStringLiteral("Link to >"), panel);
        link->setObjectName(QString::fromLatin1(linkName));
        row->addWidget(link);
        list = new QComboBox(panel);
        list->setObjectName(QString::fromLatin1(listName));
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        mark = new QLabel(QStringLiteral("AUTO"), panel);
        mark->setObjectName(QString::fromLatin1(markName));
        mark->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));
        mark->hide();
        row->addWidget(list, 1);
        row->addWidget(mark);
        return row;
    };
    auto* templateLab = new QLabel(QStringLiteral("Uncertainty Template"), panel);
    templateLab->setObjectName(QStringLiteral("LabProcLab"));
    grid->addWidget(templateLab, 9, 0);
    grid->addLayout(listWithMark("Label27", "LabProcCombo", "LabProcPanel", labProc_, labProcPanel_), 9, 1);
    auto* lineLab = new QLabel(QStringLiteral("Uncertainty Line"), panel);
    lineLab->setObjectName(QStringLiteral("TraceUncertLab"));
    grid->addWidget(lineLab, 9, 2);
    grid->addLayout(
        listWithMark("Label28", "TraceUncertLineCombo", "TraceUncertPanel", uncertLine_, uncertLinePanel_), 9,
        3);

    auto* commands = new QHBoxLayout;
    commandWindows_ = new QPushButton(QStringLiteral("Hide Command Windows"), panel);
    commandWindows_->setObjectName(QStringLiteral("CWinBut"));
    connect(commandWindows_, &QPushButton::clicked, this,
            [this] { common::guard(u"EDITMAIN CWinBut", [&] { ToggleCommandBoxes(); }); });
    commands->addWidget(commandWindows_);
    auto* icon = new QToolButton(panel);
    icon->setObjectName(QStringLiteral("Image2"));
    icon->setText(QStringLiteral("?"));
    connect(icon, &QToolButton::clicked, this,
            [this] { common::guard(u"EDITMAIN Image2", [&] { OpenCommandHelp(); }); });
    commands->addWidget(icon);
    commandHelp_ = new QLabel(QStringLiteral("Click here for help on entering instrument commands"), panel);
    commandHelp_->setObjectName(QStringLiteral("Label15"));
    commandHelp_->setCursor(Qt::PointingHandCursor);
    commandHelp_->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));
    commandHelp_->installEventFilter(this);
    commands->addWidget(commandHelp_, 1);
    grid->addLayout(commands, 10, 0, 1, 4);
}

void EditorFieldWiring::buildSymbols() {
    // The symbols button beside the test value, and the formula key beside the formula.
    auto* testData = find<QWidget>("MULPANEL");
    auto* symbols = new QToolButton(testData);
    symbols->setObjectName(QStringLiteral("SymBut"));
    symbols->setText(QString(QChar(0x03A9)));
    symbols->setToolTip(QStringLiteral("Click to select a symbol not available on the keyboard"));
    connect(symbols, &QToolButton::clicked, this, [this] {
        common::guard(u"EDITMAIN SymBut", [&] {
            if (hooks.ShowSymbolMenu)
                hooks.ShowSymbolMenu(QCursor::pos());
        });
    });
    qobject_cast<QGridLayout*>(testData->layout())->addWidget(symbols, 0, 4);

    auto* advanced = find<QWidget>("ADVPANEL");
    auto* formulaKey = new QToolButton(advanced);
    formulaKey->setObjectName(QStringLiteral("Image1"));
    formulaKey->setText(QStringLiteral("?"));
    connect(formulaKey, &QToolButton::clicked, this,
            [this] { common::guard(u"EDITMAIN Image1", [&] { ShowFormulaHelp(); }); });
    qobject_cast<QGridLayout*>(advanced->layout())->addWidget(formulaKey, 2, 1, Qt::AlignLeft);
}

void EditorFieldWiring::trimOnEdit(QLineEdit* box) {
    connect(box, &QLineEdit::textEdited, this, [box](const QString& text) {
        const QString trimmed = text.trimmed();
        if (trimmed == text)
            return;
        const int cursor = std::min<int>(box->cursorPosition(), static_cast<int>(trimmed.size()));
        box->setText(trimmed);
        box->setCursorPosition(cursor);
    });
}

void EditorFieldWiring::connectHandlers() {
    const auto guarded = [this](const char* name, auto action) {
        return [this, name, action](auto&&...) {
            if (showing())
                return;
            common::guard(QStringLiteral("EDITMAIN ") + QString::fromLatin1(name), [&] { action(); });
        };
    };
    const auto always = [](const char* name, auto action) {
        return [name, action](auto&&...) {
            common::guard(QStringLiteral("EDITMAIN ") + QString::fromLatin1(name), [&] { action(); });
        };
    };

    // Texts typed with blanks at either end.
    for (QLineEdit* box :
         {value_->lineEdit(), instRange_->lineEdit(), zero_, find<QLineEdit>("PERVALTEXT"),
          find<QLineEdit>("PERFSTEXT"), find<QLineEdit>("FREQTEXT"),
          find<QComboBox>("AMPFREQLIST")->lineEdit(), find<QComboBox>("GRATLIST")->lineEdit()})
        trimOnEdit(box);

    // The total accuracy and the power current.
    connect(value_, &QComboBox::currentTextChanged, this, guarded("TVALTEXT", [this] {
                RecalcTotalAccuracy();
                Check4Wire();
                if (powerFunction(field(&TestInformation::TEST_FUNCTION).trimmed()))
                    RecalcPowerCurrent();
            }));
    connect(find<QLineEdit>("PERVALTEXT"), &QLineEdit::textChanged, this, guarded("PERVALTEXT", [this] {
                if (field(&TestInformation::TEST_TYPE).trimmed() == u"1") {
                    lineChanged();
                } else {
                    RecalcTotalAccuracy();
                }
            }));
    for (const char* name : {"PERFSTEXT", "INSTZEROTEXT"})
        connect(find<QLineEdit>(name), &QLineEdit::textChanged, this,
                guarded(name, [this] { RecalcTotalAccuracy(); }));
    connect(instRange_, &QComboBox::currentTextChanged, this,
            guarded("INSTRNGLIST", [this] { RecalcTotalAccuracy(); }));
    const auto countsReady = [this](bool needsCounts) {
        const QString type = field(&TestInformation::TEST_TYPE).trimmed().toUpper();
        return countsType(type) && !field(&TestInformation::TEST_VALUE).trimmed().isEmpty() &&
               (needsCounts ? !field(&TestInformation::METER_RANGE).trimmed().isEmpty()
                            : !field(&TestInformation::NUMBER_OF_DECIMAL_PLACES).trimmed().isEmpty());
    };
    connect(find<QLineEdit>("COUNTEXT"), &QLineEdit::textChanged, this,
            guarded("COUNTEXT", [this, countsReady] {
                if (countsReady(false))
                    RecalcTotalAccuracy();
            }));
    for (const char* name : {"DPText_0", "DPText_1"}) {
        auto* decimals = find<QComboBox>(name);
        connect(decimals, &QComboBox::currentTextChanged, this, guarded(name, [this, countsReady] {
                    if (countsReady(true))
                        RecalcTotalAccuracy();
                }));
        decimals->lineEdit()->installEventFilter(this);
    }
    connect(find<QCheckBox>("AutoUnit"), &QCheckBox::clicked, this,
            guarded("AutoUnit", [this] { RecalcTotalAccuracy(); }));
    connect(voltage_, &QComboBox::currentTextChanged, this, always("VoltageList", [this] {
                if (powerFunction(field(&TestInformation::TEST_FUNCTION).trimmed()))
                    RecalcPowerCurrent();
            }));
    connect(phase_, &QComboBox::currentTextChanged, this, always("THERMOLIST", [this] {
                if (powerFunction(field(&TestInformation::TEST_FUNCTION).trimmed()))
                    RecalcPowerCurrent();
            }));
    connect(find<QLineEdit>("SPEECHPROMTEXT"), &QLineEdit::textChanged, this,
            guarded("SPEECHPROMTEXT", [this] {
                if (powerFunction(field(&TestInformation::TEST_FUNCTION).trimmed()))
                    RecalcPowerCurrent();
            }));
    // The current line of the test list shows the title, value and uncertainty as typed.
    for (const char* name : {"TITLTEXT", "UNCERTEXT"})
        connect(find<QLineEdit>(name), &QLineEdit::textChanged, this,
                guarded(name, [this] { lineChanged(); }));
    connect(value_, &QComboBox::currentTextChanged, this, guarded("TVALTEXT", [this] { lineChanged(); }));
    connect(totAcc_, &QLineEdit::textChanged, this, guarded("TotAccText", [this] { lineChanged(); }));

    // The four-wire ending and the comment's edit marker.
    connect(fourWire_, &QCheckBox::clicked, this, always("FourWireChk", [this] { Check4Wire(); }));
    connect(dmmRange_, &QComboBox::currentTextChanged, this, guarded("DMMRNGLIST", [this] { Check4Wire(); }));
    connect(editCom_, &QCheckBox::clicked, this, guarded("EditComCheck", [this] {
                comTit_->setText(
                    commentWithEditMarker(comTit_->text(), editCom_->isChecked(), comTit_->maxLength()));
            }));
    connect(comTit_, &QLineEdit::textChanged, this, guarded("COMTITTEXT", [this] {
                if (field(&TestInformation::TEST_TYPE).trimmed() != u"6")
                    return;
                printLine_->setText(comTit_->text().remove(QRegularExpression(QStringLiteral("^\\s+"))));
                printLine_->show();
                lineChanged();
            }));
    // The before-test prompt and a pass / fail test's question show one field.
    auto* prompt = find<QLineEdit>("BEFPROMTEXT");
    auto* question = find<QLineEdit>("QUESTEXT");
    for (auto [from, to] : {std::pair{prompt, question}, std::pair{question, prompt}})
        connect(from, &QLineEdit::textChanged, this, [this, to = to](const QString& text) {
            if (field(&TestInformation::TEST_TYPE).trimmed() != u"5" || to->text() == text)
                return;
            const QSignalBlocker block(to);
            to->setText(text);
        });

    // The standards, templates and uncertainty lines.
    connect(ieeeDef_, &QRadioButton::clicked, this, always("IEEEDEF", [this] { DefaultStandardClicked(); }));
    connect(ieeeCust_, &QRadioButton::clicked, this, always("IEEECUST", [this] { CustomStandardClicked(); }));
    connect(ieeeCustList_, &QComboBox::activated, this, always("IEEECustList", [this] {
                ieeeCustList_->setToolTip(ieeeCustList_->currentText());
                customCaption();
                GetUncertLines();
            }));
    connect(labProc_, &QComboBox::activated, this, always("LabProcCombo", [this] { GetUncertLines(); }));
    for (auto [list, member] : {std::pair{labProc_, &TestInformation::LabProcUncert},
                                std::pair{uncertLine_, &TestInformation::TraceUncertLine}})
        connect(list, &QComboBox::currentTextChanged, this,
                [this, list = list, member = member](const QString& text) {
                    list->setToolTip(text);
                    if (!showing() && !writing_)
                        setField(member, text);
                });

    // The help line of the focused field, and the box a symbol goes to.
    for (const char* name : {"TITLTEXT", "PERVALTEXT", "PERFSTEXT", "INSTZEROTEXT", "COUNTEXT", "UNCERTEXT",
                             "FREQTEXT", "QUESTEXT", "SPEECHPROMTEXT", "Text1", "Text2", "Text3"})
        find<QWidget>(name)->installEventFilter(this);
    for (const char* name : {"TVALTEXT", "INSTRNGLIST", "AMPFREQLIST", "GRATLIST", "WAVELIST", "DMMRNGLIST",
                             "DPText_0", "DPText_1"}) {
        auto* list = find<QComboBox>(name);
        list->installEventFilter(this);
        if (list->lineEdit())
            list->lineEdit()->installEventFilter(this);
    }
    preCom_->installEventFilter(this);
    postCom_->installEventFilter(this);
}

// ---------------------------------------------------------------- state

void EditorFieldWiring::lineChanged() {
    if (form_.Commands().TestLineChanged)
        form_.Commands().TestLineChanged();
}

bool EditorFieldWiring::showing() const {
    return form_.ShowingRecord();
}

QString EditorFieldWiring::field(BoundTest::Member member) const {
    return form_.Session().bound().text(member);
}

void EditorFieldWiring::setField(BoundTest::Member member, const QString& value) {
    form_.Session().bound().set(member, value);
}

bool EditorFieldWiring::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    // A line edit inside a list speaks for its list.
    QWidget* control = widget;
    if (auto* list = qobject_cast<QComboBox*>(widget->parentWidget()); list && list->lineEdit() == widget)
        control = list;
    if (event->type() == QEvent::FocusIn) {
        const QString name = control->objectName();
        const bool commandBox = control == preCom_ || control == postCom_;
        if (commandBox || common::lang::isEnglish(ctx_.LangName))
            if (const QString line = fieldHelpLine(helpNameOf(name)); !line.isEmpty())
                help_->setText(line);
        if (control == value_ || control == instRange_ || control == zero_)
            symbolTarget_ = control;
    } else if (event->type() == QEvent::MouseButtonRelease && widget == commandHelp_) {
        common::guard(u"EDITMAIN Label15", [&] { OpenCommandHelp(); });
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               (control->objectName() == u"DPText_0" || control->objectName() == u"DPText_1")) {
        // The reading takes the decimals of the test value.
        auto* reading = find<QComboBox>("DPText_1");
        reading->setEditText(find<QComboBox>("DPText_0")->currentText());
    }
    return false;
}

// ---------------------------------------------------------------- language

QString EditorFieldWiring::ControlNameOf(const QString& captionName) {
    return objectNameOf(captionName);
}

void EditorFieldWiring::InitLang() {
    languageInUse_ = languageDatabaseInUse(ctx_.LangName, ctx_.LangDbFile);
    if (!languageInUse_)
        return;
    typeNames_ = TypeNames::load(ctx_.LangDbFile, ctx_.LangName);
    EditorNames& names = form_.Session().names;
    names.translated = typeNames_.translated();
    for (int i = 1; i <= TypeNames::kCount; ++i)
        names.typeNames[static_cast<size_t>(i)] = typeNames_[i];
    screen_ = common::lang::LanguageTable::load(ctx_.LangDbFile, ctx_.LangName, kEditorCaptionTable);
    powerTexts_ =
        common::lang::LanguageTable::load(ctx_.LangDbFile, ctx_.LangName, QStringLiteral("SR ERR2"));
    applyCaptions();
    // Translated captions are often longer.
    for (const char* name : kCommandButtons)
        if (auto* button = find<QPushButton>(name))
            button->setFont(QFont(QStringLiteral("Arial"), 7));
}

void EditorFieldWiring::applyCaptions() {
    std::vector<common::gui::CaptionBinding> bindings;
    for (const EditorCaptionKey& k : editorCaptionKeys())
        bindings.push_back({QString::fromLatin1(k.key), objectNameOf(QString::fromLatin1(k.objectName)), -1});
    common::gui::applyCaptions(&form_, screen_, bindings);
    commandWindows_->setText(commandBoxes_.caption(screen_));
}

void EditorFieldWiring::customCaption() {
    if (!screen_.loaded())
        return;
    const QString custom = screen_.text(QStringLiteral("Custom"), QStringLiteral("Custom"));
    ieeeCust_->setText(ieeeCust_->isChecked() ? custom + QStringLiteral(" >") : custom);
}

// ---------------------------------------------------------------- display

void EditorFieldWiring::TestShown() {
    const QSignalBlocker b1(labProc_), b2(uncertLine_);
    labProc_->setEditText(field(&TestInformation::LabProcUncert));
    uncertLine_->setEditText(field(&TestInformation::TraceUncertLine));
    labProc_->setToolTip(labProc_->currentText());
    uncertLine_->setToolTip(uncertLine_->currentText());
    ieeeCustList_->setVisible(ieeeCust_->isChecked());
    ieeeCustList_->setToolTip(ieeeCust_->isChecked() ? ieeeCustList_->currentText() : QString());
    customCaption();
    GetUncertLines();
    storedPrompt_[0] = promptBox(PromptKind::BeforeTest)->text();
    storedPrompt_[1] = promptBox(PromptKind::Calibration)->text();
    powerErrors_.clear();
    if (powerFunction(field(&TestInformation::TEST_FUNCTION).trimmed()))
        RecalcPowerCurrent();
}

// ---------------------------------------------------------------- insert and delete

QString EditorFieldWiring::testLabel() const {
    return TestRowEdits::testLabel(field(&TestInformation::TEST_TYPE), field(&TestInformation::PRINT_RESULTS),
                                   comTit_->text(), field(&TestInformation::TEST_TITLE),
                                   form_.BlankLineCaption(), form_.PageBreakCaption());
}

bool EditorFieldWiring::commitPending() {
    view_.SetBusy(true);
    const QString typeName = typeName_->text();
    typeName_->setText(QStringLiteral("----------"));
    if (form_.CommitTest())
        return true;
    // Nothing was moved: the test stays on screen with its edits.
    typeName_->setText(typeName);
    view_.SetBusy(false);
    return false;
}

void EditorFieldWiring::afterRowEdit(std::optional<int> shown) {
    EditorSession& session = form_.Session();
    const int number = shown.value_or(session.currentTestNumber());
    if (!session.reloadTests(number)) {
        view_.SetBusy(false);
        ctx_.dialogs->show(QStringLiteral("Unable to load procedure"),
                           session.failure().context + QStringLiteral("\r\rReason : \r") +
                               session.failure().reason,
                           MsgIcon::Exclamation);
        return;
    }
    if (hooks.TestsChanged)
        hooks.TestsChanged(session.testCount(), session.currentTestNumber());
    form_.TabClicked(0);
    form_.ShowTest();
    if (hooks.SaveUndoCopy)
        hooks.SaveUndoCopy();
    view_.SetBusy(false);
}

void EditorFieldWiring::rowEdit(const std::function<std::optional<int>(TestRowEdits&)>& operation) {
    auto procedures = common::repositories::ProcedureRepository(*ctx_.Databases, ctx_.ProcPath(),
                                                                common::db::Database::Mode::ReadWrite);
    bool committed = false;
    TestEditProgressView progress{[this](const QString& text) { view_.SetStatusText(text); },
                                  [this](int percent) { view_.SetProgress(percent); },
                                  [this, &committed] { return committed = commitPending(); }};
    TestRowEdits edits(procedures, ctx_.CurrentProc, *ctx_.dialogs, screen_, std::move(progress));
    const auto shown = operation(edits);
    // After the operation, or its failure, the tests as stored.
    if (committed)
        afterRowEdit(shown);
}

void EditorFieldWiring::Insert() {
    // A test that does not validate is not moved (the validation showed its box).
    if (form_.Commands().ValidateTest && !form_.Commands().ValidateTest())
        return;
    rowEdit([this](TestRowEdits& edits) {
        return edits.insertBefore(form_.Session().currentTestNumber(), testLabel());
    });
}

void EditorFieldWiring::Delete() {
    rowEdit([this](TestRowEdits& edits) {
        const EditorSession& session = form_.Session();
        return edits.remove(session.currentTestNumber(), session.testCount(), testLabel());
    });
}

// ---------------------------------------------------------------- totals

void EditorFieldWiring::RecalcTotalAccuracy() {
    AccuracyTerms terms;
    terms.testType = field(&TestInformation::TEST_TYPE);
    terms.testValue = field(&TestInformation::TEST_VALUE);
    terms.pctReading = field(&TestInformation::PCT_READING);
    terms.range = field(&TestInformation::INST_RANGE);
    terms.pctFullScale = field(&TestInformation::PCT_FULL_SCALE);
    terms.zero = field(&TestInformation::INST_ZERO);
    terms.counts = field(&TestInformation::METER_RANGE);
    terms.valueDecimals = field(&TestInformation::NUMBER_OF_DECIMAL_PLACES);
    terms.readingDecimals = field(&TestInformation::Read_DP);
    terms.autoUnits = field(&TestInformation::AutoUnits).trimmed() == u"1";
    const TotalAccuracy total = CalcTotalAccuracy(terms);
    if (!total.applies)
        return;
    if (total.error) {
        ctx_.dialogs->show(total.error->title, total.error->text, MsgIcon::Exclamation);
        return;
    }
    if (field(&TestInformation::TOLERANCE_PLUS_VALUE) != total.accuracy ||
        totAcc_->text() != total.accuracy) {
        setField(&TestInformation::TOLERANCE_PLUS_VALUE, total.accuracy);
        const QSignalBlocker block(totAcc_);
        totAcc_->setText(total.accuracy);
    }
    lineChanged();
}

void EditorFieldWiring::RecalcPowerCurrent() {
    PowerTerms terms;
    terms.testValue = value_->currentText();
    terms.voltage = voltage_->currentText();
    terms.phase = phase_->currentText();
    terms.coilTurns = field(&TestInformation::BLASTER_TEXT);
    const PowerCurrent current = CalcPowerI(terms, powerTexts_, languageInUse_);
    if (!current.keepCaption)
        powerCurrent_->setText(current.caption);
    powerErrors_ = current.errorLines;
}

QString EditorFieldWiring::WindowPower::CalcPowerI(TestScreen& /*screen*/) {
    fields_.RecalcPowerCurrent();
    return fields_.PowerErrorLines();
}

void EditorFieldWiring::Check4Wire() {
    const QString type = field(&TestInformation::TEST_TYPE).trimmed();
    QComboBox* box = type == u"2" ? value_ : type == u"3" ? dmmRange_ : nullptr;
    if (!box)
        return;
    const QString now = box->currentText();
    const QString wanted = fourWireText(now, fourWire_->isChecked());
    if (wanted != now)
        box->setEditText(wanted);
}

void EditorFieldWiring::SymbolChosen(const QString& symbol) {
    QLineEdit* box = symbolTarget_ == value_       ? value_->lineEdit()
                     : symbolTarget_ == instRange_ ? instRange_->lineEdit()
                     : symbolTarget_ == zero_      ? zero_
                                                   : nullptr;
    if (!box)
        return;
    box->setText(box->text() + symbol);
    box->setFocus();
}

// ---------------------------------------------------------------- prompts

QString EditorFieldWiring::promptFolder() const {
    return promptFolderFor(ctx_.ProcPath(), form_.Session().instrumentModel(), ctx_.CurrentProc.toUpper());
}

QLineEdit* EditorFieldWiring::promptBox(PromptKind kind) const {
    return find<QLineEdit>(kind == PromptKind::BeforeTest ? "BEFSCANTEXT" : "CALSCANTEXT");
}

void EditorFieldWiring::promptTyped(PromptKind kind) {
    QLineEdit* box = promptBox(kind);
    QString& stored = storedPrompt_[kind == PromptKind::BeforeTest ? 0 : 1];
    if (box->text() == stored)
        return;
    if (const auto problem = promptNameProblem(box->text(), kind)) {
        // The name is not stored: the box shows the last name that keeps to the rule.
        box->setText(stored);
        ctx_.dialogs->show(promptNameProblemTitle(), *problem, MsgIcon::Exclamation);
        return;
    }
    stored = box->text();
}

void EditorFieldWiring::EditPrompt(PromptKind kind) {
    PromptFiles files(promptFolder(), *ctx_.dialogs, *ctx_.processes);
    QLineEdit* box = promptBox(kind);
    if (const auto name = files.edit(kind, box->text(), form_.Session().currentTestNumber())) {
        box->setText(*name);
        storedPrompt_[kind == PromptKind::BeforeTest ? 0 : 1] = *name;
    }
}

void EditorFieldWiring::BrowsePrompt(PromptKind kind) {
    PromptFiles files(promptFolder(), *ctx_.dialogs, *ctx_.processes);
    if (const auto name = files.browse(kind)) {
        promptBox(kind)->setText(*name);
        storedPrompt_[kind == PromptKind::BeforeTest ? 0 : 1] = *name;
    }
}

void EditorFieldWiring::ViewPromptFolder() {
    PromptFiles(promptFolder(), *ctx_.dialogs, *ctx_.processes).viewFolder();
}

void EditorFieldWiring::ShowFormulaHelp() {
    const auto srForm = languageInUse_ ? common::lang::LanguageTable::load(ctx_.LangDbFile, ctx_.LangName,
                                                                           QStringLiteral("SR Form"))
                                       : common::lang::LanguageTable();
    if (const auto help = formulaHelp(languageInUse_, srForm))
        ctx_.dialogs->show(help->title, help->text, MsgIcon::Information);
}

void EditorFieldWiring::OpenCommandHelp() {
    openCommandHelp(ctx_.DataPath(), *ctx_.dialogs, *ctx_.processes);
}

// ---------------------------------------------------------------- instruments

void EditorFieldWiring::DefaultStandardClicked() {
    ieeeCustList_->hide();
    customCaption();
    GetUncertLines();
}

void EditorFieldWiring::CustomStandardClicked() {
    const QString stored = field(&TestInformation::TOLERANCE_MINUS_VALUE).trimmed();
    const int line = form_.Session().referenceLineOf(stored);
    if (line >= 0) {
        ieeeCustList_->setCurrentIndex(line);
    } else if (ieeeCustList_->count() > 0) {
        // No standard chosen yet: the first line of the register, stored by its INST_NO.
        ieeeCustList_->setCurrentIndex(0);
        setField(&TestInformation::TOLERANCE_MINUS_VALUE,
                 ieeeCustList_->itemText(0).section(QStringLiteral(" : "), 0, 0).trimmed());
    }
    ieeeCustList_->show();
    ieeeCustList_->setToolTip(ieeeCustList_->currentText());
    customCaption();
    GetUncertLines();
}

void EditorFieldWiring::GetUncertLines() {
    labProcPanel_->hide();
    uncertLinePanel_->hide();
    labProcPanel_->setToolTip(QString());
    uncertLinePanel_->setToolTip(QString());
    const int slot = standardSlotOf(ieeeDef_->isChecked(), field(&TestInformation::TOLERANCE_MINUS_VALUE),
                                    field(&TestInformation::TEST_TYPE));
    common::traceability::SetupRegister reg(*ctx_.Databases, ctx_.DataPath(), ctx_.ResultsPath());
    common::repositories::UncertaintyRepository uncertainties(*ctx_.Databases, ctx_.UncertPath,
                                                              ctx_.TemplatePath);
    const UncertaintyChoices choices = stenrow::GetUncertLines(
        reg, uncertainties, slot, labProc_->currentText(), uncertLine_->currentText());
    {
        // Refilling the list keeps the chosen line as the box shows it.
        writing_ = true;
        const QString chosen = uncertLine_->currentText();
        const QSignalBlocker block(uncertLine_);
        uncertLine_->clear();
        uncertLine_->addItems(choices.lines);
        uncertLine_->setCurrentIndex(-1);
        uncertLine_->setEditText(chosen);
        writing_ = false;
    }
    if (choices.templateAuto) {
        labProcPanel_->show();
        labProcPanel_->setToolTip(choices.standardTemplate);
        labProc_->setToolTip(choices.standardTemplate);
    }
    if (choices.lineAuto) {
        uncertLinePanel_->show();
        uncertLinePanel_->setToolTip(choices.lineAutoTip);
        uncertLine_->setToolTip(choices.lineAutoTip);
    }
}

void EditorFieldWiring::LoadUncList() {
    writing_ = true;
    const QString chosen = labProc_->currentText();
    const QSignalBlocker block(labProc_);
    labProc_->clear();
    labProc_->addItems(stenrow::LoadUncList(ctx_.TemplatePath));
    labProc_->setCurrentIndex(-1);
    labProc_->setEditText(chosen);
    writing_ = false;
}

void EditorFieldWiring::ToggleCommandBoxes() {
    const bool shown = commandBoxes_.toggle();
    preCom_->setVisible(shown);
    postCom_->setVisible(shown);
    commandWindows_->setText(commandBoxes_.caption(screen_));
}

} // namespace stenrow
