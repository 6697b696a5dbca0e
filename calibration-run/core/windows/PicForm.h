#pragma once
// PicForm: the picture window, which shows a test's connection picture (CalImage) or the
// lines of a text help file (HelpList), with the test's calibration prompt above.
//
// Controls (object names): PicTxt, CalImage, HelpList, PicEnt.

#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace runval {

struct TestRun;

class PicForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int WidthPx = 627;  // 9400 twips
    static constexpr int HeightPx = 407; // 6100 twips
    static inline const QString LanguageTableName = QStringLiteral("RVScreen 16");

    // Loads the window (not shown) as a child window of `mainWindow`, placed over its
    // middle; the programs folder's Background.jpg becomes its background when present.
    explicit PicForm(const TestRun& run, QWidget* mainWindow = nullptr);

    void InitLang();
    // Shows a picture file in CalImage (HelpList hidden). False when it cannot be read.
    bool showPicture(const QString& path);
    // Shows lines of a text help file in HelpList (CalImage hidden).
    void showHelpLines(const QStringList& lines);

    QLabel* picTxt() const { return picTxt_; }
    QLabel* calImage() const { return calImage_; }
    QListWidget* helpList() const { return helpList_; }
    QPushButton* picEnt() const { return picEnt_; }
    bool hasBackground() const { return hasBackground_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void activated();

    const TestRun& run_;
    bool hasBackground_ = false;
    QLabel* picTxt_ = nullptr;
    QLabel* calImage_ = nullptr;
    QListWidget* helpList_ = nullptr;
    QPushButton* picEnt_ = nullptr;
};

} // namespace runval
