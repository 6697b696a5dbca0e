// The procedure list and the UUT address dialog in a language other than English: every
// text whose field the language's row holds is taken from it, every other stays English.

#include "calibration-run/run-flow/forms/AddressForm.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/run-flow/procedure/ProcedureChoice.h"
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"
#include "ProcedureLab.h"
#include "ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using proclab::ProcedureLab;
using runval::SelProcTexts;

namespace {

// The table that holds the procedure form's texts. The address form further down reads another
// table, "RVUUT Screen", so its rows are written out in its own test.
const QString kTable = "RVScreen 9";

// One text of the form, seen from both ends: captions() stores `translated` under `key` in the
// language database, and the test reads the loaded text back through `get`. A new text needs one
// row here and no other change in the first test.
struct TextCase {
    const char* key;
    const char* translated; // nullptr: the field is not in the language's row
    const char* english;
    // The lambdas capture nothing, so they convert to a plain function pointer. The getters for
    // column headings drop the first character with mid(1), because a heading is held with a
    // leading space: " Numéro" is compared as "Numéro".
    QString (*get)(const SelProcTexts&);
};

// clang-format off
const TextCase kSelProcCases[] = {
    {"Cancel", "Annuler", "&Cancel", [](const SelProcTexts& t) { return t.cancel; }},
    {"SEARCH", "Chercher", "&Search", [](const SelProcTexts& t) { return t.search; }},
    {"View Technical File", "Dossier technique", "&View Technical File", [](const SelProcTexts& t) { return t.viewTech; }},
    {"back", nullptr, "<< &Back", [](const SelProcTexts& t) { return t.back; }},
    {"Next", "Suivant", "&Next >>", [](const SelProcTexts& t) { return t.next; }},
    {"Procedure List", "Liste des procédures", "Procedure List", [](const SelProcTexts& t) { return t.procedureCaption; }},
    {"Instrument List", "Liste des instruments", "Instrument List", [](const SelProcTexts& t) { return t.instrumentCaption; }},
    {"Number", "Numéro", "No.", [](const SelProcTexts& t) { return t.procedureHeadings[0].mid(1); }},
    {"MANUFACTURER", "Fabricant", "Manufacturer", [](const SelProcTexts& t) { return t.instrumentHeadings[1].mid(1); }},
    {"Description", nullptr, "Description", [](const SelProcTexts& t) { return t.procedureHeadings[3].mid(1); }},
    {"Current Job", "Travail en cours", "Current Job No.", [](const SelProcTexts& t) { return t.instrumentHeadings[4].mid(1); }},
    {"Accredited Certificate", "Certificat accrédité", "Accredited Certificate", [](const SelProcTexts& t) { return t.typeNames.value(1); }},
    {"Test Report", nullptr, "Test Report", [](const SelProcTexts& t) { return t.typeNames.value(4); }},
    {"Close", "&Fermer", "&Close", [](const SelProcTexts& t) { return t.close; }},
    {"Instrument Repair List", "Liste des réparations", "Instrument Repair List", [](const SelProcTexts& t) { return t.instrumentRepairCaption; }},
    {"Job Number", "N° de travail", "Job Number", [](const SelProcTexts& t) { return t.jobHeading; }},
    {"SelectInstrumentMsg", "Choisissez un instrument.", "Please select an instrument from the list, or click Cancel.", [](const SelProcTexts& t) { return t.selectInstrumentMsg; }},
    {"SelectProcedureMsg", "Choisissez une procédure.", "Please Select a Procedure", [](const SelProcTexts& t) { return t.selectProcedureMsg; }},
    {"SelectProcedureMsgTitle", nullptr, "Procedure Not Selected", [](const SelProcTexts& t) { return t.selectProcedureTitle; }},
    {"NoCertNumMsgTitle", "Pas de certificat", "No Certificate Number Found", [](const SelProcTexts& t) { return t.noCertNumTitle; }},
    {"UnableToDetermineMsg", "Choisissez une ligne.", "Please select an item from the list.", [](const SelProcTexts& t) { return t.unableToDetermineMsg; }},
    {"UnableToDetermineMsgTitle", "Modèle inconnu", "Unable To Determine Model Number", [](const SelProcTexts& t) { return t.unableToDetermineTitle; }},
    {"StandardCalMsg", "Retour STANDARD, procédure ACCREDITEE.", "This instrument has been returned for STANDARD calibration, but an ACCREDITED procedure has been chosen.", [](const SelProcTexts& t) { return t.standardCalMsg; }},
    {"AccreditedCalMsg", nullptr, "This instrument has been returned for ACCREDITED calibration, but a STANDARD procedure has been chosen.", [](const SelProcTexts& t) { return t.accreditedCalMsg; }},
    {"ProcedureWarningTitle", "Avertissement", "Procedure / Calibration Type Warning", [](const SelProcTexts& t) { return t.procedureWarningTitle; }},
    {"CalWarning", "Type d'étalonnage", "Calibration Type Warning", [](const SelProcTexts& t) { return t.calWarning; }},
    {"Proceed", "Continuer ?", "Do you want to proceed?", [](const SelProcTexts& t) { return t.proceed; }},
    {"Certificate Number", "N° de certificat", "Certificate Number", [](const SelProcTexts& t) { return t.certificateNumber; }},
};
// clang-format on

std::vector<testsupport::LabFixture::Caption> captions(const QString& table, const auto& cases) {
    // Builds the field list for the fake language row. An entry without a translation is left out
    // altogether instead of being stored empty, so for "back" the row has no such field and the
    // loader has to fall back to "<< &Back".
    std::vector<testsupport::LabFixture::Caption> out;
    for (const auto& c : cases)
        if (c.translated)
            out.push_back({table, c.key, QString::fromUtf8(c.translated)});
    return out;
}

// Shared set-up for the tests of the procedure form's texts: a French database with gaps in its
// row, and two registered procedures, one of each kind.
class SelProcLanguageTest : public ::testing::Test {
protected:
    SelProcLanguageTest() {
        auto rows = captions(kTable, kSelProcCases);
        // These two fields are not in kSelProcCases because no text shows them singly:
        // noProcNumCaption() puts the instrument number between them, and the first test checks
        // the joined sentence.
        rows.push_back({kTable, "NoProcNumMsg1", "L'instrument"});
        rows.push_back({kTable, "NoProcNumMsg2", "n'a pas de procédure"});
        p.useLanguage("French", rows);
        // The "/N" version makes procedure 1 accredited and the plain "1.0" makes procedure 2
        // standard. The kind warning test needs one of each, and its list lines repeat these
        // numbers and versions, so change them together.
        p.addRegistry("1", "Fluke Corp", "X1", "Process Calibrator", "2.1/N");
        p.addRegistry("2", "Fluke", "87V", "Meter", "1.0");
    }
    ProcedureLab p;
    testsupport::ScriptedDialogs dialogs;
};

// Loads one object four times, first with the French row and then with three sources that must all
// give English.
TEST_F(SelProcLanguageTest, TextsComeFromTheRowAndMissingFieldsStayEnglish) {
    SelProcTexts t;
    t.InitLang(p.ctx.Program.Paths.LanguageDatabasePath, p.ctx.Program.Paths.LanguageName);
    // The flag tells whether the language's row was found, not whether it was complete: it is
    // false here although fields such as "back" and "Test Report" are missing from the row.
    EXPECT_FALSE(t.english);
    // The expected text is picked by the same null test that captions() uses to leave a field out,
    // so what is stored and what is expected cannot drift apart.
    for (const auto& c : kSelProcCases)
        EXPECT_EQ(c.get(t), QString::fromUtf8(c.translated ? c.translated : c.english)) << c.key;
    EXPECT_EQ(t.noProcNumCaption("B0000001"), "L'instrument B0000001 n'a pas de procédure");

    // English, a language without a database and one whose database lacks the table: all
    // texts English (a second load also forgets the first language).
    for (const auto& [name, path] : {std::pair{QString("English"), p.ctx.Program.Paths.LanguageDatabasePath},
                                     std::pair{QString("German"), p.lab.languages() + "/German.mdb"},
                                     std::pair{QString("French"), p.lab.programs() + "/ZynInit.MDB"}}) {
        // The same object is loaded again on purpose. If InitLang replaced just the fields it
        // finds, "Annuler" from the first load would still be there and the comparison with
        // "&Cancel" would fail.
        t.InitLang(path, name);
        EXPECT_TRUE(t.english) << name.toStdString();
        for (const auto& c : kSelProcCases)
            EXPECT_EQ(c.get(t), QString::fromUtf8(c.english)) << c.key;
        // The English caption is a whole sentence with the number in quotes, not the French
        // pattern of first part, number, second part. A change to one form does not carry over to
        // the other.
        EXPECT_EQ(t.noProcNumCaption("B0000001"),
                  "Instrument 'B0000001' found - no procedure number stored, please select a procedure");
    }
}

// Checks the boxes that ProcedureChoice raises by itself, without a form. It has its own InitLang,
// which has to run before choose() for the boxes to be in French.
TEST_F(SelProcLanguageTest, ChoiceBoxesUseTheLanguage) {
    runval::ProcedureLoader loader(p.ctx, dialogs);
    runval::ProcedureChoice choice(p.ctx, dialogs, loader, {});
    choice.InitLang(p.ctx.Program.Paths.LanguageDatabasePath, p.ctx.Program.Paths.LanguageName);

    // The box is announced before the call that raises it, together with its answer where one
    // matters. Afterwards dialogs.last() gives the text that was shown.
    dialogs.expectMessage("Procedure Not Selected"); // its title field is missing
    // A null line stands for no selection: the outcome is NotSelected, after a box asking for a
    // procedure.
    EXPECT_EQ(choice.choose(QString()), runval::ChoiceOutcome::NotSelected);
    EXPECT_EQ(dialogs.last().text, "Choisissez une procédure.");

    // The kind warning: a standard unit and an accredited procedure, then the reverse, whose
    // sentence has no field and stays English.
    const QString accredited = QString("1").leftJustified(64) + QString("2.1/N").leftJustified(10);
    // A list line has fixed columns: the version starts at position 64 and is 10 wide, which gives
    // 74 characters. Padding the number to 64 leaves the manufacturer, model and description
    // columns blank, as this test does not need them.
    const QString standard = QString("2").leftJustified(64) + QString("1.0").leftJustified(10);
    // The separator inside the warning: a line of 50 dashes between carriage returns. The test
    // compares the whole text, so the number of dashes and of "\r" characters counts.
    const QString rule = "\r" + QString(50, '-') + "\r\r";
    p.ctx.Program.Options.OptShowWarnings = 1;
    // Certificate type "A" is a standard return and "B" an accredited one. Each case pairs the
    // type with a procedure of the other kind, since a mismatch is what brings up the warning.
    const struct {
        const char* type;
        QString line;
        QString sentence;
    } cases[] = {
        {"A", accredited, "Retour STANDARD, procédure ACCREDITEE."},
        {"B", standard,
         "This instrument has been returned for ACCREDITED calibration, but a STANDARD procedure has been "
         "chosen."},
    };
    for (const auto& c : cases) {
        p.ctx.Setup.CertificateType = c.type;
        // Answering No gives Declined. The title is the same French text in both cases; in the
        // second the body mixes French with the English sentence, because the fallback works field
        // by field.
        dialogs.expectMessage("Avertissement", common::MsgAnswer::No);
        EXPECT_EQ(choice.choose(c.line), runval::ChoiceOutcome::Declined);
        EXPECT_EQ(dialogs.last().text, "Type d'étalonnage" + rule + c.sentence + "\r\rContinuer ?");
    }
}

// Builds the form once for each entry mode and checks the caption, the visible heading row and the
// button texts. The instrument modes swap the heading row and hide the certificate types.
TEST_F(SelProcLanguageTest, FormShowsTheTextsOfItsMode) {
    runval::ProcedureLoader loader(p.ctx, dialogs);
    runval::ProcedureChoice choice(p.ctx, dialogs, loader, {});
    // SELPROC and ProcSearch list procedures, InstSearch and ResumeCal list instruments. The last
    // case repeats SELPROC in English while the French database path stays set, so the language
    // name alone has to decide.
    const struct {
        const char* mode;
        const char* language;
        const char* caption;
        bool instruments;
    } cases[] = {
        {"SELPROC", "French", "Liste des procédures", false},
        {"ProcSearch", "French", "Liste des procédures", false},
        {"InstSearch", "French", "Liste des instruments", true},
        {"ResumeCal", "French", "Liste des instruments", true},
        {"SELPROC", "English", "Procedure List", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.language);
        p.ctx.Setup.EntryMode = c.mode;
        p.ctx.Program.Paths.LanguageName = c.language;
        const bool french = QString(c.language) == "French";
        // The form is made anew in each pass, after the entry mode and language are set. The test
        // makes no InitLang call on it, so both settings must be in place by the time it is
        // constructed.
        runval::SelProcForm form(p.ctx, dialogs, choice, {});
        EXPECT_EQ(form.windowTitle(), c.caption);
        // The form is never shown, so isVisible() would be false for each child.
        // isVisibleTo(&form) tells whether the child would appear if the form were shown.
        EXPECT_EQ(form.findChild<QWidget*>("ProcHead")->isVisibleTo(&form), !c.instruments);
        EXPECT_EQ(form.findChild<QWidget*>("InstHead")->isVisibleTo(&form), c.instruments);
        EXPECT_EQ(form.findChild<QLabel*>("ProcHeadPanel_0")->text(), french ? " Numéro" : " No.");
        EXPECT_EQ(form.findChild<QLabel*>("InstHeadPanel_4")->text(),
                  french ? " Travail en cours" : " Current Job No.");
        EXPECT_EQ(form.findChild<QPushButton*>("SERRESCANBUT")->text(), french ? "Annuler" : "&Cancel");
        // The same text is expected in both languages because the French row has no "back" field.
        EXPECT_EQ(form.findChild<QPushButton*>("PrevBut")->text(), "<< &Back");
        // Only the procedure lists offer certificate types.
        auto* types = form.findChild<QComboBox*>("CertTypeCombo");
        // With the types on offer, entry 1 of the combo box is the same text as typeNames.value(1)
        // in the table above.
        EXPECT_EQ(types->isVisibleTo(&form), !c.instruments);
        if (!c.instruments) {
            EXPECT_EQ(types->itemText(1), french ? "Certificat accrédité" : "Accredited Certificate");
        }
        auto* closeLab = form.findChild<QLabel*>("CloseLab");
        // ASSERT stops the test here; an EXPECT would go on and follow a null pointer on the next
        // line.
        ASSERT_TRUE(closeLab);
        // The label is hidden in all of these modes, yet its text must already be in the right
        // language.
        EXPECT_FALSE(closeLab->isVisibleTo(&form));
        EXPECT_EQ(closeLab->text(), french ? "&Fermer" : "&Close");
        EXPECT_EQ(form.findChild<QLabel*>("JobHeadLab")->text(), french ? "N° de travail" : "Job Number");

        // No row is selected in the new form, so asking for the technical file ends in this box.
        dialogs.expectMessage(french ? "Modèle inconnu" : "Unable To Determine Model Number");
        form.viewTechClicked();
        EXPECT_EQ(dialogs.last().text,
                  french ? "Choisissez une ligne." : "Please select an item from the list.");
    }
}

// Runs the address form through French and back to English. The row leaves out the texts of Label3
// and AutoCheck and the title of the box, to show that each falls back without disturbing its
// neighbours.
TEST(AddressFormLanguageTest, CaptionsAndNotSetBoxFromTheRow) {
    ProcedureLab p;
    p.useLanguage("French", {{"RVUUT Screen", "Caption", "Adresse de l'appareil"},
                             {"RVUUT Screen", "Info1", "Choisissez un port :"},
                             {"RVUUT Screen", "Info2", "COM1 à COM6 : série."},
                             {"RVUUT Screen", "Ignore Fail", "IGNORER LES ECHECS"},
                             {"RVUUT Screen", "Run Calibration Tests", "AJUSTAGE"},
                             {"RVUUT Screen", "SetMsg", "Choisissez une adresse."}});
    testsupport::ScriptedDialogs dialogs;
    runval::AddressForm form(p.lab.programs(), dialogs, {});
    form.InitLang(p.ctx.Program.Paths.LanguageDatabasePath, p.ctx.Program.Paths.LanguageName);

    const struct {
        const char* name;
        const char* text;
    } controls[] = {
        {"Label1", "Choisissez un port :"},
        {"Label2", "COM1 à COM6 : série."},
        {"Label3", ">>> Select 0 to 30 for GPIB Communication."}, // no field: English
        {"IgnoreCheck", "IGNORER LES ECHECS"},
        {"AutoCheck", "SHOW AUTO SAFETY PROMPTS"},
        {"CalCheck", "AJUSTAGE"},
    };
    EXPECT_EQ(form.windowTitle(), "Adresse de l'appareil");
    for (const auto& c : controls) {
        // The table mixes labels and check boxes. findChild matches on type as well as name, so
        // one of the two pointers is null for each control, and the ASSERT catches a name that
        // fits neither.
        const auto* label = form.findChild<QLabel*>(c.name);
        const auto* check = form.findChild<QCheckBox*>(c.name);
        ASSERT_TRUE(label || check) << c.name;
        EXPECT_EQ(label ? label->text() : check->text(), QString::fromUtf8(c.text)) << c.name;
    }
    // The box's title has no field and stays English; its text is translated.
    dialogs.expectMessage("COM Port / GPIB Address Not Set");
    // No address has been chosen, so OK raises the box instead of accepting, and address() stays
    // empty.
    form.okClicked();
    EXPECT_EQ(dialogs.last().text, "Choisissez une adresse.");
    EXPECT_EQ(form.address(), "");

    // Back to English: every text is the built-in one again.
    form.InitLang(QString(), "English");
    EXPECT_EQ(form.windowTitle(), "UUT COM / GPIB :: Cal Run Options");
    EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), "Please select a COM Port / GPIB Address :");
}

} // namespace
