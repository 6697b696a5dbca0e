#pragma once
// The lab's folder tree as every program sees it: three roots named in the setup
// database and the folders derived from them.
//
// The roots are kept converted (slashes, no drive letter), trimmed and without a trailing
// separator. Derivations cut at folder names ("Programs", "Procedures", "certificates")
// work on path parts, so a short or odd root gives an empty or sensible path, never a
// path cut in the middle of a name.

#include <QString>
#include <QStringList>

namespace common::settings {

struct LabPaths {
    QString DataPath;    // programs folder
    QString ResultsPath; // certificates folder
    QString ProcPath;    // procedures folder

    // From the texts stored in INITIALIZE (DATA_PATH, RESULTS_PATH, PROC_PATH): backslashes
    // and drive letters converted, blanks trimmed, trailing separators dropped.
    static LabPaths fromStored(const QString& dataPath, const QString& resultsPath, const QString& procPath);
    static QString storedFolder(const QString& stored);

    // The folder holding the programs folder, with a trailing separator ("" when DataPath
    // is empty or has no parent part).
    QString LabRoot() const;
    QString LanguagesFolder() const;
    // Languages folder + name + ".mdb"; empty when DataPath or the name is empty, or the
    // name holds a path separator.
    QString LanguageDatabasePath(const QString& languageName) const;

    // ResultsPath up to (not including) the word "certificates" (any case), the last
    // folder of that name preferred; empty when the word is absent.
    QString CertificatesRoot() const;
    QString UncertaintyTemplatesFolder() const;
    QString UncertaintiesFolder() const;
    QString CalibrationMethodsFolder() const;
    QString UncertaintyEvaluationsFolder() const;
    QString ConnectionPromptsFolder() const;
    // The five work folders in the order start-up sets them up.
    QStringList WorkFolders() const;

    // ProcPath up to (not including) the word "procedures" (any case), the last folder of
    // that name preferred, + "Procedures Archive": the procedure editor's archive of
    // procedure packages. Empty when ProcPath lacks the word.
    QString ArchiveFolder() const;

    // The folder of the standard uncertainty statements (StandardUncerts.MDB): ProcPath cut
    // before its first "procedures" (any case), then "Programs" (found in any case). Empty
    // when ProcPath lacks the word.
    QString StandardUncertsFolder() const;

    // The folder beside the procedures folder named "Help", with a trailing separator.
    QString HelpFolder() const;
    // Folders beside the programs folder.
    QString RecoverFolder() const;
    QString ReadingsFolder() const;
    // The label templates of the DYMO label printer.
    QString LabelsFolder() const;
    // DataPath + "/Instrument Photos": the photo folder when PhotoPath.dat names none.
    QString DefaultPhotoFolder() const;

    // The reports folder with a trailing separator (no folder is created):
    // ResultsPath with the word "certificates" replaced by "Reports"; for a ResultsPath
    // without the word that equals `currentFolder`, currentFolder + "/Reports/"; else "".
    QString ReportsFolderFor(const QString& currentFolder) const;

    // ReportsFolderFor(currentFolder) + "Procedures": the procedure editor's report files
    // (*.rpt); empty when there is no reports folder.
    QString ProcedureReportsFolderFor(const QString& currentFolder) const;

    bool operator==(const LabPaths&) const = default;
};

} // namespace common::settings
