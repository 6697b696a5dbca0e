#pragma once
// LSFORM: the package dialog. In the import modes (LOAD, WEBLOAD) the user picks a folder and
// the packages in it (".MD_" or ".WD_"; none selected means all, after a question) and OK
// imports them (LoadProcedures); in the export modes (SAVE, GENWEB) the user picks the folder
// the packages go to and OK hands it to the procedure search, which runs the export.
//
// Controls: HeadLab, the folder list Dir1 (over QFileSystemModel, folders only, from the
// file system's root: this system has no drive letters, so the drive list of other systems
// is left out and the disk count DISKLIST stays at 1, hidden), the folder label DIRDISPLAB,
// the package list File1 with FileLab1 and FileLab2, and the buttons OKBUT and LOADCANBUT.

#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <functional>
#include <QDialog>
#include <QSet>
#include <vector>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QModelIndex;
class QPushButton;

namespace stenrow {

class FolderTree;

class LSFORM : public QDialog {
    Q_OBJECT
public:
    // Disables the main window's commands (`view`) until the dialog closes.
    LSFORM(StenrowContext& context, CreateView& view, Mode mode, QWidget* parent = nullptr);
    ~LSFORM() override;

    // Export modes: OK calls this with the chosen folder (no trailing separator); Cancel
    // calls exportCancelled. The search form re-enables its lists and buttons there.
    std::function<void(const QString& folder)> exportFolderChosen;
    std::function<void()> exportCancelled;

    // The folder the lists show; the package list follows it.
    void ShowFolder(const QString& folder);
    QString Folder() const { return folder_; }
    // The packages listed in the folder, in name order.
    QStringList ListedPackages() const;

    // OKBUT and LOADCANBUT.
    void Ok();
    void Cancel();

    bool importMode() const { return mode_ == Mode::Load || mode_ == Mode::WebLoad; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void InitLang();
    void refreshFiles();
    // The folders above `folder` (or above the nearest folder above it that is there), the
    // nearest first.
    std::vector<QModelIndex> wayTo(const QString& folder) const;
    // Once the dialog is shown and every folder on the way to the current one is listed, the
    // list gets its folders, sorted, with the current folder in view: no line the user sees
    // moves as the folders on the way come in.
    void showTree();
    // Scrolls the folder list until the folder's name is in view, down and across.
    void bringIntoView(const QModelIndex& index);
    void finish(bool accepted);

    StenrowContext& ctx_;
    CreateView& view_;
    Mode mode_;
    QString folder_;
    bool finished_ = false;
    QSet<QString> listed_; // the folders the model has listed
    bool treeShown_ = false;

    QLabel* headLab_ = nullptr;
    QFileSystemModel* folders_ = nullptr;
    FolderTree* dir1_ = nullptr;
    QLabel* dirDispLab_ = nullptr;
    QLabel* fileLab1_ = nullptr;
    QLabel* fileLab2_ = nullptr;
    QListWidget* file1_ = nullptr;
    QLabel* diskLab_ = nullptr;
    QComboBox* diskList_ = nullptr;
    QPushButton* okBut_ = nullptr;
    QPushButton* cancelBut_ = nullptr;
};

// Import Procedures and Import WEB Procedures of the main window: LSFORM, modal.
void ShowPackageDialog(StenrowContext& context, CreateView& view, Mode mode, QWidget* parent);

} // namespace stenrow
