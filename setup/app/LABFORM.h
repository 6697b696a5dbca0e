#pragma once
// "Uncertainties For <standard>": the uncertainty lines of one standard in a grid. Lines are
// added at the end and deleted from the end; a typed cell is stored when it is committed.
// The window has no close box: Exit leaves it, and only once every line is complete
// (view-only, where nothing can be changed, Exit simply closes).

#include "setup/core/BramikContext.h"
#include "setup/core/UncertaintyFileEditor.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace bramik {

class LABFORM : public QWidget {
    Q_OBJECT
public:
    // `description`: the register's description text; `name`: the file's name without ".MDB".
    LABFORM(BramikContext& context, const QString& description, const QString& name, bool viewOnly,
            QWidget* parent = nullptr);

    // The window's load: the lines, the caption, and the view-only mode.
    void Load();
    // The window's caption (replaced by the standard's once it is known) and the Exit button
    // in the laboratory's language; every other text and message stays English.
    void InitLang();
    void DisplayUncerts();

    void AddRange();
    void DeleteRange();
    // The completeness check, then the window closes.
    void Exit();

    bool viewOnly() const { return viewOnly_; }
    UncertaintyFileEditor& editor() { return editor_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillGrid(int current);
    void cellEdited(int row, int column);
    void commitEdit();
    void placePanels();

    BramikContext& ctx_;
    UncertaintyFileEditor editor_;
    bool viewOnly_ = false;
    bool filling_ = false;
    bool exiting_ = false;

    QTableWidget* grid_ = nullptr;
    QWidget* panels_ = nullptr;
    std::vector<QLabel*> panelLabels_;
    QPushButton* del_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* exit_ = nullptr;
};

} // namespace bramik
