#pragma once
// PriorityForm "Instrument Calibration Priority List": the overdue units (red, most overdue
// first) above the units still within their turnaround (soonest first), the photo of the
// selected model, and the command that starts the selected unit's calibration.

#include "calibration-run/run-flow/start/PriorityLists.h"

#include <QWidget>

class QFont;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;

namespace common {
class DialogService;
}

namespace runval {

class PriorityForm : public QWidget {
    Q_OBJECT
public:
    // What the screen's commands do in the set-up phase.
    class Hooks {
    public:
        virtual ~Hooks() = default;
        // Starts the calibration of the unit with that system ID.
        virtual void calibrate(const QString& /*instId*/) {}
        // Rebuilds the list of active jobs.
        virtual void refresh() {}
    };

    PriorityForm(Hooks& hooks, common::DialogService& dialogs, const PriorityTexts& texts,
                 QString photoFolder, QWidget* parent = nullptr);

    // Fills both lists; the first overdue line is selected (with its photo).
    void showLists(PriorityLists lists);
    void showLists(std::shared_ptr<PriorityLists> lists);
    // The buffers of a long list live as long as its window. A list shown again takes its
    // lists first (those of an earlier list, cleared, which lets their units go), then reads
    // its units into keptUnits(), builds the lists and shows them.
    std::shared_ptr<PriorityLists> takeLists() { return keptLists_.take(); }
    common::repositories::ReusedRows<common::repositories::PriorityUnitRows>& keptUnits() { return kept_; }
    // The model's photo (<PhotoFolder>/<model>.bmp), or none.
    void FindPic(const QString& model);
    bool hasPicture() const;

    // The two lists: views that make each line as they show it.
    QListView* overdueList() const { return overdue_; }
    QListView* dueList() const { return due_; }

    void calibrateSelected();
    void showStatusLegend();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The constructor's steps: the column headers over the lists, the two lists with their
    // side labels, the photograph with the buttons.
    QWidget* buildHeaders(const QFont& fixed);
    void buildLists(QGridLayout* grid, const QFont& fixed);
    QHBoxLayout* buildBottomRow();
    QString selectedLine() const;
    void lineClicked(const QModelIndex& line);
    void enlargePhoto(bool large);

    Hooks& hooks_;
    common::DialogService& dialogs_;
    PriorityTexts texts_;
    QString photoFolder_;
    QListView* overdue_ = nullptr;
    QListView* due_ = nullptr;
    class LinesModel;
    LinesModel* overdueLines_ = nullptr;
    LinesModel* dueLines_ = nullptr;
    QWidget* imagePanel_ = nullptr;
    QLabel* image_ = nullptr;
    common::repositories::ReusedRows<common::repositories::PriorityUnitRows> kept_;
    common::repositories::ReusedRows<PriorityLists> keptLists_;
};

} // namespace runval
