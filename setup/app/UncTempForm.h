#pragma once
// "Uncertainty Templates": the laboratory's templates in a list beside the budget grid of
// the template on display. A template is checked and saved when the user leaves it (another
// template, a new one, Exit); its close box discards. Opened view-only, nothing is written.

#include "setup/app/SettingsWindows.h"
#include "setup/core/BramikContext.h"
#include "setup/core/TemplateEditor.h"

#include <array>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace bramik {

class UncTempForm : public PlacedSettingsWindow {
    Q_OBJECT
public:
    explicit UncTempForm(BramikContext& context, QWidget* parent = nullptr);

    // The window's load: the divisor lists, the templates (the first one shown) and the
    // view-only mode.
    void Load();
    void LoadProcList();
    void DisplayData();
    // Marks the incomplete rows red; true when there is none.
    bool DataOK();
    // False when the template could not be written (shown; the grid keeps its rows).
    bool SaveData();

    void AddTemplate();
    void Exit();

    // The template on display; empty before the first choice.
    const QString& displayed() const { return displayed_; }
    bool viewOnly() const { return viewOnly_; }
    TemplateGrid grid() const;
    void showGrid(const TemplateGrid& grid);

signals:
    // The main window's status text and progress bar (a new template being created).
    void actionText(const QString& text);
    void progress(int value);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(int row);
    void reselectDisplayed();
    void showIncomplete();
    void divisorChosen(int i);

    BramikContext& ctx_;
    TemplateEditor editor_;
    QString displayed_;
    bool busy_ = false;
    bool viewOnly_ = false;

    QListWidget* list_ = nullptr;
    std::array<QLineEdit*, kTemplateRows> source_{};
    std::array<QLineEdit*, kTemplateRows> limit_{};
    std::array<QComboBox*, kTemplateRows> divisor_{};
    std::array<QLabel*, kTemplateRows> prob_{};
    std::array<QLineEdit*, kTemplateRows> ci_{};
    QPushButton* add_ = nullptr;
};

} // namespace bramik
