#pragma once
// ListForm, "Certificate List": one fixed-column line per certificate found, with the keys of
// each line kept beside it; the lines selected are what the print dialog prints.

#include "certificate-print/search/CertificateSearch.h"
#include "common/lang/LanguageTable.h"
#include "common/services/DialogService.h"

#include <QWidget>

class QLabel;
class QAbstractListModel;
class QPushButton;

namespace common::gui {
class LineListView;
class PagedFill;
enum class FillState;
} // namespace common::gui

namespace tolmere {

class CertListForm : public QWidget {
    Q_OBJECT
public:
    class Hooks {
    public:
        virtual ~Hooks() = default;
        virtual void print(const std::vector<CertificateEntry>& /*selected*/) {} // the print dialog
        virtual void searchAgain() {}                                            // SerBut
        virtual void closeAll() {}                                               // ExitBut
    };

    // `language`: the row of table "TLeScreen 4" (English when not loaded).
    CertListForm(common::DialogService& dialogs, Hooks* hooks,
                 const common::lang::LanguageTable& language = {}, QWidget* parent = nullptr);

    // Fills the list (a new search); the caption gets `captionSuffix`. Each line is made when
    // the list shows it. A search still reading lists its first page at once and the rest a
    // page at a time between the window's events, and at once when the view reaches its last
    // lines; meanwhile the caption ends in " - still filling...". Another list shown, or the
    // window closed or hidden by the program, stops the reading; a page that cannot be read
    // ends it with a box. A list left a part says so in its caption (common::gui::fillCaption);
    // minimised it fills on.
    void show(CertificateList certificates, const QString& captionSuffix);
    bool stillFilling() const;
    common::gui::FillState fillState() const;
    // Lines in the first page and in each later one.
    void setPageSizes(int first, int later);
    // The certificates of the selected lines, in list order.
    std::vector<CertificateEntry> selected() const;
    common::gui::LineListView* list() const { return list_; }
    int count() const;
    // Selects line `row` (and makes it the current line) as a click does.
    void selectLine(int row, bool alone = true);
    QLabel* heading(int i) const { return heads_[static_cast<size_t>(i)]; }

    // PrintBut_Click and a double click on a line.
    void printClicked();
    void searchClicked();
    void exitClicked();

private:
    void setModelHeadingWidth(int twips);

    common::DialogService& dialogs_;
    Hooks* hooks_;
    std::array<QLabel*, 5> heads_{};
    common::gui::LineListView* list_ = nullptr;
    class LineModel;
    LineModel* model_ = nullptr;
    common::gui::PagedFill* fill_ = nullptr;
    QString caption_ = QStringLiteral("Certificate List");
    QString modelHeading_ = QStringLiteral(" Model Number");
    QString pleaseSelect_ = QStringLiteral("Please select certificate(s) to print.");
    QString noneSelected_ = QStringLiteral("No certificates selected");
};

} // namespace tolmere
