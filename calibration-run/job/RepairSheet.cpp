/*
 * Shows the last job of one unit for editing and writes the changes back. load() reads the unit
 * and its last calibration record, fills the labels and texts, and turns the stored part codes
 * into numbered lines. The editor methods change the selected line behind its five-character
 * prefix, and save() cuts the codes out of the lines again and asks for a status letter. The free
 * functions hold that line format, so building and parsing must change together. save() works on
 * the unit ID that load() stored, so load() has to succeed first.
 */
#include "calibration-run/job/RepairSheet.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "calibration-run/job/JobSheet.h"
#include "common/repositories/ResultsRepository.h"
#include "common/services/DialogService.h"
#include "common/text/CheckedNumbers.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

namespace runval {

using common::repositories::FieldValues;
using common::repositories::ResultsRepository;

namespace {

const QChar kRepairCR(u'\r');

struct StatusName {
    char letter;
    const char* text;
};
// Looked up by letter, so the order of the rows has no effect. The table covers more letters than
// the status prompt accepts: a unit can show "N - In despatch" although N cannot be entered here.
constexpr StatusName kStatusNames[] = {
    {'A', "With customer"},
    {'B', "Requested"},
    {'C', "Overdue"},
    {'D', "Lost/Dead"},
    {'E', "Received (awaiting cal)"},
    {'F', "Received (awaiting quote)"},
    {'G', "Received (awaiting info/order)"},
    {'H', "Arrived damaged"},
    {'I', "Before cal done (awaiting adj)"},
    {'J', "B.E.R."},
    {'K', "Sent for repair (OEM)"},
    {'L', "Sent for repair (Internal)"},
    {'M', "Cal done (awaiting paperwork)"},
    {'N', "In despatch"},
    {'O', "Requested (Posted)"},
    {'P', "Overdue (Posted)"},
};

// The letters offered here must match those in acceptedRepairStatus(), or the operator would be
// refused a letter that the prompt lists.
QString statusPrompt() {
    const QString cr(kRepairCR);
    return QStringLiteral("Please enter a new status code for this instrument") + cr +
           QStringLiteral("(leave blank/click cancel to keep existing status code) :") + cr + cr +
           QStringLiteral("A : With customer") + cr + QStringLiteral("E : Received (awaiting cal)") + cr +
           QStringLiteral("I  : Before cal done (awaiting adj)") + cr +
           QStringLiteral("M : Cal. done (awaiting paperwork)") + cr;
}

} // namespace

// "AB12: Fuse" gives the head "AB12:" and so "AB12"; "ABCDE: Fuse" has its colon outside the head
// and gives "ABCDE".
QString partItemCode(const QString& item) {
    const QString head = item.left(5);
    const qsizetype colon = head.indexOf(QLatin1Char(':'));
    return (colon >= 0 ? head.left(colon) : head).trimmed();
}

// The padding makes up for the second digit: "9  : " and "10 : " are both five characters long.
// editText(), editPart() and partCodeOfLine() cut at that fixed position.
QString partCodeLine(int n, const QString& text) {
    return QString::number(n) + (n < 10 ? QStringLiteral("  : ") : QStringLiteral(" : ")) + text;
}

// The comparison is exact, including case. Where two items share a code, the earlier one in the
// list is shown. A code without an item stays visible as it is, so saving the line again still
// yields that code.
QString partCodeText(const QString& storedCode, const QStringList& items) {
    if (!storedCode.isEmpty()) {
        for (const QString& item : items)
            if (partItemCode(item) == storedCode)
                return item;
    }
    return storedCode;
}

// The reverse of partCodeLine() with partCodeText(): "12 : AB12: Fuse" leaves "AB12: Fuse" and
// gives "AB12". Free text without a colon is cut instead, so "ABCDEFG" gives "ABCDE".
QString partCodeOfLine(const QString& line) {
    if (line.size() < 6)
        return {};
    const QString rest = line.mid(5);
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    return (colon >= 0 ? rest.left(colon) : rest).left(5).trimmed();
}

// Expects a trimmed capital letter, which load() prepares; a small letter would match no row and
// show only the caption.
QString repairStatusText(const QString& letter) {
    for (const StatusName& s : kStatusNames)
        if (letter == QLatin1Char(s.letter))
            return QStringLiteral("Status     :    ") + letter + QStringLiteral(" - ") +
                   QLatin1String(s.text);
    return QStringLiteral("Status     :");
}

namespace {

// The job's rows are found by the Cal_Ref of its last calibration record; nullopt when no
// whole number can hold it.
std::optional<int> repairCalRef(const common::repositories::CalibrationRecord& job) {
    return common::text::checkedInteger<int>(
        common::text::ReadStoredNumber(job.Cal_Ref.value_or(QString())).valueForCheck());
}

// Names the unit and the stored text in the error box, so that the operator can find the record
// whose reference cannot be used.
QString unusableCalRef(const common::repositories::CalibrationRecord& job) {
    return common::text::unusableNumberText(
        QStringLiteral("the calibration record of unit ") + job.Inst_ID.value_or(QString()).trimmed(),
        QStringLiteral("Cal_Ref"), job.Cal_Ref.value_or(QString()).trimmed());
}

} // namespace

// Qt treats null and empty strings as equal, so the one empty entry covers a blank answer as well
// as a cancelled prompt. Case and outer spaces do not matter: " m " passes as M.
bool acceptedRepairStatus(const QString& answer) {
    static const QStringList accepted{QString(), QStringLiteral("A"), QStringLiteral("E"),
                                      QStringLiteral("I"), QStringLiteral("M")};
    return accepted.contains(answer.trimmed().toUpper());
}

RepairSheet::RepairSheet(EndingRun run, common::DialogService& dialogs) : run_(run), dialogs_(dialogs) {}

bool RepairSheet::load() {
    instId_ = run_.Setup.Unit.RepairInstId;
    ResultsRepository results(*run_.Program.Databases, run_.Program.Paths.ResultsPath);
    auto unit = results.instrument(instId_);
    // When the unit cannot be read, its error stands in for the job's and the job is not queried.
    auto job = unit ? results.lastCalibration(instId_) : unit.error();
    if (!unit || !job) {
        dialogs_.show(QStringLiteral("Error Loading Instrument Repair Information"),
                      QStringLiteral("Instrument repair information could not be loaded."),
                      common::MsgIcon::Exclamation);
        return false;
    }
    const auto text = [](const common::repositories::Text& t) { return t.value_or(QString()); };
    descLabel = QStringLiteral("Description        : ") + text(unit->Description);
    modelLabel = QStringLiteral("Model No.         : ") + text(unit->Model_no);
    serialLabel = QStringLiteral("Serial No.          : ") + text(unit->Serial_no);
    jobLabel = QStringLiteral("Current Job No. : ") + text(job->Job_no);
    statusLabel = repairStatusText(text(unit->Status).trimmed().toUpper());
    run_.Ending.JobNo = text(job->Job_no);
    // The reference is checked before the editable texts and lines are filled; an unusable one
    // ends the load with the reason in the box.
    const auto calRef = repairCalRef(*job);
    if (!calRef) {
        dialogs_.show(QStringLiteral("Error Loading Instrument Repair Information"),
                      QStringLiteral("Instrument repair information could not be loaded.") + kRepairCR +
                          kRepairCR + unusableCalRef(*job),
                      common::MsgIcon::Exclamation);
        return false;
    }
    calRef_ = *calRef;
    engineer = text(job->Engineer);
    customerComments = {text(job->Cust_Comment1), text(job->Cust_Comment2)};
    jobComments = {text(job->Job_Comment_1), text(job->Job_Comment_2)};
    // A list that cannot be read counts as empty and does not stop the load; the lines then show
    // the bare stored codes.
    items_ = readListFile(run_.Program.Paths.DataPath, QStringLiteral("Parts Code List.txt"))
                 .value_or(QStringList());
    const std::array<common::repositories::Text, kRepairPartLines> codes{
        job->PartCode_1,  job->PartCode_2,  job->PartCode_3,  job->PartCode_4,  job->PartCode_5,
        job->PartCode_6,  job->PartCode_7,  job->PartCode_8,  job->PartCode_9,  job->PartCode_10,
        job->PartCode_11, job->PartCode_12, job->PartCode_13, job->PartCode_14, job->PartCode_15};
    for (int n = 1; n <= kRepairPartLines; ++n)
        lines_[static_cast<size_t>(n - 1)] =
            partCodeLine(n, partCodeText(text(codes[static_cast<size_t>(n - 1)]), items_));
    selectLine(1);
    return true;
}

// Expects 1 to 15, since the number less one becomes the array index. Zero or less means no line:
// caption and text are then empty and edits are ignored.
void RepairSheet::selectLine(int n) {
    selected_ = n;
}

QString RepairSheet::editCaption() const {
    return selected_ > 0 ? QStringLiteral("Editing Part Line ") + QString::number(selected_) : QString();
}

QString RepairSheet::editText() const {
    return selected_ > 0 ? lines_[static_cast<size_t>(selected_ - 1)].mid(5) : QString();
}

void RepairSheet::editPart(const QString& text) {
    if (selected_ <= 0)
        return;
    QString& line = lines_[static_cast<size_t>(selected_ - 1)];
    // Only the text after the number is replaced. Dropping the prefix here would make
    // partCodeOfLine() skip the first five characters of the operator's text.
    line = line.left(5) + text;
}

bool RepairSheet::save() {
    ResultsRepository results(*run_.Program.Databases, run_.Program.Paths.ResultsPath);
    // Returns false so that a failing step can show the box and leave save() in one statement; a
    // reason, if given, follows after a blank line.
    const auto fail = [this](const QString& why = {}) {
        dialogs_.show(QStringLiteral("Error Saving Instrument Repair Information"),
                      QStringLiteral("Instrument repair information could not be saved.") +
                          (why.isEmpty() ? QString() : QString(kRepairCR) + kRepairCR + why),
                      common::MsgIcon::Exclamation);
        return false;
    };
    // Both rows are read again, so the reference used for storing belongs to the last record at
    // this moment, not necessarily to the one load() saw.
    auto unit = results.instrument(instId_);
    auto job = unit ? results.lastCalibration(instId_) : unit.error();
    if (!unit || !job)
        return fail();
    const auto calRef = repairCalRef(*job);
    if (!calRef)
        return fail(unusableCalRef(*job));
    calRef_ = *calRef;
    FieldValues fields;
    // An empty text adds no field, so emptying a box does not blank the stored value. Longer texts
    // are cut to the given width; a text of spaces counts as filled.
    const auto keepUnlessEmpty = [&fields](const char* field, const QString& text, int width) {
        if (!text.isEmpty())
            fields.push_back({QLatin1String(field), text.left(width)});
    };
    keepUnlessEmpty("Engineer", engineer, 20);
    keepUnlessEmpty("Job_Comment_1", jobComments[0], kJobCommentLength);
    keepUnlessEmpty("Job_Comment_2", jobComments[1], kJobCommentLength);
    keepUnlessEmpty("Cust_Comment1", customerComments[0], kJobCommentLength);
    keepUnlessEmpty("Cust_Comment2", customerComments[1], kJobCommentLength);
    for (int i = 1; i <= kRepairPartLines; ++i) {
        const QString code = partCodeOfLine(lines_[static_cast<size_t>(i - 1)]);
        if (!code.isEmpty())
            fields.push_back({QStringLiteral("PartCode_%1").arg(i), code});
    }
    // The status letter, asked until it is one of the set (or empty: kept).
    QString status;
    for (;;) {
        const auto answer = dialogs_.input({QStringLiteral("Set Status Code"), statusPrompt(), QString()});
        // Cancel yields no value and becomes an empty string, which is accepted, so the operator
        // can leave the loop without a letter.
        status = answer.value_or(QString()).trimmed().toUpper();
        if (acceptedRepairStatus(status))
            break;
        dialogs_.show(
            QStringLiteral("Set Status Code"),
            QStringLiteral("Invalid status code entered (leave box blank to keep existing status code)"),
            common::MsgIcon::Critical);
    }
    // Nothing is written before the prompt is answered. The job row goes first, so when storing
    // the status fails, false is returned with the job row already stored.
    if (const auto saved = results.saveJobRow(instId_, calRef_, fields); !saved)
        return fail();
    if (!status.isEmpty()) {
        if (const auto saved = results.setInstrumentStatus(instId_, status); !saved)
            return fail();
    }
    return true;
}

} // namespace runval
