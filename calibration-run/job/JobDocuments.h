#pragma once
// The files a job sheet opens for the user: the job's quote document (made from the
// template when missing) and the lists of the certificates and programs folders, each in the
// desktop's program. Every failure is a box; nothing is opened then.

#include <QString>

namespace common {
class DialogService;
class ProcessService;
} // namespace common

namespace runval {

struct ProgramPaths;

// The quotes folder of a lab: the certificates folder + "/Quotes" when its path contains
// "quillane", else the reports folder + "Quotes" when it contains "runval" (any letter
// case); "" when neither.
QString quotesFolder(const QString& resultsPath, const QString& reportsFolder);
// "Quote " + the job number + ".doc", or without one "Quote " + unit ID + "-" + Cal_Ref +
// ".doc"; every character a file name cannot hold becomes "_".
QString quoteFileName(const QString& jobNo, const QString& instId, int calRef);

class JobDocuments {
public:
    // `processes` may be null where nothing is opened (the pricing of a job): every open
    // then fails with its box.
    JobDocuments(const ProgramPaths& paths, common::DialogService& dialogs,
                 common::ProcessService* processes);

    // The quote document of the job: copied from "Quote Template.doc" when missing and
    // opened with the desktop's program. False with the box shown.
    bool openQuote(const QString& jobNo, const QString& instId, int calRef);
    // Opens list `name` + ".txt" of the certificates folder in the text editor (made empty
    // when missing). False with the box shown.
    bool openListFile(const QString& name);
    // Opens "Parts Code List.txt" of the programs folder in the text editor.
    bool openPartsCodeList();

private:
    bool editFile(const QString& folder, const QString& fileName, const QString& title, const QString& text);

    const ProgramPaths& paths_;
    common::DialogService& dialogs_;
    common::ProcessService* processes_;
};

} // namespace runval
