#pragma once
// MainForm, Tolmere's main window: a multiple-document window with the toolbar, the menus,
// the progress bar and status text; the certificate search and list are its children.

#include "certificate-print/app/TolmereContext.h"
#include "certificate-print/certificate/CertificateData.h"
#include "certificate-print/certificate/LogoPositions.h"
#include "certificate-print/forms/CertListForm.h"
#include "certificate-print/forms/CertSearchForm.h"
#include "certificate-print/forms/PrintCertForm.h"
#include "certificate-print/labels/CalLabel.h"

#include <array>
#include <memory>
#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QToolButton;

namespace tolmere {

class ActionLine;

class MainForm : public QMainWindow, private CertSearchForm::Hooks, private CertListForm::Hooks {
    Q_OBJECT
public:
    explicit MainForm(TolmereContext& context, QWidget* parent = nullptr);
    ~MainForm() override;

    // FileSearchCert: the toolbar off and the search window shown.
    void searchCertificates();
    // FilePrint: the selected certificates of the list, each loaded, then the print dialog
    // over them.
    void printCertificates();
    // Asks whether to end the program; true (and programEnded) for Yes.
    bool confirmExit();
    void disableToolbar();
    void enableToolbar();
    void setProgress(int value);
    // EditConformText and EditFooterMenu: the text file of the certificates folder (created
    // empty when missing) opened in the text editor without waiting.
    void editConformanceText();
    void editFooterText();
    // ConfLabPrint: the label printer set-up, modal, with the toolbar off while it is open.
    void configureLabelPrinter();
    // HelpAbout: the about box, modal.
    void showAbout();
    // LogoMenu(i): the logo position window for one logo, modal.
    void editLogoPosition(LogoKind kind);

    CertSearchForm* searchForm() const { return search_; }
    CertListForm* listForm() const { return list_; }
    QToolButton* menuButton(int i) const { return menuButtons_[static_cast<size_t>(i)]; }
    QAction* printAction() const { return filePrint_; }
    // The certificate loaded last.
    const CertificateState& certificate() const { return certificate_; }
    // How the print dialog is shown: modally unless a test drives it.
    void setPrintDialogRunner(std::function<void(PrintCertForm&)> runner) {
        runPrintDialog_ = std::move(runner);
    }

signals:
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void applyLanguage();
    void setListOpen(bool open);
    void closeSearchWindows();
    void editTextFile(const QString& fileName, const QString& failText, const QString& failTitle);
    // CertSearchForm::Hooks
    void showList(const CertificateList& certificates, const QString& captionSuffix) override;
    void closed() override;
    // CertListForm::Hooks
    void print(const std::vector<CertificateEntry>& selected) override;
    void searchAgain() override;
    void closeAll() override;

    TolmereContext& ctx_;
    std::unique_ptr<common::repositories::ResultsRepository> results_;
    QMdiArea* area_ = nullptr;
    CertSearchForm* search_ = nullptr;
    QMdiSubWindow* searchWindow_ = nullptr;
    CertListForm* list_ = nullptr;
    QMdiSubWindow* listWindow_ = nullptr;
    std::array<QToolButton*, 5> menuButtons_{};
    QProgressBar* progress_ = nullptr;
    ActionLine* action_ = nullptr;
    QAction* filePrint_ = nullptr;
    QString exitQuestion_ = QStringLiteral("Exit Tolmere");
    QString exitTitle_ = QStringLiteral("Exit Application");
    CertificateState certificate_;
    // What the labels of this session have said (an unreachable printer, once).
    LabelNotices labelNotices_;
    std::function<void(PrintCertForm&)> runPrintDialog_ = [](PrintCertForm& form) { form.exec(); };
    bool ending_ = false;
};

} // namespace tolmere
