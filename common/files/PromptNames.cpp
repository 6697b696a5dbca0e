/*
 * Checks a stored prompt name against the rules for its kind and turns an accepted one into a
 * path. Both steps trim the name and split it with partsOf(), and promptFilePath() runs
 * promptNameProblem() first, so no path is built from a name the check refuses. An empty name
 * passes the check but yields no path.
 */
#include "common/files/PromptNames.h"

#include "common/files/FileLayer.h"

#include <QStringList>

namespace common::files {

namespace {

const QChar kBreak(u'\r');

// The parts of a stored name, split at "\" or "/".
QStringList partsOf(const QString& name) {
    return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
}

} // namespace

QString promptNameProblemTitle() {
    return QStringLiteral("Prompt File Name Not Valid");
}

std::optional<QString> promptNameProblem(const QString& name, PromptKind kind) {
    const QString n = name.trimmed();
    if (n.isEmpty())
        return std::nullopt;
    if (n.size() > kPromptNameLength)
        return QStringLiteral("The prompt file name '%1' is longer than %2 characters.")
                   .arg(n)
                   .arg(kPromptNameLength) +
               kBreak + QStringLiteral("Rename the file to a shorter name.");
    // A colon in second place also refuses drive names without a separator, such as "C:a.avi".
    const bool absolute =
        n.startsWith(QLatin1Char('/')) || n.startsWith(QLatin1Char('\\')) || (n.size() >= 2 && n[1] == u':');
    const QStringList parts = partsOf(n);
    const bool climbs = parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral("."));
    if (absolute || climbs)
        return QStringLiteral("The prompt file '%1' must lie in the procedure's 'Prompt Files' folder.")
                   .arg(n) +
               kBreak + QStringLiteral("Give its name there, not a path.");
    const int allowedLevels = kind == PromptKind::Calibration ? 1 : 0;
    bool unusablePart = false;
    // The split keeps empty parts, so "video\" gives "video" and "" and is refused even where one
    // subfolder is allowed.
    for (const QString& p : parts)
        unusablePart = unusablePart || p.trimmed().isEmpty() || !usableAsFileName(p);
    if (parts.size() - 1 > allowedLevels || unusablePart)
        return kind == PromptKind::Calibration
                   ? QStringLiteral(
                         "The calibration prompt '%1' may lie in one subfolder of the 'Prompt Files' "
                         "folder at most (such as 'video\\start.avi').")
                         .arg(n)
                   : QStringLiteral(
                         "The before-test prompt '%1' must lie in the 'Prompt Files' folder itself, "
                         "not in a subfolder.")
                         .arg(n);
    return std::nullopt;
}

std::optional<QString> promptFilePath(const QString& promptFolder, const QString& name, PromptKind kind) {
    if (name.trimmed().isEmpty() || promptNameProblem(name, kind))
        return std::nullopt;
    QString path = promptFolder;
    // Each part is looked up in the folder found for the part before it, so "video\start.avi" can
    // match "Video/START.AVI". A part that does not exist is kept as given, so a path comes back
    // even when there is no such file.
    for (const QString& part : partsOf(name.trimmed()))
        path = resolveForWrite(path, part);
    return path;
}

} // namespace common::files
