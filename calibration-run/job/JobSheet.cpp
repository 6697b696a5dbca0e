#include "calibration-run/job/JobSheet.h"

#include "calibration-run/context/RunContext.h"
#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"
#include "common/repositories/ResultsRepository.h"
#include "common/services/DialogService.h"
#include "common/services/ProcessService.h"
#include "common/text/EngValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace runval {

using common::repositories::FieldTexts;
using common::repositories::FieldValues;
using common::repositories::ResultsRepository;
using common::repositories::StockType;

namespace {

const QChar kCR(u'\r');

const QStringList& lineKinds() {
    static const QStringList kinds{QStringLiteral("Count"), QStringLiteral("Desc"), QStringLiteral("Cost"),
                                   QStringLiteral("Code"),  QStringLiteral("Cat"),  QStringLiteral("Nom")};
    return kinds;
}

QVariant orNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The path of `fileName` in `folder`: the existing file in any letter case, or a new name.
QString listPath(const QString& folder, const QString& fileName) {
    return common::files::resolveForWrite(folder, fileName);
}

bool makeWhenMissing(const QString& folder, const QString& fileName) {
    return common::files::exists(folder, fileName) ||
           common::files::writeAtomically(listPath(folder, fileName), QByteArray());
}

} // namespace

QString jobLineField(int line, const QString& kind) {
    return line <= kJobPartsLines ? QStringLiteral("P%1_%2").arg(kind).arg(line)
                                  : QStringLiteral("S%1_%2").arg(kind).arg(line - kJobPartsLines);
}

QString formatJobTotal(double value) {
    const QString text = common::text::FormatNumber(value, QStringLiteral("####0.00"));
    return text.size() > 10 ? QString(10, QLatin1Char('#')) : text;
}

std::optional<double> jobNumber(const QString& text, const QLocale& locale) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        v = locale.toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QChar currencySign(const QLocale& locale) {
    const QString text = locale.toCurrencyString(0.0).trimmed();
    if (text.isEmpty())
        return QLatin1Char(' ');
    const QChar sign = text.front() == QLatin1Char('0') ? text.back() : text.front();
    // A locale without a currency symbol (C, POSIX) formats the bare number: no sign then.
    return sign.isDigit() ? QLatin1Char(' ') : sign;
}

QString quotesFolder(const QString& resultsPath, const QString& reportsFolder) {
    if (resultsPath.contains(QLatin1String("quillane"), Qt::CaseInsensitive))
        return common::files::join(resultsPath, QStringLiteral("Quotes"));
    if (resultsPath.contains(QLatin1String("runval"), Qt::CaseInsensitive) && !reportsFolder.isEmpty())
        return common::files::join(reportsFolder, QStringLiteral("Quotes"));
    return {};
}

QString quoteFileName(const QString& jobNo, const QString& instId, int calRef) {
    QString name = jobNo.trimmed().isEmpty()
                       ? QStringLiteral("Quote ") + instId + QLatin1Char('-') + QString::number(calRef)
                       : QStringLiteral("Quote ") + jobNo;
    common::helpers::SafeFileName(name);
    // A name of dots alone would leave its folder.
    if (name.startsWith(QLatin1Char('.')))
        name.replace(0, 1, QLatin1Char('_'));
    return name + QStringLiteral(".doc");
}

// ---------------------------------------------------------------- JobSheet

JobSheet::JobSheet(RunContext& run, common::DialogService& dialogs, common::ProcessService* processes)
    : run_(run), dialogs_(dialogs), processes_(processes) {}

bool JobSheet::stockMode() const {
    return !run_.Paths.StockDbPath.isEmpty();
}

bool JobSheet::load() {
    parts_ = readListFile(run_.Paths.ResultsPath, QStringLiteral("Parts.txt")).value_or(QStringList());
    for (int k = 0; k < 2; ++k) {
        commentLines_[static_cast<size_t>(k)] = commentLines_[static_cast<size_t>(k)].trimmed();
        const auto items =
            readListFile(run_.Paths.ResultsPath, QStringLiteral("Job Comment Line %1.txt").arg(k + 1));
        if (!items) {
            dialogs_.show(QStringLiteral("Error Loading Job Comment File"),
                          QStringLiteral("Job Comment file information could not be loaded."),
                          common::MsgIcon::Exclamation);
            return false;
        }
        jobCommentItems_[static_cast<size_t>(k)] = *items;
    }
    return true;
}

void showErrorDetected(common::DialogService& dialogs, const QString& text) {
    dialogs.show(QStringLiteral("Error Detected"),
                 QStringLiteral("The following error occurred :") + kCR + kCR + text,
                 common::MsgIcon::Exclamation);
}

void JobSheet::showError(const QString& text) {
    showErrorDetected(dialogs_, text);
}

void JobSheet::activate() {
    mode_ = Mode::CommentsOnly;
    detailsRow_ = false;
    lines_ = {};
    instId_ = run_.Unit.CurInstId;
    if (run_.RunKind != 1 && run_.RunKind != 2)
        return;
    ResultsRepository results(*run_.Databases, run_.Paths.ResultsPath);
    auto row = run_.RunKind == 1 ? results.lastCalibration(instId_)
                                 : results.certificate(instId_, run_.Unit.CurCertNo.toUpper());
    if (!row) {
        if (!row.notFound())
            showError(row.error().message);
        return;
    }
    // A known unit whose last row is a certificate already: nothing to edit.
    if (run_.RunKind == 1 && !row->Cert_No.value_or(QString()).trimmed().isEmpty())
        return;
    mode_ = Mode::Run;
    calRef_ = static_cast<int>(common::text::LeadingNumberValue(row->Cal_Ref.value_or(QString()).trimmed()));
    jobNo_ = row->Job_no.value_or(QString());
    run_.Unit.CurJobNo = jobNo_;
    partsCost_ = row->Parts_Cost.value_or(QString());
    repairCost_ = row->Repair_cost.value_or(QString());
    calCost_ = row->Cal_Cost.value_or(QString());
    repairTime = row->Repair_Time.value_or(QString());
    testTime = row->Test_Time.value_or(QString());
    engineer = row->Engineer.value_or(QString());
    jobComments = {row->Job_Comment_1.value_or(QString()), row->Job_Comment_2.value_or(QString())};
    // The details row of this very job (by its Cal_Ref), never another job's.
    auto details = results.jobDetails(instId_, calRef_);
    if (!details) {
        showError(details.error().message);
        return;
    }
    report.clear();
    if (*details) {
        detailsRow_ = true;
        bindLines(**details);
    }
}

void JobSheet::bindLines(const FieldTexts& details) {
    const auto text = [&details](const QString& field) {
        const auto it = details.find(field);
        return it == details.end() ? QString() : it->second.value_or(QString());
    };
    for (int n = 1; n <= kJobLines; ++n) {
        JobLine& l = lines_[static_cast<size_t>(n - 1)];
        l.quantity = text(jobLineField(n, QStringLiteral("Count")));
        l.description = text(jobLineField(n, QStringLiteral("Desc")));
        l.price = text(jobLineField(n, QStringLiteral("Cost")));
        l.code = text(jobLineField(n, QStringLiteral("Code")));
        l.category = text(jobLineField(n, QStringLiteral("Cat")));
        l.nominal = text(jobLineField(n, QStringLiteral("Nom")));
    }
    report = text(QStringLiteral("JobMemo"));
}

bool JobSheet::setQuantity(int n, const QString& text) {
    const auto value = jobNumber(text);
    if (!value) {
        dialogs_.show(QStringLiteral("Quantity Not Valid"),
                      QStringLiteral("The quantity '%1' of line %2 is not a number.").arg(text).arg(n) + kCR +
                          QStringLiteral("The line and the totals are unchanged."),
                      common::MsgIcon::Exclamation);
        return false;
    }
    JobLine& l = lines_[static_cast<size_t>(n - 1)];
    if (*value < 0)
        return true; // a negative quantity changes nothing
    l.quantity = text;
    if (*value == 0) {
        l.description.clear();
        l.price.clear();
    }
    CalcTotalCost();
    return true;
}

void JobSheet::setDescription(int n, const QString& text) {
    JobLine& l = lines_[static_cast<size_t>(n - 1)];
    l.description = text.left(kJobDescriptionLength);
    if (jobNumber(l.quantity).value_or(0) == 0 && !l.description.isEmpty()) {
        l.quantity = QStringLiteral("1");
        CalcTotalCost();
    }
}

bool JobSheet::setPrice(int n, const QString& text) {
    const auto value = jobNumber(text);
    if (!value) {
        dialogs_.show(QStringLiteral("Price Not Valid"),
                      QStringLiteral("The unit price '%1' of line %2 is not a number.").arg(text).arg(n) +
                          kCR + QStringLiteral("The line and the totals are unchanged."),
                      common::MsgIcon::Exclamation);
        return false;
    }
    lines_[static_cast<size_t>(n - 1)].price = text.left(kJobPriceLength);
    CalcTotalCost();
    return true;
}

void JobSheet::CalcTotalCost() {
    using common::text::ToSingle;
    const auto amount = [this](int n) {
        const JobLine& l = line(n);
        return ToSingle(ToSingle(jobNumber(l.quantity).value_or(0)) *
                        ToSingle(jobNumber(l.price).value_or(0)));
    };
    double parts = 0;
    for (int n = 1; n <= kJobPartsLines; ++n)
        parts = ToSingle(parts + amount(n));
    partsCost_ = formatJobTotal(parts);
    repairCost_ = formatJobTotal(amount(kJobRepairLine));
    calCost_ = formatJobTotal(amount(kJobCalibrationLine));
}

void JobSheet::setCommentLine(int k, const QString& text) {
    commentLines_[static_cast<size_t>(k)] = text.left(kJobCommentLength);
    run_.JobComments[static_cast<size_t>(k)] = commentLines_[static_cast<size_t>(k)];
}

bool JobSheet::save() {
    if (mode_ != Mode::Run)
        return true;
    ResultsRepository results(*run_.Databases, run_.Paths.ResultsPath);
    const FieldValues jobRow{
        {QStringLiteral("Parts_Cost"), orNull(partsCost_)},
        {QStringLiteral("Repair_cost"), orNull(repairCost_)},
        {QStringLiteral("Cal_Cost"), orNull(calCost_)},
        {QStringLiteral("Repair_Time"), orNull(repairTime.left(kJobTimeLength))},
        {QStringLiteral("Test_Time"), orNull(testTime.left(kJobTimeLength))},
        {QStringLiteral("Engineer"), orNull(engineer.left(20))},
        {QStringLiteral("Job_Comment_1"), orNull(jobComments[0].left(kJobCommentLength))},
        {QStringLiteral("Job_Comment_2"), orNull(jobComments[1].left(kJobCommentLength))},
    };
    if (const auto saved = results.saveJobRow(instId_, calRef_, jobRow); !saved) {
        showError(saved.error().message);
        return false;
    }
    FieldValues details{{QStringLiteral("JobMemo"), orNull(report)}};
    for (int n = 1; n <= kJobLines; ++n) {
        const JobLine& l = line(n);
        const std::array<const QString*, 6> values{&l.quantity, &l.description, &l.price,
                                                   &l.code,     &l.category,    &l.nominal};
        for (int k = 0; k < 6; ++k)
            details.push_back({jobLineField(n, lineKinds()[k]), orNull(*values[static_cast<size_t>(k)])});
    }
    if (const auto saved = results.saveJobDetails(instId_, calRef_, details); !saved) {
        showError(saved.error().message);
        return false;
    }
    detailsRow_ = true;
    return true;
}

StockType JobSheet::stockTypeFor(int n) {
    if (n <= kJobPartsLines)
        return StockType::SparePart;
    if (n == kJobCalibrationLine)
        return StockType::Calibration;
    if (n == kJobRepairLine)
        return StockType::Repair;
    return StockType::AllServices;
}

bool JobSheet::addFromStock(int n, const common::repositories::StockItem& item, PriceBasis basis) {
    const QString code = item.code.trimmed();
    if (code.isEmpty()) {
        dialogs_.show(QStringLiteral("Stock Item Incomplete"),
                      QStringLiteral("Could not add product - check stock item is complete in database."),
                      common::MsgIcon::Exclamation);
        return false;
    }
    std::optional<double> price;
    if (n != kJobCalibrationLine)
        price = item.price(false);
    else if (basis != PriceBasis::None)
        price = item.price(basis == PriceBasis::Standard);
    JobLine& l = lines_[static_cast<size_t>(n - 1)];
    l.quantity = QStringLiteral("1");
    l.code = code;
    l.description = item.description.value_or(QString()).trimmed().left(kJobDescriptionLength);
    l.price = price ? common::text::FormatNumber(*price, QStringLiteral("#####0.00")) : QString();
    l.category = item.category.value_or(QString());
    l.nominal = item.nominalCode.value_or(QString());
    CalcTotalCost();
    return save();
}

bool JobSheet::clearLine(int n) {
    if (!dialogs_.askYesNo(QStringLiteral("Clear Line"), QStringLiteral("Clear this line - Are you sure?")))
        return false;
    lines_[static_cast<size_t>(n - 1)] = JobLine{};
    CalcTotalCost();
    return save();
}

bool JobSheet::openQuote() {
    const QString folder = quotesFolder(run_.Paths.ResultsPath, run_.Paths.ReportsFolder);
    const QString name = quoteFileName(jobNo_, instId_, calRef_);
    const auto fail = [&](const QString& error) {
        dialogs_.show(QStringLiteral("Error Detected While Loading Quote"),
                      QStringLiteral("The following error occurred while loading the file '") + name +
                          QStringLiteral("' ") + kCR + kCR + QStringLiteral("Error : ") + error + kCR + kCR +
                          QStringLiteral("Click OK to continue."),
                      common::MsgIcon::Exclamation);
        return false;
    };
    if (folder.isEmpty())
        return fail(QStringLiteral("This laboratory has no quotes folder."));
    if (!QDir().mkpath(folder))
        return fail(
            QStringLiteral("The folder '%1' could not be created.").arg(QDir::toNativeSeparators(folder)));
    const QString path = QDir(folder).absoluteFilePath(name);
    // The safe name holds no separator; the check keeps any later change honest.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return fail(QStringLiteral("The quote's name leaves its folder."));
    const QString templateName = QStringLiteral("Quote Template.doc");
    if (!makeWhenMissing(folder, templateName))
        return fail(QStringLiteral("The quote template could not be made."));
    if (!common::files::exists(folder, name)) {
        const auto bytes = common::files::readAll(listPath(folder, templateName));
        if (!bytes || !common::files::writeAtomically(path, *bytes))
            return fail(QStringLiteral("The quote template could not be copied."));
    }
    if (!processes_ || !processes_->openDocument(common::files::resolve(folder, name).value_or(path)))
        return fail(QStringLiteral("No program could open the document."));
    return true;
}

bool JobSheet::editFile(const QString& folder, const QString& fileName, const QString& title,
                        const QString& text) {
    if (!processes_ || !processes_->textEditorAvailable()) {
        dialogs_.show(title, common::noTextEditorText(fileName), common::MsgIcon::Exclamation);
        return false;
    }
    if (!makeWhenMissing(folder, fileName) || !processes_->editText(listPath(folder, fileName))) {
        dialogs_.show(title, text, common::MsgIcon::Exclamation);
        return false;
    }
    return true;
}

bool JobSheet::openListFile(const QString& name) {
    return editFile(run_.Paths.ResultsPath, name + QStringLiteral(".txt"),
                    QStringLiteral("Could not load the ") + name + QStringLiteral(" list"),
                    QStringLiteral("File ") + name + QStringLiteral(".txt could not be loaded."));
}

bool JobSheet::openPartsCodeList() {
    return editFile(run_.Paths.DataPath, QStringLiteral("Parts Code List.txt"),
                    QStringLiteral("Error Loading Parts Code List File"),
                    QStringLiteral("The file 'Parts Code List.txt' could not be loaded."));
}

} // namespace runval
