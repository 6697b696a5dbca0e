#pragma once
// SELPROC, "Search for certificate(s)": six criteria, each a button that shows its entry
// frame, the accredited and standard boxes, and the search. The form wires its controls to
// SearchCriteria and the results repository; the list it fills is its owner's.

#include "certificate-print/search/CertificateSearch.h"
#include "common/lang/LanguageTable.h"
#include "common/repositories/ResultsRepository.h"
#include "common/services/DialogService.h"

#include <array>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tolmere {

class CertSearchForm : public QWidget {
    Q_OBJECT
public:
    class Hooks {
    public:
        virtual ~Hooks() = default;
        // Certificates were found: show them in the list under the caption's suffix.
        virtual void showList(const CertificateList& /*certificates*/, const QString& /*captionSuffix*/) {}
        virtual void closed() {} // EXITBUT: the toolbar again
    };

    // `language`: the row of table "TLeScreen 6" (English when not loaded).
    CertSearchForm(common::repositories::ResultsRepository& results, common::DialogService& dialogs,
                   Hooks* hooks, const common::lang::LanguageTable& language = {}, QWidget* parent = nullptr);

    // SCatBut_Click(i): a criterion on or off.
    void toggleCriterion(Criterion c);
    // The window opened anew (after Close): no criterion chosen, the entries empty and hidden,
    // both kinds ticked, the keys on the first criterion.
    void startAnew();
    bool isActive(Criterion c) const { return criteria_[c].active; }
    QLineEdit* textBox(Criterion c) const { return texts_[static_cast<size_t>(c)]; }
    QGroupBox* frame(Criterion c) const { return frames_[static_cast<size_t>(c)]; }
    QCheckBox* accreditedBox() const { return accredited_; }
    QCheckBox* standardBox() const { return standard_; }
    QPushButton* findButton() const { return find_; }
    // FINDBUT_Click: the search.
    void findClicked();
    // EXITBUT_Click.
    void exitClicked();
    // The criteria as the controls hold them.
    SearchCriteria criteria() const;

private:
    void build();
    void applyLanguage(const common::lang::LanguageTable& language);
    void typeBoxClicked(QCheckBox* clicked);
    void search();

    common::repositories::ResultsRepository& results_;
    common::DialogService& dialogs_;
    Hooks* hooks_;
    // The lists found before, filled again by the next search once the list window lets go.
    common::repositories::CertificateSearchBuffers kept_;
    SearchCriteria criteria_;
    std::array<QPushButton*, kCriterionCount> buttons_{};
    std::array<QGroupBox*, kCriterionCount> frames_{};
    std::array<QLineEdit*, kCriterionCount> texts_{};
    std::array<QString, kCriterionCount> buttonCaptions_;
    QCheckBox* accredited_ = nullptr;
    QCheckBox* standard_ = nullptr;
    QPushButton* find_ = nullptr;
    QPushButton* exit_ = nullptr;
    QLabel* tip_ = nullptr;
    QLabel* typeTip_ = nullptr;
    // Texts of the search in the window's language.
    QString missingHeader_ = QStringLiteral("Search requires the following item(s) to continue :");
    QString missingTitle_ = QStringLiteral("Unspecified Search Information");
    QString noMatchText_ = QStringLiteral("No Certificates matched parameters!");
    QString noMatchTitle_ = QStringLiteral("Search Completed");
    QString searching_ = QStringLiteral("Searching...");
    QString idleCaption_ = QStringLiteral("&Start Search");
};

} // namespace tolmere
