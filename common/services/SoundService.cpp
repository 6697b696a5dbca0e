/*
 * Finds the file behind a sound name and hands it to the first command-line player installed,
 * waiting for it or leaving it to run on its own. Without a file or a player, a terminal bell
 * stands in.
 */
#include "common/services/SoundService.h"

#include <cstdio>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace common {

SystemSoundService::SystemSoundService(QString soundFolder) : soundFolder_(std::move(soundFolder)) {}

// Backslashes become slashes first so that fileName() can cut a Windows path: "C:\Sounds\Ding.WAV"
// is not absolute on Linux, leaves "Ding.WAV" and matches "ding.wav" in the sound folder.
QString SystemSoundService::resolve(const QString& soundFile) const {
    QString name = soundFile;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(name);
    if (info.isAbsolute() && info.exists())
        return info.filePath();
    if (soundFolder_.isEmpty())
        return {};
    const QDir folder(soundFolder_);
    const QString base = info.fileName();
    for (const QString& entry : folder.entryList(QDir::Files)) {
        if (entry.compare(base, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return {};
}

void SystemSoundService::play(const QString& soundFile, bool wait) {
    const QString file = resolve(soundFile);
    if (!file.isEmpty()) {
        for (const char* player : {"paplay", "aplay", "pw-play"}) {
            const QString found = QStandardPaths::findExecutable(QString::fromLatin1(player));
            if (found.isEmpty())
                continue;
            if (wait)
                QProcess::execute(found, {file});
            else
                QProcess::startDetached(found, {file});
            return;
        }
    }
    beep();
}

void SystemSoundService::beep() {
    std::fputc('\a', stderr);
    // Flushing sends the bell out at once even if stderr is buffered.
    std::fflush(stderr);
}

} // namespace common
