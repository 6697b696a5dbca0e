/*
 * Derives the lab's working folders from three root paths, almost entirely by cutting and joining
 * text. Folders beside a root come from its parent part; the work, archive and report folders come
 * from finding a known folder name inside the root, whatever its case. An empty root gives an
 * empty result, which callers must check before using it as a path. No folder is created here, and
 * nothing is cached, so a changed root shows in the next call.
 */
#include "common/settings/LabPaths.h"

#include "common/files/FileLayer.h"

#include <QDir>

namespace common::settings {

namespace {

const QString& certificatesWord() {
    static const QString word = QStringLiteral("certificates");
    return word;
}

// The parent folder of a path, with a trailing separator; "" when it has no parent part.
QString parentWithSeparator(const QString& path) {
    const QString p = files::withoutTrailingSeparator(path);
    if (p.isEmpty())
        return {};
    // The root folder counts as its own parent; there is nothing above it to cut to.
    if (p == QLatin1String("/"))
        return p;
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return p.left(slash + 1);
}

QString lastPart(const QString& path) {
    const QString p = files::withoutTrailingSeparator(path);
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole name.
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

// For a DataPath of one relative part, such as "Programs", the parent is empty and the result is
// the bare name, relative to the current folder.
QString siblingOfData(const LabPaths& paths, const QString& name) {
    if (paths.DataPath.isEmpty())
        return {};
    return parentWithSeparator(paths.DataPath) + name;
}

// The name is appended without a separator because the root brings its own: "/lab/Certificates"
// has the root "/lab/", so "Uncertainties" becomes "/lab/Uncertainties".
QString workFolder(const LabPaths& paths, const QString& name) {
    const QString root = paths.CertificatesRoot();
    return root.isEmpty() ? QString() : root + name;
}

} // namespace

// The second trim removes blanks that the conversion leaves at the ends. The separator goes last,
// since a blank after it would hide it.
QString LabPaths::storedFolder(const QString& stored) {
    return files::withoutTrailingSeparator(files::fromStoredPath(stored.trimmed()).trimmed());
}

LabPaths LabPaths::fromStored(const QString& dataPath, const QString& resultsPath, const QString& procPath) {
    return LabPaths{storedFolder(dataPath), storedFolder(resultsPath), storedFolder(procPath)};
}

QString LabPaths::LabRoot() const {
    return DataPath.isEmpty() ? QString() : parentWithSeparator(DataPath);
}

QString LabPaths::LanguagesFolder() const {
    return siblingOfData(*this, QStringLiteral("Languages"));
}

// A name with either kind of slash is refused, so the result stays directly inside the languages
// folder.
QString LabPaths::LanguageDatabasePath(const QString& languageName) const {
    const QString folder = LanguagesFolder();
    if (folder.isEmpty() || languageName.isEmpty() || languageName.contains(QLatin1Char('/')) ||
        languageName.contains(QLatin1Char('\\')))
        return {};
    return files::join(folder, languageName + QStringLiteral(".mdb"));
}

QString LabPaths::CertificatesRoot() const {
    if (ResultsPath.isEmpty())
        return {};
    // The last folder is tested first so that an earlier folder of the same name does not win:
    // "/lab/certificates/2024/Certificates" gives "/lab/certificates/2024/", where the search
    // below would stop at "/lab/".
    if (lastPart(ResultsPath).compare(certificatesWord(), Qt::CaseInsensitive) == 0) {
        const QString parent = parentWithSeparator(ResultsPath);
        // A relative "Certificates" has the current folder as its root.
        return parent.isEmpty() ? QStringLiteral("./") : parent;
    }
    // Reached when the word is not the whole last folder: "/lab/Certificates/2024" gives "/lab/",
    // and "Certificates/2024" gives "./".
    const qsizetype p = ResultsPath.indexOf(certificatesWord(), 0, Qt::CaseInsensitive);
    if (p < 0)
        return {};
    return p == 0 ? QStringLiteral("./") : ResultsPath.left(p);
}

QString LabPaths::UncertaintyTemplatesFolder() const {
    return workFolder(*this, QStringLiteral("Uncertainty Templates"));
}
QString LabPaths::UncertaintiesFolder() const {
    return workFolder(*this, QStringLiteral("Uncertainties"));
}
QString LabPaths::CalibrationMethodsFolder() const {
    return workFolder(*this, QStringLiteral("Calibration Methods"));
}
QString LabPaths::UncertaintyEvaluationsFolder() const {
    return workFolder(*this, QStringLiteral("Uncertainty Evaluations"));
}
QString LabPaths::ConnectionPromptsFolder() const {
    return workFolder(*this, QStringLiteral("Connection Prompts"));
}

// The entries share one root, so when CertificatesRoot is empty this is a list of five empty
// strings, not an empty list.
QStringList LabPaths::WorkFolders() const {
    return {UncertaintyTemplatesFolder(), UncertaintiesFolder(), CalibrationMethodsFolder(),
            UncertaintyEvaluationsFolder(), ConnectionPromptsFolder()};
}

QString LabPaths::ArchiveFolder() const {
    static const QString word = QStringLiteral("procedures");
    const QString archive = QStringLiteral("Procedures Archive");
    if (ProcPath.isEmpty())
        return {};
    // Same order as in CertificatesRoot: "/lab/Procedures" gives "/lab/Procedures Archive", and a
    // relative "Procedures" gives "./Procedures Archive".
    if (lastPart(ProcPath).compare(word, Qt::CaseInsensitive) == 0) {
        const QString parent = parentWithSeparator(ProcPath);
        return (parent.isEmpty() ? QStringLiteral("./") : parent) + archive;
    }
    const qsizetype p = ProcPath.indexOf(word, 0, Qt::CaseInsensitive);
    if (p < 0)
        return {};
    return (p == 0 ? QStringLiteral("./") : ProcPath.left(p)) + archive;
}

QString LabPaths::StandardUncertsFolder() const {
    // The first match counts here, unlike in ArchiveFolder: "/lab/procedures/old/Procedures" gives
    // "/lab/Programs".
    const qsizetype at = ProcPath.indexOf(QLatin1String("procedures"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const QString root = ProcPath.left(at);
    const QString name = QStringLiteral("Programs");
    if (root.isEmpty())
        return name;
    if (!root.endsWith(QLatin1Char('/')))
        return root + name; // the word ended a longer name ("Old Procedures")
    // Takes the folder as it is spelled on disk when one is found, else the plain name.
    return files::resolve(root, name).value_or(root + name);
}

QString LabPaths::HelpFolder() const {
    if (ProcPath.isEmpty())
        return {};
    // Works from the parent alone, whatever the last folder is called: "/lab/Procedures" gives
    // "/lab/Help/".
    return parentWithSeparator(ProcPath) + QStringLiteral("Help/");
}

QString LabPaths::RecoverFolder() const {
    return siblingOfData(*this, QStringLiteral("Recover"));
}

QString LabPaths::ReadingsFolder() const {
    return siblingOfData(*this, QStringLiteral("Readings"));
}

QString LabPaths::LabelsFolder() const {
    return siblingOfData(*this, QStringLiteral("Labels"));
}

QString LabPaths::DefaultPhotoFolder() const {
    if (DataPath.isEmpty())
        return {};
    return files::join(DataPath, QStringLiteral("Instrument Photos"));
}

// Tries three cases in turn: the word as the last folder, the word elsewhere in the path, and a
// ResultsPath equal to the current folder.
QString LabPaths::ReportsFolderFor(const QString& currentFolder) const {
    if (ResultsPath.isEmpty())
        return {};
    const QString reports = QStringLiteral("Reports");
    if (lastPart(ResultsPath).compare(certificatesWord(), Qt::CaseInsensitive) == 0)
        return parentWithSeparator(ResultsPath) + reports + QLatin1Char('/');
    const qsizetype p = ResultsPath.indexOf(certificatesWord(), 0, Qt::CaseInsensitive);
    if (p >= 0) {
        const QString joined = ResultsPath.left(p) + ResultsPath.mid(p + certificatesWord().size()) + reports;
        return QDir::cleanPath(joined) + QLatin1Char('/');
    }
    const QString current = files::withoutTrailingSeparator(currentFolder);
    // Both sides are cleaned so that spellings such as "/lab/./work" and "/lab/work" compare
    // equal; the comparison is of text and minds case.
    if (!current.isEmpty() && QDir::cleanPath(ResultsPath) == QDir::cleanPath(current))
        return files::join(current, reports) + QLatin1Char('/');
    return {};
}

QString LabPaths::ProcedureReportsFolderFor(const QString& currentFolder) const {
    const QString reports = ReportsFolderFor(currentFolder);
    // The reports folder already ends with a slash. The empty check keeps a missing one from
    // turning into a relative "Procedures".
    return reports.isEmpty() ? QString() : reports + QStringLiteral("Procedures");
}

} // namespace common::settings
