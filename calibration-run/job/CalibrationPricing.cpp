/*
 * Prices a calibration when a run ends. price() takes the stock code kept for the procedure, or
 * asks the operator to pick one, looks the item up in the stock catalogue and writes its cost and
 * description to the job. If the job is open it goes on to fastTurnaround(), which adds a
 * surcharge line when the calibration is marked for it. Database errors are shown as they occur; a
 * missing catalogue ends the pricing, while a failed save does not stop the later steps. The
 * outcome tells the caller the stock code used and whether a catalogue price was found.
 */
#include "calibration-run/job/CalibrationPricing.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "calibration-run/job/JobSheet.h"
#include "common/files/FileLayer.h"
#include "common/repositories/RegistryRepository.h"
#include "common/repositories/ResultsRepository.h"
#include "common/services/DialogService.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "common/text/StoredText.h"

#include <cmath>

namespace runval {

using common::repositories::FieldValues;
using common::repositories::ResultsRepository;
using common::repositories::StockItem;
using common::repositories::StockRepository;
using common::repositories::Text;

namespace {

// Line break inside the message texts below.
const QChar kPricingCR(u'\r');

// Drops the first four characters of the procedure name, so "ABCD0123" gives "0123"; a name of
// four characters or fewer gives an empty number. Reading and storing the stock code both use
// this, so that they address the same registry entry.
QString procedureNumber(const QString& procName) {
    return procName.mid(4).trimmed();
}

} // namespace

int surchargePercent(const QString& resultsPath) {
    // Read only when present: no surcharge file is made.
    const auto bytes =
        common::files::readAll(common::files::join(resultsPath, QStringLiteral("Surcharge.dat")));
    // 0 stands for no surcharge set, whether the file is absent, has no items or holds a 0;
    // fastTurnaround() then asks the operator.
    if (!bytes)
        return 0;
    const QStringList items = common::files::listItems(common::text::readText(*bytes));
    if (items.isEmpty())
        return 0;
    // Only the first item counts, rounded to a whole percent with halves away from zero: 12.5
    // becomes 13.
    return static_cast<int>(std::lround(common::text::ReadStoredNumber(items.front()).value));
}

CalibrationPricing::CalibrationPricing(EndingRun run, common::DialogService& dialogs, PricingHooks& hooks)
    : run_(run), dialogs_(dialogs), hooks_(hooks) {}

void CalibrationPricing::showError(const QString& text) {
    showErrorDetected(dialogs_, text);
}

void CalibrationPricing::showFastTurnaroundMissing() {
    dialogs_.show(QStringLiteral("Fast Turnaround Service"),
                  QStringLiteral("Fast turnaround service could not be created -") + kPricingCR +
                      QStringLiteral("Stock item Fast001 does not exist"),
                  common::MsgIcon::Information);
}

QString CalibrationPricing::registryStockCode() {
    common::repositories::RegistryRepository registry(*run_.Program.Databases, run_.Program.Paths.ProcPath);
    const auto code = registry.stockCode(procedureNumber(run_.Setup.ProcName));
    // A procedure without a registry entry is an ordinary case and passes without a message.
    // Whatever the reason, an empty code leads price() to offer the picker.
    if (!code) {
        if (!code.notFound())
            showError(code.error().message);
        return {};
    }
    return code->value_or(QString()).trimmed();
}

QString CalibrationPricing::pickStockCode(StockRepository& stock) {
    StockPicker picker(stock, dialogs_);
    // Leaving here skips the write below, so the registry keeps what it has when the picker cannot
    // be opened.
    if (!picker.open())
        return {};
    const QString type = run_.Setup.CertificateType.trimmed().toUpper();
    if (type == QLatin1String("A"))
        picker.setStandard(true);
    else if (type == QLatin1String("B"))
        picker.setAccredited(true);
    const QString caption = QStringLiteral("Select a Product / Service [Instrument = ") +
                            run_.Setup.Unit.CurManufacturer.trimmed() + QLatin1Char(' ') +
                            run_.Setup.Unit.CurDescription.trimmed() + QLatin1Char(' ') +
                            run_.Setup.Unit.CurModelNo.trimmed() + QLatin1Char(']');
    // The result is read from the picker and not from the hook, so the hook has to return after
    // the choice is finished. A null picked() means that nothing was chosen.
    hooks_.pickStock(picker, caption);
    const StockItem* item = picker.picked();
    const QString code = item ? item->code.trimmed() : QString();
    common::repositories::RegistryRepository registry(*run_.Program.Databases, run_.Program.Paths.ProcPath,
                                                      common::db::Database::Mode::ReadWrite);
    // The choice is kept with the procedure, so that the next run finds it without asking. No
    // choice is stored as no value and not as an empty text.
    const auto stored = registry.setStockCode(procedureNumber(run_.Setup.ProcName),
                                              code.isEmpty() ? std::nullopt : std::optional<QString>(code));
    // An entry that does not exist is passed over without a message. The code is returned even
    // when storing it failed, so this run can still be priced.
    if (!stored && !stored.notFound())
        showError(stored.error().message);
    return code;
}

PricingOutcome CalibrationPricing::price() {
    PricingOutcome out;
    // Run kind 0 is not priced: the outcome goes back as it was constructed, before any database
    // is opened.
    if (run_.Setup.RunKind == 0)
        return out;
    QString code = registryStockCode();
    const QString& path = run_.Program.Paths.StockDbPath;
    // Without a stock catalogue the laboratory's stock features are off: nothing to price.
    if (path.isEmpty())
        return out;
    StockRepository stock(*run_.Program.Databases, path);
    // The catalogue is checked before the operator may be asked to pick, so no picker is opened on
    // one that cannot be read. A missing file has its own message.
    if (const auto there = stock.check(); !there) {
        if (there.error().fileMissing())
            showStockCatalogueMissing(dialogs_, path);
        else
            showError(there.error().message);
        return out;
    }
    if (code.isEmpty())
        code = pickStockCode(stock);

    // The job this run prices: the sheet's own rows. A known unit with no job open gets one for
    // an item of the catalogue, so that the item and its price are on the job sheet of this run
    // (its final save completes that job's row with the certificate).
    JobSheet job(run_, dialogs_, nullptr);
    job.activate();
    // The cheap conditions come first, so the catalogue is read only if a job might have to be
    // opened. A code that is not in the catalogue opens no job; the lookup further down reports
    // it.
    if (job.mode() != JobSheet::Mode::Run && run_.Setup.RunKind == 1 && !code.isEmpty() &&
        stock.item(code).ok()) {
        ResultsRepository results(*run_.Program.Databases, run_.Program.Paths.ResultsPath);
        // The job takes the run's job number, which the certificate keeps.
        FieldValues jobNumber;
        // An empty job number is left out of the new row instead of being written as an empty
        // text.
        if (const QString number = run_.Setup.Unit.CurJobNo.trimmed(); !number.isEmpty())
            jobNumber.push_back({QStringLiteral("Job_no"), number});
        // The job comments typed on the sheet before it had a job row go with the job, which
        // the sheet then shows and the final save keeps (it writes them only into a new row).
        for (int k = 0; k < 2; ++k) {
            QString line = run_.Ending.JobComments[static_cast<size_t>(k)];
            // Removes spaces at the end only: "  ok  " becomes "  ok". A line of nothing but
            // spaces ends up empty and is not stored.
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
            if (!line.isEmpty())
                jobNumber.push_back({QStringLiteral("Job_Comment_%1").arg(k + 1), line});
        }
        // The sheet was activated before the row existed, so it has to be activated again to take
        // up the new job. If opening fails, the error is shown and pricing goes on without that
        // step.
        if (const auto opened = results.openJobRow(run_.Setup.Unit.CurInstId, jobNumber); !opened)
            showError(opened.error().message);
        else
            job.activate();
    }
    // Read after the possible second activate(), so that a job opened just above counts.
    const bool jobOpen = job.mode() == JobSheet::Mode::Run;
    // Starts with the cost already on the sheet, which stays in force if the catalogue gives no
    // price.
    QString calCost = jobOpen ? job.lines().calCost() : QString();
    QString description, category, nominal;
    if (!code.isEmpty()) {
        const auto item = stock.item(code);
        if (!item) {
            if (item.notFound())
                dialogs_.show(QStringLiteral("Stock Code Not Found"),
                              QStringLiteral("Stock code ") + code + QStringLiteral(" could not be found -") +
                                  kPricingCR + QStringLiteral("Please check the stock code in procedure ") +
                                  run_.Setup.ProcName + QLatin1Char('.'),
                              common::MsgIcon::Exclamation);
            else
                showError(item.error().message);
            // With the code cleared, neither Parts_Used nor the first detail line is written
            // below, but an open job still has its cost saved.
            code.clear();
        } else {
            const QString type = run_.Setup.CertificateType.trimmed().toUpper();
            std::optional<double> price;
            // Only the certificate types "A" and "B" select a price. With another type the item
            // still supplies its description, category and nominal code, while the cost stays as
            // it was and priced is not set.
            if (type == QLatin1String("A") || type == QLatin1String("B"))
                price = item->price(type == QLatin1String("A"));
            if (price) {
                // Stored in one form whatever the locale, with a decimal point and no thousands
                // separator: 1234.5 becomes "1234.50".
                calCost = common::text::FormatNumber(*price, QStringLiteral("##0.00"), QLocale::c());
                out.priced = true;
            }
            description = item->description.value_or(QString());
            category = item->category.value_or(QString());
            nominal = item->nominalCode.value_or(QString());
        }
    }
    // Without an open job there is no row to write to; the caller still learns the code and
    // whether a price was found.
    if (!jobOpen) {
        out.stockCode = code;
        return out;
    }
    ResultsRepository results(*run_.Program.Databases, run_.Program.Paths.ResultsPath);
    const auto orNull = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    // The cost is part of the save even when it is empty, and then goes in as a null value. The
    // other columns are added only when there is a text for them.
    FieldValues jobRow{{QStringLiteral("Cal_Cost"), orNull(calCost)}};
    if (!code.isEmpty())
        jobRow.push_back({QStringLiteral("Parts_Used"), code});
    if (!description.isEmpty())
        jobRow.push_back({QStringLiteral("ActualCustName"), description});
    if (!category.isEmpty())
        jobRow.push_back({QStringLiteral("Category"), category});
    if (const auto saved = results.saveJobRow(run_.Setup.Unit.CurInstId, job.calRef(), jobRow); !saved)
        showError(saved.error().message);
    if (!code.isEmpty()) {
        const FieldValues line{{QStringLiteral("SCount_1"), QStringLiteral("1")},
                               {QStringLiteral("SDesc_1"), orNull(description)},
                               {QStringLiteral("SCode_1"), code},
                               {QStringLiteral("SCost_1"), orNull(calCost)},
                               {QStringLiteral("SNom_1"), orNull(nominal)}};
        if (const auto saved = results.saveJobDetails(run_.Setup.Unit.CurInstId, job.calRef(), line); !saved)
            showError(saved.error().message);
    }
    // Runs even if no stock item was found, since the surcharge is worked out from calCost, which
    // may come from the sheet.
    fastTurnaround(stock, calCost, job.calRef());
    out.stockCode = code;
    return out;
}

void CalibrationPricing::fastTurnaround(StockRepository& stock, const QString& calCost, int calRef) {
    ResultsRepository results(*run_.Program.Databases, run_.Program.Paths.ResultsPath);
    const auto row = results.lastCalibration(run_.Setup.Unit.CurInstId);
    // Spaces and letter case around the mark do not matter, so " y" counts as "Y". Without a
    // calibration row there is nothing to add.
    if (!row || row->Fast_Turnaround.value_or(QString()).trimmed().toUpper() != QLatin1String("Y"))
        return;
    int percent = surchargePercent(run_.Program.Paths.ResultsPath);
    // The percentage typed here serves this call and is not written to the surcharge file.
    if (percent == 0) {
        const auto answer = dialogs_.input(
            {QStringLiteral("Set Surcharge Percentage"),
             QStringLiteral("Please set surcharge percentage for fast turnaround service"), QString()});
        // A cancelled question is treated like an empty answer. If no number can be read, the
        // method ends before anything is saved.
        const auto value = jobNumber(answer.value_or(QString()));
        if (!value) {
            dialogs_.show(
                QStringLiteral("Set Surcharge Percentage"),
                QStringLiteral("The surcharge '%1' is not a number: no fast turnaround line was added.")
                    .arg(answer.value_or(QString())),
                common::MsgIcon::Exclamation);
            return;
        }
        percent = static_cast<int>(std::lround(*value));
    }
    // The surcharge is itself an item of the catalogue, from which the line takes its description,
    // code, category and nominal code; its cost is calculated here instead.
    const auto fast = stock.item(QStringLiteral("FAST001"));
    if (!fast) {
        if (fast.notFound())
            showFastTurnaroundMissing();
        else
            showError(fast.error().message);
        return;
    }
    // A percentage of the calibration cost: with a cost of "80.00" and 25 percent it is 80 / 100 *
    // 25, stored as "20.00".
    const double cost = storedJobValue(calCost) / 100.0 * percent;
    const auto orNull = [](const Text& t) { return t ? QVariant(*t) : QVariant(); };
    const FieldValues line{
        {QStringLiteral("SCount_3"), QStringLiteral("1")},
        {QStringLiteral("SDesc_3"), fast->description.value_or(QString()) + QStringLiteral(" (+") +
                                        QString::number(percent) + QStringLiteral("%)")},
        {QStringLiteral("SCode_3"), fast->code},
        {QStringLiteral("SCost_3"), common::text::FormatNumber(cost, QStringLiteral("##0.00"), QLocale::c())},
        {QStringLiteral("SCat_3"), orNull(fast->category)},
        {QStringLiteral("SNom_3"), orNull(fast->nominalCode)}};
    if (const auto saved = results.saveJobDetails(run_.Setup.Unit.CurInstId, calRef, line); !saved)
        showError(saved.error().message);
}

} // namespace runval
