// Every file the programs wrote in Windows-1252, given a name with characters that code page
// lacks: each keeps the name and gives it back, or refuses it before anything is written and
// says which characters; none holds a "?" in their place.
#include "calibration-run/instruments/ports/GpibMailbox.h"
#include "calibration-run/run-flow/procedure/UutAddress.h"
#include "calibration-run/run-flow/start/CustomerList.h"
#include "calibration-run/run-flow/start/LastRunRecord.h"
#include "calibration-run/scripts/ExtControlRecord.h"
#include "certificate-print/labels/LabelQueue.h"
#include "certificate-print/labels/LabelTexts.h"
#include "certificate-print/printjob/PrintFiles.h"
#include "common/files/FileLayer.h"
#include "common/services/Clock.h"
#include "common/settings/LabelPrinterSettings.h"
#include "common/settings/LastCalData.h"
#include "common/settings/NumberingFiles.h"
#include "common/settings/SettingsFiles.h"

#include "ScriptedDialogs.h"
#include "SimStatusSink.h"
#include "TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDir>

namespace {

namespace settings = common::settings;

// Of the five characters only € exists in Windows-1252. The name therefore mixes one that the code
// page can hold with four that it cannot, and a refusal must list those four without the €.
const QString kName = QStringLiteral("ŁȘΩ€東"); // 12 bytes in UTF-8

// One place where a name is stored, with the program's own writer and reader behind a common
// signature, so that a single loop can test them all.
struct StoredName {
    // Shown when a check fails. It is not used to open a file, so some rows hold a description
    // instead of a file name.
    const char* file;
    // Writes `name` with the program's writer; false (with `said`) when it refuses it.
    std::function<bool(const QString& folder, const QString& name, QString& said)> write;
    // Reads it back with the program's reader.
    std::function<QString(const QString& folder)> read;
    bool kept; // false: refused, and nothing written
};

// Joins the raw bytes of the files in the folder, one character per byte. The search for "?" is
// reliable in UTF-8 too, since the bytes of a multi-byte character are all 0x80 or above and
// cannot look like 0x3F.
QString allBytes(const QString& folder) {
    QString all;
    for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        all +=
            QString::fromLatin1(common::files::readAll(folder + QLatin1Char('/') + f).value_or(QByteArray()));
    return all;
}

// The readers return an empty string when the file cannot be read as expected. That never equals
// the name, so the failure appears in the comparison.
std::vector<StoredName> storedNames() {
    std::vector<StoredName> rows = {
        {"CustAdd.txt",
         [](const QString& folder, const QString& name, QString&) {
             testsupport::ScriptedDialogs dialogs;
             return runval::CustomerList(folder).store(name, {name, name, name, name}, dialogs) ==
                    runval::CustomerList::StoreResult::Added;
         },
         [](const QString& folder) {
             runval::CustomerList list(folder);
             // Requires exactly one customer, so a name that was split or stored twice fails as
             // well.
             return list.load() && list.CustomerCount() == 1 ? list.records()[0].fields[6] : QString();
         },
         true},
        {"LastCalData.Txt",
         [](const QString& folder, const QString& name, QString& said) {
             return settings::updateLastCalData(folder, {{settings::LastCalLayout::TestedBy, name}}, &said);
         },
         [](const QString& folder) {
             runval::LastRunRecord record;
             // The test on load() runs the other way round from the other readers: a result that
             // counts as true means failure, and the value is read when it counts as false.
             return record.load(folder) ? QString() : record.value(settings::LastCalLayout::TestedBy);
         },
         true},
        {"LangSet.dat",
         [](const QString& folder, const QString& name, QString& said) {
             return settings::WriteLanguageSetting(folder, name, &said);
         },
         [](const QString& folder) {
             testsupport::ScriptedDialogs dialogs;
             return settings::LoadLanguageSetting(folder, dialogs);
         },
         true},
        {"StockPath.dat",
         [](const QString& folder, const QString& name, QString& said) {
             // The name is stored as part of a path. "/lab/" is five characters long, which is
             // what mid(5) takes off again when reading; the photo folder works the same way.
             return settings::WriteStockFolder(folder, QStringLiteral("/lab/") + name, &said);
         },
         [](const QString& folder) { return settings::StoredStockFolder(folder).mid(5); }, true},
        {"PhotoPath.dat",
         [](const QString& folder, const QString& name, QString& said) {
             return settings::WritePhotoFolder(folder, QStringLiteral("/lab/") + name, &said);
         },
         [](const QString& folder) { return settings::StoredPhotoFolder(folder).value_or(QString()).mid(5); },
         true},
        {"DReport.dat",
         [](const QString& folder, const QString& name, QString& said) {
             return settings::WriteDefaultReportName(folder, name, &said);
         },
         [](const QString& folder) {
             settings::LabPaths paths;
             paths.ResultsPath = folder;
             return settings::ReadDefaultReportName(paths);
         },
         true},
        {"label printer settings",
         [](const QString& folder, const QString& name, QString& said) {
             settings::LabelPrinterSettings s;
             // Two fields of one file carry the name. The reader returns it only if the logo path
             // still matches the footer text, so damage to either one fails the row.
             s.LabelFooterText = name;
             s.LabelLogoPath = QStringLiteral("/lab/") + name + QStringLiteral(".bmp");
             return settings::WriteLabelPrinterSettings(folder, s, &said);
         },
         [](const QString& folder) {
             const auto s = settings::ReadLabelPrinterSettings(folder);
             return s && s->LabelLogoPath ==
                                QStringLiteral("/lab/") + s->LabelFooterText + QStringLiteral(".bmp")
                        ? s->LabelFooterText
                        : QString();
         },
         true},
        {"PDefault.dat",
         [](const QString& folder, const QString& name, QString& said) {
             return tolmere::writeDefaultPrinter(folder, name, &said);
         },
         [](const QString& folder) { return tolmere::readDefaultPrinter(folder).value_or(QString()); }, true},
        {"LabelQueue.txt",
         [](const QString& folder, const QString& name, QString& said) {
             return tolmere::WriteLabelQueue(folder, name, &said);
         },
         [](const QString& folder) { return tolmere::ReadLabelQueue(folder); }, true},
        {"ExtCtrl.dat",
         [](const QString& folder, const QString& name, QString& said) {
             runval::ExtControlRequest request;
             // The name goes into two fields of a record built from an empty one, and the reading
             // is the one compared. It is trimmed, so blanks around the stored text do not matter.
             request.readingText = name;
             request.serialNumber = name;
             return runval::extctrl::write(
                 folder + QStringLiteral("/ExtCtrl.dat"),
                 runval::extctrl::fill(QByteArray(), request, runval::ExternalProgramKind::Control), &said);
         },
         [](const QString& folder) {
             QString error;
             const auto record = runval::extctrl::read(folder + QStringLiteral("/ExtCtrl.dat"), &error);
             return record ? runval::extctrl::answer(*record).reading.trimmed() : QString();
         },
         true},
        // The GPIB reader program takes Windows-1252 only: the command is not sent.
        {"OutData.dat",
         [](const QString& folder, const QString& name, QString& said) {
             common::VirtualClock clock;
             testsupport::SimStatusSink status;
             // The command must be refused before the mailbox writes its file, because the loop
             // expects the folder to be empty afterwards. The reader below is a filler: the loop
             // does not call it for a refused row.
             return runval::GpibMailbox(folder, clock, status)
                 .MailboxSendCommand(QStringLiteral("22"), name, &said);
         },
         [](const QString&) { return QString(); }, false},
        // The serial and Zebra label printers print Windows-1252 only: the label is not sent.
        {"serial and Zebra labels",
         [](const QString&, const QString& name, QString& said) {
             tolmere::LabelValues label;
             label.serial = name;
             // An empty problem text means the label can be printed. This check writes no file, so
             // the row is about the message.
             said = tolmere::CodePageLabelProblem(label);
             return said.isEmpty();
         },
         [](const QString&) { return QString(); }, false},
    };
    // Each numbering field, as the run and the set-up write it.
    for (const char* type : {"A", "B", "C", "D", "E"}) {
        // The lambdas copy `field`, as they run after this loop has ended. The row itself keeps
        // just the pointer from file.data(), so that text must outlive the loop pass.
        const settings::NumberingField field = *settings::certificateNumberField(QLatin1String(type));
        rows.push_back({field.file.data(),
                        [field](const QString& folder, const QString& name, QString& said) {
                            return settings::writeNumber(folder, field, name, &said);
                        },
                        [field](const QString& folder) { return settings::readLastNumber(folder, field); },
                        true});
    }
    rows.push_back(
        {"AutoNum.Txt (system ID)",
         [](const QString& folder, const QString& name, QString& said) {
             return settings::writeNumber(folder, settings::SystemIdField, name, &said);
         },
         [](const QString& folder) { return settings::readLastNumber(folder, settings::SystemIdField); },
         true});
    return rows;
}

TEST(NamesInFiles, EachFileKeepsTheNameOrRefusesItBeforeWriting) {
    for (const StoredName& row : storedNames()) {
        SCOPED_TRACE(row.file);
        // Each row gets its own folder. With a shared one, a file left by an earlier row would
        // spoil the check for an empty folder and the search for "?".
        testsupport::TempDir dir;
        QString said;
        const bool written = row.write(dir.path(), kName, said);
        // A wrong result prints the writer's own message, which tells why a name was refused.
        EXPECT_EQ(written, row.kept) << said.toStdString();
        EXPECT_FALSE(allBytes(dir.path()).contains(QLatin1Char('?'))) << "a \"?\" in place of a character";
        if (row.kept) {
            EXPECT_EQ(row.read(dir.path()), kName);
        } else {
            // € is not among the listed characters, because Windows-1252 has it. Naming it would
            // send the user after a character that is not the problem.
            EXPECT_TRUE(said.contains(QStringLiteral("ŁȘΩ東"))) << said.toStdString();
            EXPECT_TRUE(QDir(dir.path()).isEmpty());
        }
    }
}

// The bus address of a unit is remembered in five bytes: what fits, in whole characters.
TEST(NamesInFiles, TheUnitAddressKeepsWholeCharacters) {
    testsupport::TempDir dir;
    runval::UutAddressLogic logic(dir.path());
    testsupport::ScriptedDialogs dialogs;
    QString accepted;
    // Ω takes two bytes and 東 three, so this address fills the five bytes exactly and is
    // remembered whole.
    ASSERT_TRUE(logic.accept(QStringLiteral("Ω東"), dialogs, accepted));
    EXPECT_EQ(logic.lastAddress(), QStringLiteral("Ω東"));
    ASSERT_TRUE(logic.accept(kName, dialogs, accepted));
    // The run gets the full address; the limit applies to the remembered copy. Ł and Ș take two
    // bytes each, and Ω would bring the total to six, so the copy stops at four bytes instead of
    // keeping half a character.
    EXPECT_EQ(accepted, kName);
    EXPECT_EQ(logic.lastAddress(), QStringLiteral("ŁȘ"));
}

// A setting too long for its field in bytes is refused, saying so; the file stays.
TEST(NamesInFiles, ASettingLongerThanItsFieldIsRefusedWithAWord) {
    testsupport::TempDir dir;
    QString said;
    // The name has 11 characters and would fit in 15 places if characters were counted. In UTF-8
    // it takes 21 bytes: 8 for "Română", 1 for the space and 12 for the last four. The message
    // lists ă but not â, which Windows-1252 has.
    EXPECT_FALSE(settings::WriteLanguageSetting(dir.path(), QStringLiteral("Română 東京計測"), &said));
    EXPECT_EQ(said, QStringLiteral("The language name \"Română 東京計測\" is longer than its 15 places: for "
                                   "its characters outside Windows-1252 (ă東京計測) it is stored in UTF-8, "
                                   "where it takes 21."));
    // The length is checked before the file is created, so a refused name leaves the folder empty.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
