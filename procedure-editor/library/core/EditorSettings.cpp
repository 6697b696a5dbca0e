/*
 * Keeps small settings as one-record files or as marker files whose mere presence is the answer,
 * in a folder the caller names. Each lookup goes through resolve first, and a missing file is an
 * ordinary state with its own result, not an error. Reads return plain values, while the writing
 * functions can pass a reason back through error. Nothing is held here between calls.
 */
#include "procedure-editor/library/core/EditorSettings.h"

#include "common/files/FileLayer.h"
#include "common/settings/SettingsFiles.h"
#include "common/text/NumberReading.h"

#include <QFile>

namespace stenrow {

namespace {
constexpr int kOptionRecordLength = 13;

// An existing file is rewritten under the spelling it was found with; the plain join serves only
// when there is none, so that no second file differing in letter case appears beside it.
common::files::RecordFile welcomeFile(const QString& folder) {
    const QString path = common::files::resolve(folder, WelcomeSettingFile)
                             .value_or(common::files::join(folder, WelcomeSettingFile));
    return common::files::RecordFile(path, 1);
}

// The welcome setting found at `path` asks for the screen.
bool tickedAt(const QString& path) {
    return common::files::RecordFile(path, 1).read(1) == QLatin1String("1");
}
} // namespace

int LoadOptionFlags(const QString& folder) {
    const auto found = common::files::resolve(folder, common::settings::ProgramOptionsFile);
    if (!found)
        return 0;
    const QString record = common::files::RecordFile(*found, kOptionRecordLength).read(1);
    // The size test guards the index: a short or empty record gives a null character, which ends
    // as 0 below.
    const QChar c = record.size() >= kOptionRecordLength ? record.at(kOptionRecordLength - 1) : QChar();
    return common::text::StoredWholeNumber<int>(QString(c)).value_or(0);
}

WelcomeSetting ReadWelcomeSetting(const QString& folder) {
    WelcomeSetting out;
    // Found once, then read where it was found.
    const auto found = common::files::resolve(folder, WelcomeSettingFile);
    if (!found) {
        // First start: the file says "do not show again", and the screen is shown this once.
        out.created = WriteWelcomeSetting(folder, false);
        // Set even when the write failed: the file is then still missing, and the next start shows
        // the screen again.
        out.show = true;
        return out;
    }
    out.show = tickedAt(*found);
    return out;
}

bool WriteWelcomeSetting(const QString& folder, bool show, QString* error) {
    common::files::RecordFile file = welcomeFile(folder);
    return file.write(show ? QStringLiteral("1") : QStringLiteral("0"), 1, error);
}

bool WelcomeSettingTicked(const QString& folder) {
    const auto found = common::files::resolve(folder, WelcomeSettingFile);
    return found && tickedAt(*found);
}

bool ArchiveBeforeEditing(const QString& folder) {
    return common::files::markerPresent(folder, ArchiveMarker);
}

bool SetArchiveBeforeEditing(const QString& folder, bool on, QString* error) {
    return common::files::setMarker(folder, ArchiveMarker, on, {}, error);
}

QString EnsureCustomList(const QString& resultsPath, const QString& name, QString* error) {
    if (const auto found = common::files::resolve(resultsPath, name))
        return *found;
    const QString path = common::files::join(resultsPath, name);
    QFile file(path);
    // NewOnly makes the open fail on an existing file, so a list another workstation filled since
    // the lookup is not emptied by WriteOnly.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // Made by another workstation meanwhile: use that one.
        if (const auto found = common::files::resolve(resultsPath, name))
            return *found;
        if (error)
            *error = file.errorString();
        return {};
    }
    return path;
}

} // namespace stenrow
