#pragma once
// The headings over a test screen's list of the section's tests ("HeadPanel_0" to
// "HeadPanel_5": "No.", " Test Title", " Test Value", " Reading", " % Spec", " % Spec (F)"),
// shared by the test screens. The last one shows only in the after-adjustment section.

#include <QWidget>

class QLabel;
class QListView;

namespace common::lang {
class LanguageTable;
}

namespace runval {

class TestListHeadings : public QWidget {
public:
    // The headings stand over the columns of `list`'s fixed-width lines, in its font.
    TestListHeadings(const QListView& list, QWidget* parent);

    // The headings in the laboratory's language (keys "Number", "Test Title", "Test Value",
    // "Reading", "% Spec"), each after a blank; a key the row does not give keeps its text.
    // Before or after showSection.
    void applyCaptions(const common::lang::LanguageTable& table);
    // The after-adjustment section: " (B)" after the per-cent heading and the last one shown.
    void showSection(bool afterAdjustment);

private:
    void fit();

    QLabel* panel_[6] = {};
    int columnWidth_[6] = {};
    bool afterAdjustment_ = false;
};

} // namespace runval
