#pragma once
// ProtForm: Runval's splash window, which carries the start-up progress log (StatusLab),
// and, with its OK button shown, the About window.
//
// Controls (object names): Image4, Shape1, TitleLab_0, TitleLab_1, TitleLine_0,
// TitleLine_1, CompLogo, VerLab, StatusLab, OKBut.

#include <QDialog>
#include <QFont>
#include <QList>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace runval {

struct RunContext;

class ProtForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int WidthPx = 510;  // 7650 twips
    static constexpr int HeightPx = 318; // 4770 twips
    static inline const QString LanguageTableName = QStringLiteral("RVScreen 18");

    // Loads the window (not shown): colours, the distributor's logo, centred, captions in
    // the configured language, the version label.
    explicit ProtForm(const RunContext& run, QWidget* parent = nullptr);

    void InitLang();

    // One font of each family the window draws its texts in (sizes aside): what its first
    // painting looks up, which start-up can have read ahead.
    static QList<QFont> textFamilies();

    // Appends text to the progress log and repaints it.
    void appendLog(const QString& text);
    // Appends text to the progress log, painted with the window's next paint or paintLog().
    void appendLogLater(const QString& text);
    // Paints the progress log now, if it changed since it was last painted (by this call or
    // by any paint of the window that covered the whole log, such as its first one).
    void paintLog();
    QString logText() const;
    bool logContains(const QString& text) const;
    // The hourglass pointer over the window (or the default one).
    void setBusy(bool busy);

    // Shows the OK button: the window serves as the About window.
    void setAboutMode(bool on);

    QLabel* statusLab() const { return statusLab_; }
    QLabel* verLab() const { return verLab_; }
    QLabel* compLogo() const { return compLogo_; }
    QPushButton* okBut() const { return okBut_; }
    // True when the distributor's own logo (DLogo.bmp) replaced the maker's.
    bool distributorLogoShown() const { return distributorLogo_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void loadLogo();

    const RunContext& run_;
    QString log_;
    bool distributorLogo_ = false;
    bool logUnpainted_ = false; // the log changed since statusLab_ was last painted whole

    QLabel* image4_ = nullptr;
    QFrame* shape1_ = nullptr;
    QLabel* titleLab0_ = nullptr;
    QLabel* titleLab1_ = nullptr;
    QFrame* titleLine0_ = nullptr;
    QFrame* titleLine1_ = nullptr;
    QLabel* compLogo_ = nullptr;
    QLabel* verLab_ = nullptr;
    QLabel* statusLab_ = nullptr;
    QPushButton* okBut_ = nullptr;
};

// The main window's caption after the About window: "Runval", with
// " [User=" + name + " : Level=" + level + "]" when a user level is set.
QString AboutCaption(const RunContext& run);
// The About window's status text: the programs, procedures, certificates and reports
// folders and the language, one line each.
QString AboutStatusText(const RunContext& run);

// The About window: shown modally with its OK button; OK closes it, shows the main window
// (when given) and sets its caption (AboutCaption).
void ShowAboutBox(const RunContext& run, QWidget* mainWindow);

} // namespace runval
