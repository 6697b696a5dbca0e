/*
 * Supplies the fixed layout data of the main window: where the toolbar's buttons and status parts
 * go, and which language text belongs to which control. The placing functions are pure arithmetic
 * on their arguments and touch no widgets. The caption list is built once and shared by its
 * callers, who match its entries to controls by object name.
 */
#include "calibration-run/core/mainwindow/IdentLayout.h"

namespace runval {

int ToolbarDesign::buttonLeft(int index) {
    // Indexed by button number, not sorted by position: button 13 at 2385 stands between button 5
    // at 2055 and button 6 at 2895. Neighbours are usually 330 apart, and wider steps, such as 735
    // to 1230, separate groups. An index outside 0 to 13 gives 0, so the bound must change along
    // with the table.
    static constexpr int lefts[] = {75,   405,  735,  1230, 1725, 2055, 2895,
                                    3225, 3795, 4125, 4455, 4980, 5310, 2385};
    return index >= 0 && index < 14 ? lefts[index] : 0;
}

// All widths and results share one unit. With window and screen both 12000, an action label of
// 3000 and a picture of 500, the bar is 3000 wide and starts at 12000 - 3200 - 400 = 8400, the
// label starts at 8400 - 3000 - 200 = 5200, and the picture at 11500.
ToolbarPlaces placeToolbar(int windowWidth, int screenWidth, int progBarLeft, int actionLabWidth,
                           int pictureWidth) {
    ToolbarPlaces p;
    p.progBarWidth = windowWidth / 4;
    p.progBarLeft = progBarLeft;
    // Only these exact screen widths move the bar. At any other width it keeps the left passed in.
    switch (screenWidth) {
    case 9600:
        p.progBarLeft = windowWidth - 2700 - 400;
        break;
    case 12000:
        p.progBarLeft = windowWidth - 3200 - 400;
        break;
    case 15360:
        p.progBarLeft = windowWidth - 4100 - 400;
        break;
    default:
        break;
    }
    // Computed after the switch, because the label follows the bar's final place and ends 200
    // before it.
    p.actionLabLeft = p.progBarLeft - actionLabWidth - 200;
    p.comLeft = screenWidth - pictureWidth;
    return p;
}

const std::vector<common::gui::CaptionBinding>& identCaptionBindings() {
    // Filled on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<common::gui::CaptionBinding> bindings = [] {
        std::vector<common::gui::CaptionBinding> b;
        // Makes one binding per control, so a key with three controls gives three entries with the
        // same text. Control names must match the object names exactly, including upper and lower
        // case.
        auto add = [&b](const char* key, std::initializer_list<const char*> controls) {
            for (const char* control : controls)
                b.push_back({QString::fromLatin1(key), QString::fromLatin1(control)});
        };
        add("file", {"FileMenu"});
        add("Calibrate An Instrument", {"FileCal"});
        add("By System ID", {"FileCalID", "FileRepSys"});
        add("By Serial Number", {"FileCalSerial", "FileRepSerial", "AftAdjSerialMenu"});
        add("By Job Number", {"FileCalJob", "FileRepJob"});
        add("By Certificate Number", {"FileCalCert", "AftAdjCertMenu"});
        add("Instrument Calibration Priority Lists", {"FileCalPriority"});
        add("List All Instruments", {"FileCalPriorityAll", "FileRepAll"});
        add("List Instruments Awaiting Calibration", {"FileCalPriorityCal"});
        add("List Instruments Awaiting Quote", {"FileCalPriorityQuo"});
        add("List Instruments Awaiting Repair", {"FileCalPriorityRep"});
        add("List Instruments For a Specific Customer", {"FileCalPriorityCust"});
        add("Search For a Procedure (Calibrate Instrument)", {"FileCalProc"});
        // The five control names from here on are also the stems that the loop below extends with
        // an ending.
        add("Standard Calibration", {"FileCalSearchStandard"});
        add("<Accreditation> Calibration", {"FileCalSearchNAMAS"});
        add("C of C Certificate", {"FileCalSearchCofC"});
        add("Electrical Safety Test", {"FileCalSearchES"});
        add("Test Report", {"FileCalSearchTR"});
        const struct {
            const char* key;
            const char* ending;
        } searches[] = {{"By Manufacturer", "Manu"},
                        {"By Instrument Type", "Type"},
                        {"By Model Number", "Model"},
                        {"List All Procedures", "All"}};
        // Each search key is bound to six controls, one per calibration group and one in the
        // separate procedure search, which makes 24 bindings. "By Manufacturer" with the group
        // "CofC" gives "FileCalSearchCofCManu", and its last one is "ProcSearchManu".
        for (const auto& s : searches) {
            for (const char* group : {"Standard", "NAMAS", "CofC", "ES", "TR"})
                b.push_back({QString::fromLatin1(s.key), QStringLiteral("FileCalSearch") +
                                                             QLatin1String(group) + QLatin1String(s.ending)});
            b.push_back({QString::fromLatin1(s.key), QStringLiteral("ProcSearch") + QLatin1String(s.ending)});
        }
        add("Repair An Instrument", {"FileRepair"});
        add("Add After Adjustment Results", {"AftAdjMenu"});
        add("Recall a Certificate", {"FileExistCertMenu"});
        add("Print Test Summary", {"FilePrintTestMenu"});
        add("Print Job Information", {"FilePrintJobMenu"});
        add("Save & Exit Calibration", {"FileSaveCalMenu"});
        add("Exit", {"FileExitMenu"});
        add("Edit", {"EditMenu"});
        add("Job Information", {"EditJobSheet"});
        add("Instrument Information", {"EditInstInfo"});
        add("Search For a Procedure", {"ProcSearchMenu"});
        add("Control", {"ControlMenu"});
        add("AUTOSTEP", {"POPMenu"});
        add("Ignore Fail", {"POPFail"});
        add("Show Auto Safety Prompts", {"AutoPromptMenu"});
        add("Set to Non-Printing", {"NonPrintMenu"});
        add("Run UUT Control Program", {"UUTControlMenu"});
        add("Run UUT Adjustment Program", {"UUTAdjMenu"});
        add("Finish Calibration (Review Results)", {"ControlTestList"});
        add("Abort Current Test", {"ControlDiscTest"});
        add("Abort Calibration Run", {"ControlAbortRun"});
        add("Resume Cal", {"ResumeMenu"});
        add("Recover Cal", {"RecoverMenu"});
        add("Check Traceability", {"CTracemenu"});
        add("Help", {"HelpMenu"});
        add("View Instrument Notes", {"HelpViewNotesMenu"});
        add("View Calibration Picture", {"HelpViewPicMenu"});
        add("User Login", {"LoginMenu"});
        add("About", {"AboutMenu"});
        add("About Runval", {"HelpAboutMenu"});
        add("RunVadod", {"VadodMenu"});
        add("Initialising", {"InitLab"});
        add("NoInst", {"NoInstLab"});
        add("CustName", {"CustNameLab"});
        return b;
    }();
    return bindings;
}

} // namespace runval
