#pragma once
// "Instrument Traceability": the register of the laboratory's standards, a list of slots
// over the detail of the selected one. A slot's details are stored when another slot is
// chosen and when the window closes; the main window's Edit menu adds, clears, copies and
// pastes slots while the window is open for editing. Opened by a user who is not an
// administrator (or through the view entry) the window shows the register read-only.
// The window tells the main window what to show through its signals.

#include "setup/core/BramikContext.h"
#include "setup/core/TracEditor.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace bramik {

class TracForm : public QWidget {
    Q_OBJECT
public:
    explicit TracForm(BramikContext& context, QWidget* parent = nullptr);
    ~TracForm() override;

    // The window's load: the list of slots, the choice lists, the first slot shown, and the
    // register commands offered (editing) or the view-only mode.
    void Load();
    // The captions, labels, list headings and the detail frame's prefix in the laboratory's
    // language; the built-in English texts stay for every key the language row lacks.
    void InitLang();
    // Adds "" and the name of every uncertainty template (without ".mdb") to the template list.
    void LoadUncList();
    // Draws attention to the address box: red, white, red, white, 0.2 s each.
    void FlashGPIB();
    // The Edit Uncertainties button.
    void CheckUncertFile();

    // The register commands of the main window's Edit menu.
    void AddInstrument();
    void ClearInstrument();
    void CopyInstrument();
    void PasteInstrument();

    bool viewOnly() const { return editor_.viewOnly(); }
    const TracRegister& reg() const { return editor_.reg(); }

signals:
    // The main window's status text and progress bar (an uncertainty file being created).
    void actionText(const QString& text);
    void progress(int value);
    // The register's edit commands are offered (opened for editing) or withdrawn (closed).
    void registerCommandsShown(bool shown);
    // The window opened view-only.
    void viewOnlyShown();
    // Copy put a slot in the program's copy buffer (BramikContext::RegisterCopy).
    void copyBufferChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void selectSlot(int index);
    void showSlot(int index);
    void descriptionChanged(const QString& text);
    void descriptionChosen(int choice);
    void locationChosen(const QString& letter);
    void rebuildLine();
    void showLinked(bool linked);
    bool storeShown();
    bool addressAccepted();
    void onOk();
    void reportLoadProblem(const common::repositories::Error& error);
    // The seven texts of the slot shown, each trimmed, as Copy takes them.
    InstrumentCopyBuffer shownTexts() const;

    BramikContext& ctx_;
    TracEditor editor_;
    bool loading_ = false;
    bool closing_ = false;
    bool placed_ = false;

    QListWidget* list_ = nullptr;
    QGroupBox* panel_ = nullptr;
    QComboBox* desc_ = nullptr;
    QLineEdit* serial_ = nullptr;
    QLineEdit* cert_ = nullptr;
    QLineEdit* date_ = nullptr;
    QComboBox* interval_ = nullptr;
    QComboBox* address_ = nullptr;
    QLineEdit* value_ = nullptr;
    QComboBox* template_ = nullptr;
    QRadioButton* local_ = nullptr;
    QRadioButton* server_ = nullptr;
    QWidget* viewLocPanel_ = nullptr;
    QRadioButton* viewLocal_ = nullptr;
    QRadioButton* viewServer_ = nullptr;
    QLabel* infoPanel_ = nullptr;
    QPushButton* uncert_ = nullptr;
    QPushButton* download_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace bramik
