#pragma once
// The two faces of the procedure search SELPROC, one shown at a time: the search face (the
// six criteria NoBut ... IDBut with their frames and entries, the order options ORDEROPT_0 ..
// ORDEROPT_5, the manufacturers' and descriptions' pick lists MANULIST and TYPELIST (made
// when their frames are first shown), the ticks COMOpt and NAMOpt,
// FINDBUT and EXITBUT) and the results face SERRESPANEL (QLIST or MSQLIST over the found
// registry rows, their heads, the match and order captions, the hints, the legacy import's
// heads and progress panel, and the buttons Print List, Exit, Re-Search, Accept All, Accept,
// Update). Hidden, a face takes no key: no access key and no Tab stop of it is reached.

#include "common/repositories/RegistryRepository.h"
#include "procedure-editor/library/core/ChosenProcedures.h"
#include "procedure-editor/library/core/ProcedureSearch.h"
#include "procedure-editor/library/forms/FormControls.h"

#include <array>
#include <functional>
#include <memory>
#include <QWidget>
#include <vector>

class QListView;
class QListWidget;

namespace stenrow {

class SelProcSearchFace : public QWidget {
    Q_OBJECT
public:
    explicit SelProcSearchFace(QWidget* parent);

    void ToggleCriterion(Criterion criterion);
    bool CriterionSelected(Criterion criterion) const;
    void SetEntry(Criterion criterion, const QString& text);
    void SetTicks(bool standard, bool accredited);
    void SetOrder(Criterion order);
    SearchEntries Entries() const;
    // The pick lists of Manufacturers.txt and Descriptions.txt in the certificates folder, the
    // manufacturers with those the registry names (`registered()`) that the file lacks; a file
    // that cannot be read gives no items. Each list is filled anew when its frame is next shown:
    // at once for a frame shown now, else when its criterion is chosen.
    void setPickListSource(const QString& resultsPath, std::function<QStringList()> registered);
    // FINDBUT reads `searching` while a search runs, and its own caption again afterwards.
    void showSearching(const QString& searching);
    void showSearchDone();
    // The captions of the language's row kept: FINDBUT's when no search runs, and the row's tip,
    // which then stays whatever is chosen.
    void keepLanguageCaptions();

    const FormControls& controls() const { return controls_; }

signals:
    // A control made after the face was built (a pick list, when its frame is first shown).
    void controlMade(QWidget* control);

private:
    void build();
    // AddTipText: how to choose criteria while none is chosen; once one is, how an entry matches.
    void showTip();
    // The pick list of a criterion that has one, filled when it is not since setPickListSource.
    void fillPickList(Criterion criterion);
    QListWidget* pickList(Criterion criterion);

    FormControls controls_;
    std::array<bool, kCriterionCount> selected_{};
    QString listFolder_;
    std::function<QStringList()> registered_;
    std::array<bool, kCriterionCount> listFilled_{};
    QString findCaption_ = QStringLiteral("&Start Search");
    QString chooseTip_ = QStringLiteral(
        "  Tip : Select criteria to search by clicking on one or more button(s).  To view all instruments "
        "click start search without selecting a search criteria.");
    QString matchTip_ =
        QStringLiteral("  Tip : An entry is matched whole; * stands for any characters: Five* "
                       "finds all that begin with Five, *Five* all that contain it.");
};

class SelProcResultsFace : public QWidget {
    Q_OBJECT
public:
    explicit SelProcResultsFace(QWidget* parent);
    ~SelProcResultsFace() override;

    // The registry rows found with the order caption, or the legacy import's data-set lines;
    // the match caption in the language of `lang`.
    void showRows(std::shared_ptr<const common::repositories::RegistryListings> rows,
                  const common::lang::LanguageTable& lang, const QString& order);
    void showDataSets(const QStringList& lines, const common::lang::LanguageTable& lang);
    void clear();
    // The lists and buttons the mode word shows.
    void showForMode(Mode mode);

    QListView* ShownList() const; // MSQLIST when visible, else QLIST
    QStringList ShownLines() const;
    std::vector<ChosenLine> ChosenLines() const;
    std::vector<ChosenLine> AllLines() const;
    int count() const;

    // The lists and the Accept, Accept All, Re-Search and Exit buttons usable or not.
    void enableList(bool on);
    void showConversionText(const QString& text);
    void toggleUpdateButton();

    const FormControls& controls() const { return controls_; }

private:
    class LineModel;
    void build();
    std::vector<ChosenLine> linesOf(const QList<int>& rows) const;
    void showMatches(const common::lang::LanguageTable& lang);

    FormControls controls_;
    LineModel* model_ = nullptr;
};

} // namespace stenrow
