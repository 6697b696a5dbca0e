/*
 * Builds and runs the page on which a procedure's header is edited. build makes the controls once,
 * and the other methods find them by object name. The pick lists have to be loaded before
 * fillFromRow puts the session's current row into the boxes, because filling an empty list also
 * changes the text its box shows. Edits stay in the boxes until collect writes them back; only the
 * result option is stored at the click. identityChecked rewrites boxes, so it belongs before
 * collect. While suppress_ is set, comment text set by code is not treated as typing.
 */
#include "procedure-editor/library/forms/HeaderFace.h"

#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"
#include "common/settings/ListFiles.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "common/text/StoredText.h"
#include "procedure-editor/library/core/HeaderRules.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace stenrow {

using common::MsgIcon;
using common::repositories::Text;
using common::repositories::text;

namespace {

// The dialog texts break their lines with a bare carriage return; two in a row leave a blank line.
const QString kCR = QStringLiteral("\r");
const QString kCaption = QStringLiteral("Procedure Instrument Information");

// Turns a box's text into the value to store, looking at what the field held before. With an empty
// box, a Null field stays Null, while a field that held "ABC" and was cleared becomes an empty
// string, not Null.
Text held(const QString& value, const Text& before) {
    // An empty box leaves a Null field Null.
    if (value.isEmpty() && !before)
        return std::nullopt;
    return value;
}

// The captioned fields of the face's grid, a row each (one field, or two side by side).
struct FieldRow {
    const char* label;
    const char* caption;
    // Object name of the control beside the caption, which must exist before the row is laid out.
    // The print options table keeps the digit for RESULT_OPT here instead.
    const char* field;
};

} // namespace

// Makes the controls but shows nothing of the row yet; the loading methods and fillFromRow do
// that. build reads the report option from ctx_ and the creating state from session_ once, so a
// later change of either does not alter the face.
HeaderFace::HeaderFace(StenrowContext& ctx, const LibraryServices& services, HeaderSession& session,
                       QWidget* parent)
    : QWidget(parent), ctx_(ctx), services_(services), session_(session) {
    setObjectName(QStringLiteral("MainFace"));
    texts_.archiveQuestion =
        QStringLiteral("This procedure is about to be opened for editing.") + kCR + kCR +
        QStringLiteral("Do you want to archive a copy of this procedure before it is modified?") + kCR +
        QStringLiteral("(This will automatically increment the version number).") + kCR + kCR +
        QStringLiteral("Click YES to archive or NO to continue without archiving.");
    build();
}

void HeaderFace::build() {
    FormControls& c = controls_;
    // The grid loop below finds these fields by name, so they have to be made first. Qt also
    // passes the focus in order of creation, so moving one of these lines changes where the Tab
    // key goes.
    c.combo(this, QStringLiteral("DESCLIST"), true, 40);
    c.combo(this, QStringLiteral("MANULIST"), true, 20);
    c.edit(this, QStringLiteral("infotext_2"), 10);
    c.edit(this, QStringLiteral("infotext_3"), 10);
    c.combo(this, QStringLiteral("TypeCombo"), false);
    c.combo(this, QStringLiteral("DateCombo"), true);
    // The last use is a label, not a box: the user cannot change it, and collect writes nothing
    // back to SPARE_5.
    c.label(this, QStringLiteral("Label10"), QString());
    c.edit(this, QStringLiteral("CommText"), 255);
    auto* grid = new QGridLayout;
    int row = 0;
    // Each row: a caption and its field, or two of them side by side.
    const std::initializer_list<std::initializer_list<FieldRow>> rows{
        {{"Label1", "Instrument Description", "DESCLIST"}},
        {{"Label2", "Manufacturer", "MANULIST"}, {"Label4", "Model Number", "infotext_2"}},
        {{"Label3", "Version Number", "infotext_3"}, {"Label56", "Certificate Type", "TypeCombo"}},
        {{"Label5", "Date Created / Edited", "DateCombo"}, {"Label11", "Last Used", "Label10"}},
        {{"Label8", "Verified", "CommText"}},
    };
    for (const auto& line : rows) {
        int column = 0;
        for (const FieldRow& f : line) {
            grid->addWidget(c.label(this, QString::fromLatin1(f.label), QString::fromLatin1(f.caption)), row,
                            column);
            // Captions stand in columns 0 and 2 and fields in 1 and 3. A field alone in its row
            // spans columns 1 to 3, so it ends level with the second field of the other rows.
            grid->addWidget(c.get(QString::fromLatin1(f.field)), row, column + 1, 1,
                            line.size() == 1 ? 3 : 1);
            column += 2;
        }
        ++row;
    }
    for (int k = 0; k < 5; ++k) {
        QComboBox* comment = c.combo(this, QStringLiteral("ComCombo_%1").arg(k), true);
        auto* more = c.button(this, QStringLiteral("ComBut_%1").arg(k), QStringLiteral("..."));
        more->setMaximumWidth(28);
        auto* line = new QHBoxLayout;
        line->addWidget(comment, 1);
        line->addWidget(more);
        grid->addWidget(
            c.label(this, QStringLiteral("ComLab_%1").arg(k), QStringLiteral("Comment Line %1").arg(k + 1)),
            row, 0);
        // row moves on only here, after the caption of the same line is placed. The rows above
        // leave it at 5, so the comments take rows 5 to 9.
        grid->addLayout(line, row++, 1, 1, 3);
        // k is captured by value, so each button and box keeps its own index after the loop has
        // ended.
        connect(more, &QPushButton::clicked, this, [this, k] { EditCommentFile(k); });
        // editTextChanged is sent for text set by code as well as for typing, which is why
        // CommentEdited looks at suppress_ first.
        connect(comment, &QComboBox::editTextChanged, this, [this, k] { CommentEdited(k); });
    }

    auto* titles = c.add(new QGroupBox(QStringLiteral("Column Headings"), this), QStringLiteral("Label38"));
    auto* tl = new QGridLayout(titles);
    const FieldRow titleRows[] = {{"LabelTestText", "Applied Value Title", "TESTEXT"},
                                  {"LabelTolText", "Tolerance Title", "TOLTEXT"},
                                  {"LabelReadText", "Reading Title", "READTEXT"}};
    for (int i = 0; i < 3; ++i) {
        tl->addWidget(c.label(titles, QString::fromLatin1(titleRows[i].label),
                              QString::fromLatin1(titleRows[i].caption)),
                      i, 0);
        tl->addWidget(c.edit(titles, QString::fromLatin1(titleRows[i].field), 14), i, 1);
    }

    auto* options = c.add(new QGroupBox(QStringLiteral("Print Options"), this), QStringLiteral("Label39"));
    auto* ol = new QVBoxLayout(options);
    const FieldRow resultOptions[] = {
        {"PERSPECOPT", "% of Spec.", "1"}, {"ERROPT", "Error", "2"}, {"PASSOPT", "Pass / Fail", "3"}};
    for (const FieldRow& o : resultOptions) {
        auto* option = c.option(options, QString::fromLatin1(o.label), QString::fromLatin1(o.caption));
        ol->addWidget(option);
        const int digit = common::text::StoredWholeNumber<int>(QString::fromLatin1(o.field)).value_or(0);
        // clicked is sent for the user's click but not for setChecked, so fillFromRow can mark an
        // option without writing to the row.
        connect(option, &QRadioButton::clicked, this, [this, digit] { ResultOption(digit); });
    }
    // Hidden, but it has to exist: a row holding "2" checks it in fillFromRow, and collect then
    // finds it checked and stores "2" again.
    c.get(QStringLiteral("ERROPT"))->hide();

    auto* other = c.add(new QGroupBox(QStringLiteral("Price / Stock Code"), this), QStringLiteral("Label60"));
    auto* sl = new QGridLayout(other);
    sl->addWidget(c.edit(other, QStringLiteral("StockText"), 40), 0, 0);
    auto* stockBut = c.button(other, QStringLiteral("StockBut"), QStringLiteral("&Find Stock Code"));
    stockBut->hide(); // shown once the form has loaded
    sl->addWidget(stockBut, 0, 1);
    auto* repLab = c.label(other, QStringLiteral("RepLab"), QStringLiteral("Report Filename"));
    auto* repCombo = c.combo(other, QStringLiteral("RepCombo"), true, 80);
    // The report controls are hidden rather than left out, because loadFixedLists, fillFromRow and
    // collect fetch RepCombo whatever the option says. The stored report name thus passes through
    // the hidden box and is kept.
    repLab->setVisible(ctx_.OptCrystalReports == 1);
    repCombo->setVisible(ctx_.OptCrystalReports == 1);
    sl->addWidget(repLab, 1, 0, 1, 2);
    sl->addWidget(repCombo, 2, 0, 1, 2);

    auto* groups = new QHBoxLayout;
    groups->addWidget(titles);
    groups->addWidget(options);
    groups->addWidget(other);

    // The buttons, with what each does on the face; Exit and Next belong to the window.
    const std::pair<const char*, const char*> buttonCaptions[] = {{"ImportBut", "&Import Comments"},
                                                                  {"DEFBUT", "&Reset To Default"},
                                                                  {"PRINTBUT", "&Print Procedure"},
                                                                  {"ViewTechBut_0", "&View Technical File"},
                                                                  {"EXITBUT", "E&xit"},
                                                                  {"OKBUT", "&Next"}};
    auto* buttons = new QHBoxLayout;
    for (const auto& [name, caption] : buttonCaptions) {
        // The stretch goes in front of Exit, so the four buttons before it stay at the left and
        // Exit and Next move to the right.
        if (QLatin1String(name) == u"EXITBUT")
            buttons->addStretch();
        buttons->addWidget(c.button(this, QString::fromLatin1(name), QString::fromLatin1(caption)));
    }
    // Exit is switched off while a new procedure is being created.
    c.get<QPushButton>(QStringLiteral("EXITBUT"))->setEnabled(!session_.creating());
    c.get<QPushButton>(QStringLiteral("OKBUT"))->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(groups);
    layout->addStretch();
    layout->addLayout(buttons);

    auto* typeCombo = c.get<QComboBox>(QStringLiteral("TypeCombo"));
    // activated is sent only when the user picks an entry. Setting the index from the stored
    // version in fillFromRow therefore does not run TypeChosen and rewrite that version.
    connect(typeCombo, qOverload<int>(&QComboBox::activated), this, &HeaderFace::TypeChosen);
    auto* dateCombo = c.get<QComboBox>(QStringLiteral("DateCombo"));
    // This box has no maxLength, so the handler keeps the limit: 10 characters stay as they are,
    // and the 11th brings in cutDate. The blocker keeps the corrected text from running the
    // handler again.
    connect(dateCombo, &QComboBox::editTextChanged, this, [dateCombo](const QString& t) {
        if (t.size() > 10) {
            const QSignalBlocker block(dateCombo);
            dateCombo->setEditText(cutDate(t));
        }
    });
    const auto onClick = [this](const char* name, void (HeaderFace::*handler)()) {
        // The button must already have been made under this name; get gives null for an unknown
        // name or for a control of another class.
        connect(controls_.get<QPushButton>(QString::fromLatin1(name)), &QPushButton::clicked, this, handler);
    };
    onClick("ImportBut", &HeaderFace::ImportComments);
    onClick("DEFBUT", &HeaderFace::ResetTitles);
    onClick("StockBut", &HeaderFace::FindStockCode);
    onClick("ViewTechBut_0", &HeaderFace::ViewTechnicalFile);
    onClick("PRINTBUT", &HeaderFace::PrintProcedure);
}

// ---------------------------------------------------------------- loading and the row

QString HeaderFace::loadPickList(bool manufacturers) {
    const QString file = QString::fromLatin1(manufacturers ? "Manufacturers.txt" : "Descriptions.txt");
    auto* box = controls_.get<QComboBox>(QString::fromLatin1(manufacturers ? "MANULIST" : "DESCLIST"));
    // The file is read before the box is touched, so a failed read leaves the old items and text
    // in place. The caller gets the message to show; an empty return means success.
    auto items = common::settings::readListFile(ctx_.ResultsPath(), file);
    if (!items)
        return QStringLiteral("The file '") + file + QStringLiteral("' could not be read.");
    items->sort(Qt::CaseInsensitive);
    // Adding items to an emptied list makes the first one current and puts it into the edit box.
    // The row's own text therefore has to be set after this, or it is replaced by the first name
    // of the list.
    box->clear();
    box->addItems(*items);
    return {};
}

void HeaderFace::loadFixedLists() {
    auto* dates = controls_.get<QComboBox>(QStringLiteral("DateCombo"));
    dates->clear();
    // Today is the one date offered. The box is editable, so another date can be typed.
    dates->addItem(common::text::ShortDate(QDate::currentDate()));
    auto* types = controls_.get<QComboBox>(QStringLiteral("TypeCombo"));
    types->clear();
    types->addItems(certificateTypeNames());

    // The certificate report files: Reports/Certificates beside the certificates folder.
    auto* reports = controls_.get<QComboBox>(QStringLiteral("RepCombo"));
    reports->clear();
    // The empty first entry becomes the current one while the list fills, so no report is chosen
    // by itself, and the user can pick it to go back to none.
    reports->addItem(QString());
    const QString folder = ctx_.Paths.ReportsFolderFor(ctx_.CurrentFolder());
    // Without a reports folder, or a Certificates folder in it, the list keeps just the empty
    // entry and no message is shown. A name can still be typed.
    if (!folder.isEmpty()) {
        if (const auto certificates = common::files::resolve(folder, QStringLiteral("Certificates")))
            for (const QString& f : QDir(*certificates)
                                        .entryList({QStringLiteral("*.rpt"), QStringLiteral("*.RPT")},
                                                   QDir::Files, QDir::Name | QDir::IgnoreCase))
                reports->addItem(f);
    }
}

// Works in two passes: the first shows the five stored comments, the second adds the lines of the
// list files. A file that cannot be read ends the second pass with false, but by then all the
// boxes hold their comments, so a later collect does not write blanks over them.
bool HeaderFace::loadCommentLists() {
    const auto& r = session_.current;
    const std::array<const Text*, 5> stored{&r.COMM_1, &r.COMM_2, &r.COMM_3, &r.COMM_4, &r.COMM_5};
    suppress_ = true;
    // The guard clears suppress_ on the early return too; left set, it would switch off the length
    // check in CommentEdited.
    const auto restore = qScopeGuard([this] { suppress_ = false; });
    // Every box shows its stored comment whatever happens to the lists.
    for (int k = 0; k < 5; ++k) {
        QComboBox* box = controls_.get<QComboBox>(QStringLiteral("ComCombo"), k);
        box->clear();
        box->setEditText(text(*stored[static_cast<size_t>(k)]));
    }
    for (int k = 0; k < 5; ++k) {
        const auto items = common::settings::readListFile(ctx_.ResultsPath(),
                                                          QStringLiteral("Comment Line %1.txt").arg(k + 1));
        if (!items) {
            // The remaining lists are not loaded.
            ctx_.dialogs->show(
                QStringLiteral("Error Loading Procedure Comment Line %1 File").arg(k + 1),
                QStringLiteral("The file 'Procedure Comment Line %1.txt' could not be loaded.").arg(k + 1),
                MsgIcon::Exclamation);
            return false;
        }
        QComboBox* box = controls_.get<QComboBox>(QStringLiteral("ComCombo"), k);
        const QString comment = text(*stored[static_cast<size_t>(k)]);
        // The stored comment comes first, above a line of dashes, so the user can pick it again
        // after trying lines from the file.
        box->addItem(comment);
        box->addItem(QString(95, QLatin1Char('-')));
        box->addItems(*items);
        box->setEditText(comment);
    }
    return true;
}

void HeaderFace::showStockButton() {
    // Only tests that a database is named; whether the file exists is checked at the click, in
    // FindStockCode.
    controls_.get(QStringLiteral("StockBut"))->setVisible(!ctx_.StockDbFile.isEmpty());
}

// Copies the current row and the session's stock code into the controls. The comment lines are not
// among them, as loadCommentLists shows those.
void HeaderFace::fillFromRow() {
    const auto& r = session_.current;
    const auto edit = [this](const char* name) {
        return controls_.get<QLineEdit>(QString::fromLatin1(name));
    };
    const auto list = [this](const char* name) {
        return controls_.get<QComboBox>(QString::fromLatin1(name));
    };
    suppress_ = true;
    list("DESCLIST")->setEditText(text(r.INSTRUMENT_DESCRIPTION));
    list("MANULIST")->setEditText(text(r.MANUFACTURER));
    edit("infotext_2")->setText(text(r.MODEL_NUMBER));
    edit("infotext_3")->setText(text(r.VERSION_NUMBER));
    // The box shows a converted form of the stored date; collect goes the other way with
    // storedCreatedDate.
    list("DateCombo")->setEditText(shownCreatedDate(text(r.IDENT_STORES_NUMBER)));
    // The last use in the reader's short form, whichever form the run that stamped it wrote;
    // a stamp whose date cannot be told shows as it was written.
    const QDate lastUsed = common::text::ReadWrittenDate(text(r.SPARE_5));
    controls_.get<QLabel>(QStringLiteral("Label10"))
        ->setText(lastUsed.isValid() ? common::text::ShortDate(lastUsed) : text(r.SPARE_5));
    edit("CommText")->setText(text(r.Notes));
    edit("TESTEXT")->setText(text(r.TEST_VAL_TITLE));
    edit("TOLTEXT")->setText(text(r.TOL_TITLE));
    edit("READTEXT")->setText(text(r.READING_TITLE));
    list("RepCombo")->setEditText(text(r.ReportName));
    edit("StockText")->setText(session_.stockCode);
    // The certificate type is read out of the version number, the same text that TypeChosen
    // changes.
    list("TypeCombo")->setCurrentIndex(typeIndexOf(text(r.VERSION_NUMBER)));
    // Blanks around the digit do not count, so " 1" is taken as "1". Anything but 1 or 2, an empty
    // field included, selects Pass / Fail, and collect then stores "3" for it.
    const QString option = text(r.RESULT_OPT).trimmed();
    controls_
        .get<QRadioButton>(QString::fromLatin1(option == u"1"   ? "PERSPECOPT"
                                               : option == u"2" ? "ERROPT"
                                                                : "PASSOPT"))
        ->setChecked(true);
    suppress_ = false;
}

// Writes the boxes into the session's current row and stock code, in memory only. Nothing is
// checked here. Each text goes through held together with the field's present value, so a Null
// field whose box stayed empty is still Null afterwards.
void HeaderFace::collect() {
    auto& r = session_.current;
    const auto edit = [this](const char* name) {
        return controls_.get<QLineEdit>(QString::fromLatin1(name))->text();
    };
    const auto list = [this](const char* name) {
        return controls_.get<QComboBox>(QString::fromLatin1(name))->currentText();
    };
    r.INSTRUMENT_DESCRIPTION = held(list("DESCLIST"), r.INSTRUMENT_DESCRIPTION);
    r.MANUFACTURER = held(list("MANULIST"), r.MANUFACTURER);
    r.MODEL_NUMBER = held(edit("infotext_2"), r.MODEL_NUMBER);
    r.VERSION_NUMBER = held(edit("infotext_3"), r.VERSION_NUMBER);
    // storedCreatedDate is given the old stored text as well as the shown one, so the field must
    // not be overwritten before this line.
    r.IDENT_STORES_NUMBER =
        held(storedCreatedDate(list("DateCombo"), text(r.IDENT_STORES_NUMBER)), r.IDENT_STORES_NUMBER);
    r.Notes = held(edit("CommText"), r.Notes);
    // The pointers let the loop write straight into the row. Their order must match ComCombo_0 to
    // ComCombo_4 and the array in loadCommentLists, or comments would change places.
    const std::array<Text*, 5> stored{&r.COMM_1, &r.COMM_2, &r.COMM_3, &r.COMM_4, &r.COMM_5};
    for (int k = 0; k < 5; ++k)
        *stored[static_cast<size_t>(k)] =
            held(controls_.get<QComboBox>(QStringLiteral("ComCombo"), k)->currentText(),
                 *stored[static_cast<size_t>(k)]);
    r.TEST_VAL_TITLE = held(edit("TESTEXT"), r.TEST_VAL_TITLE);
    r.TOL_TITLE = held(edit("TOLTEXT"), r.TOL_TITLE);
    r.READING_TITLE = held(edit("READTEXT"), r.READING_TITLE);
    r.ReportName = held(list("RepCombo"), r.ReportName);
    // Unlike the texts, this field does not stay Null: one of the three digits is stored, "3" when
    // neither of the first two buttons is checked.
    r.RESULT_OPT = controls_.get<QRadioButton>(QStringLiteral("PERSPECOPT"))->isChecked()
                       ? QStringLiteral("1")
                   : controls_.get<QRadioButton>(QStringLiteral("ERROPT"))->isChecked() ? QStringLiteral("2")
                                                                                        : QStringLiteral("3");
    session_.stockCode = edit("StockText");
}

// Tests the manufacturer, the model and the date, and stops at the first that fails. It shows the
// message itself, so a caller that gets false has only to stay on the face.
bool HeaderFace::identityChecked() {
    auto* manufacturer = controls_.get<QComboBox>(QStringLiteral("MANULIST"));
    auto* model = controls_.get<QLineEdit>(QStringLiteral("infotext_2"));
    for (const bool isModel : {false, true}) {
        const QString value = isModel ? model->text() : manufacturer->currentText();
        // A box holding nothing but blanks counts as empty.
        if (value.trimmed().isEmpty()) {
            ctx_.dialogs->show(QStringLiteral("Stenrow"), texts_.missingIdentity);
            return false;
        }
        // The result of safeIdentity goes into the box, not into the row. If collect ran first,
        // the row would keep the text as it was typed.
        if (isModel)
            model->setText(safeIdentity(value));
        else
            manufacturer->setEditText(safeIdentity(value));
    }
    if (!dateLongEnough(controls_.get<QComboBox>(QStringLiteral("DateCombo"))->currentText())) {
        ctx_.dialogs->show(
            QStringLiteral("Procedure Date Created"),
            QStringLiteral("Please type in Date Created, or set to today's date by choosing from the "
                           "pull down list."),
            MsgIcon::Exclamation);
        return false;
    }
    return true;
}

// The version box takes at most 10 characters, and setText would cut a longer text without a word.
// Testing first keeps the old version whole and tells the user why. A text of exactly
// kVersionWidth characters fits.
bool HeaderFace::versionFits(const QString& version) {
    if (version.size() <= kVersionWidth)
        return true;
    ctx_.dialogs->show(
        kCaption,
        QStringLiteral("The Version Number would become \"") + version +
            QStringLiteral("\", longer than its 10 characters: the version is kept as it was."),
        MsgIcon::Exclamation);
    return false;
}

// ---------------------------------------------------------------- handlers

void HeaderFace::TypeChosen(int index) {
    auto* types = controls_.get<QComboBox>(QStringLiteral("TypeCombo"));
    auto* version = controls_.get<QLineEdit>(QStringLiteral("infotext_3"));
    // Keeps the index changes below from being signalled as further changes of the list.
    const QSignalBlocker block(types);
    // The list already shows the new choice when this runs. The new version is worked out before
    // anything is changed, and it is taken only if it fits. Otherwise the list goes back to the
    // type of the unchanged version, so the two controls still agree.
    const QString next = versionWithType(version->text(), index);
    if (versionFits(next)) {
        version->setText(next);
        types->setCurrentIndex(index);
        return;
    }
    types->setCurrentIndex(typeIndexOf(version->text()));
}

void HeaderFace::ResultOption(int digit) {
    // Stored at once, so code that reads the row before the next collect already sees the new
    // option.
    session_.current.RESULT_OPT = QString::number(digit);
}

void HeaderFace::CommentEdited(int k) {
    // Text set while the comments are loaded or imported is not checked, so showing a stored
    // comment brings up no message.
    if (suppress_)
        return;
    QComboBox* box = controls_.get<QComboBox>(QStringLiteral("ComCombo"), k);
    if (const auto cut = cutComment(box->currentText())) {
        ctx_.dialogs->show(QStringLiteral("Edit Comment Line"), texts_.commentTooLong, MsgIcon::Information);
        // Without the blocker, putting the shortened text back would run this handler again from
        // inside itself.
        const QSignalBlocker block(box);
        box->setEditText(*cut);
    }
}

void HeaderFace::EditCommentFile(int k) {
    const QString name = QStringLiteral("Comment Line %1.txt").arg(k + 1);
    // The list is read just to learn whether it can be loaded; its lines are not used. If it
    // cannot, the editor is not started.
    if (!common::settings::readListFile(ctx_.ResultsPath(), name)) {
        ctx_.dialogs->show(QStringLiteral("Error Loading Comment Line %1 File").arg(k + 1),
                           QStringLiteral("The file '") + name + QStringLiteral("' could not be loaded."),
                           MsgIcon::Exclamation);
        return;
    }
    // The start does not wait for the editor to close, and the list in the box is not refreshed
    // here. Changed lines appear when loadCommentLists runs again.
    const QString file = common::files::resolveForWrite(ctx_.ResultsPath(), name);
    // A start that raised an error has shown its own box. The list was loaded: only the editor
    // is missing, and the box says so.
    if (common::helpers::StartCommand(*ctx_.processes, *ctx_.dialogs, QStringLiteral("NOTEPAD.EXE ") + file,
                                      common::helpers::kNoWait) == common::helpers::StartResult::NotStarted)
        ctx_.dialogs->show(QStringLiteral("Error Loading Comment Line %1 File").arg(k + 1),
                           common::launchFailureText(common::Launch::TextEditor, file), MsgIcon::Exclamation);
}

void HeaderFace::ImportComments() {
    common::FileRequest request;
    request.mode = common::FileRequest::Mode::Open;
    request.title = QStringLiteral("Select comment text file");
    request.filter = QStringLiteral("Text Files (*.TXT *.txt)");
    const auto chosen = ctx_.dialogs->file(request);
    // Cancelling the file dialog leaves the comments as they are.
    if (!chosen)
        return;
    // A UTF-16 file of Latin text holds a zero byte in each character, so it is refused with the
    // same message as an unreadable file.
    const auto bytes = common::files::readAll(*chosen);
    // A file that is not text (it holds NUL bytes) is refused as one that cannot be opened.
    if (!bytes || bytes->contains('\0')) {
        ctx_.dialogs->show(QStringLiteral("Error Opening Text File"),
                           QStringLiteral("Stenrow could not open the text file '") + *chosen +
                               QStringLiteral("'."),
                           MsgIcon::Information);
        return;
    }
    // The loop below takes entries 0 to 4, so commentLinesOf has to return at least five, however
    // short the file is. All five boxes are overwritten, also those that held a comment.
    const QStringList lines = commentLinesOf(common::text::readText(*bytes));
    suppress_ = true;
    for (int k = 0; k < 5; ++k)
        controls_.get<QComboBox>(QStringLiteral("ComCombo"), k)->setEditText(lines[k]);
    suppress_ = false;
}

// Changes only the three title boxes, after a Yes; the row gets the new titles at the next
// collect.
void HeaderFace::ResetTitles() {
    if (!ctx_.dialogs->askYesNo(QStringLiteral("Certificate Titles"), texts_.resetQuestion))
        return;
    // Each title takes the caption of its label (the language's words where it has them).
    const std::pair<const char*, const char*> titles[] = {
        {"TOLTEXT", "LabelTolText"}, {"TESTEXT", "LabelTestText"}, {"READTEXT", "LabelReadText"}};
    for (const auto& [box, caption] : titles)
        controls_.get<QLineEdit>(QString::fromLatin1(box))
            ->setText(controls_.get<QLabel>(QString::fromLatin1(caption))->text());
}

void HeaderFace::FindStockCode() {
    // Tested at each click, because the button is shown as soon as a database is named, and the
    // file can disappear while the face is open.
    if (!QFile::exists(ctx_.StockDbFile)) {
        ctx_.dialogs->show(QStringLiteral("Stock Database Not Found"),
                           QStringLiteral("Stock database ") + kCR + kCR + ctx_.StockDbFile + kCR + kCR +
                               QStringLiteral(" could not be found."),
                           MsgIcon::Exclamation);
        return;
    }
    // The picker is supplied from outside and may be unset, so it is tested before the call. A
    // picker that returns no code, or only blanks, leaves the box as it was.
    if (!services_.PickStockCode) {
        ctx_.dialogs->show(kCaption, QStringLiteral("The stock code picker is not available."),
                           MsgIcon::Information);
        return;
    }
    // The whole code is stored (a code keeps all 40 of its characters).
    if (const auto code = services_.PickStockCode(); code && !code->trimmed().isEmpty())
        controls_.get<QLineEdit>(QStringLiteral("StockText"))->setText(*code);
}

void HeaderFace::ViewTechnicalFile() {
    // Takes the model from the box and not from the row, so a model just typed is used before
    // collect has stored it.
    common::helpers::OpenTechnicalNotes(*ctx_.processes, *ctx_.dialogs, ctx_.ProcPath(), ctx_.DataPath(),
                                        controls_.get<QLineEdit>(QStringLiteral("infotext_2"))->text());
}

void HeaderFace::PrintProcedure() {
    // Without a report menu from the services, the click does nothing.
    if (services_.PopupReportMenu)
        services_.PopupReportMenu();
}

} // namespace stenrow
