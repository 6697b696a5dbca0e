#pragma once
// STATFORM: the status window in which the instrument routines show what they are doing,
// with a progress bar along the bottom. The caller gives it its caption (typically the
// main window's "Initialising" text followed by the instrument and its address), shows it,
// updates it and closes it.
//
// Controls (object names): ActionLab, ProgBar, ComImage_0, ComImage_1, HVPanel, HVLab.

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace runval {

struct RunContext;

class STATFORM : public QWidget {
    Q_OBJECT
public:
    static constexpr int WidthPx = 348;  // 5220 twips
    static constexpr int HeightPx = 119; // 1785 twips
    static inline const QString LanguageTableName = QStringLiteral("RVScreen 13");

    // Loads the window (not shown) as a child window of `mainWindow`: placed above the
    // centre of the screen, captions in the configured language.
    explicit STATFORM(const RunContext& run, QWidget* mainWindow = nullptr);

    void InitLang();
    // Sets the progress bar; values outside 0..100 are held to the nearest end.
    void SetStatusProgress(int value);
    void setAction(const QString& text);

    QLabel* actionLab() const { return actionLab_; }
    QProgressBar* progBar() const { return progBar_; }
    QLabel* comImage(int index) const { return index == 0 ? comImage0_ : comImage1_; }
    QWidget* hvPanel() const { return hvPanel_; }
    QLabel* hvLab() const { return hvLab_; }

private:
    const RunContext& run_;
    QLabel* actionLab_ = nullptr;
    QProgressBar* progBar_ = nullptr;
    QLabel* comImage0_ = nullptr;
    QLabel* comImage1_ = nullptr;
    QWidget* hvPanel_ = nullptr;
    QLabel* hvLab_ = nullptr;
};

} // namespace runval
