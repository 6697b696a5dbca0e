#pragma once
// The statements panel of the header editor PROCINST (UNCERTPANEL): the ten uncertainty
// statement lines, the eight standards and the unit under test, the two serial standards,
// and the 5051 terminals (TERMPANEL) shown in their place by Setup 5051 terminals. It shows
// the header row's selections and writes each choice into the row at once.

#include "procedure-editor/library/core/HeaderSession.h"
#include "procedure-editor/library/core/LibraryServices.h"
#include "procedure-editor/library/core/StenrowContext.h"
#include "procedure-editor/library/forms/FormControls.h"

#include <QWidget>

namespace stenrow {

class HeaderPanel : public QWidget {
    Q_OBJECT
public:
    HeaderPanel(StenrowContext& ctx, HeaderSession& session, QWidget* parent = nullptr);

    // The statements and standards lists (their boxes shown, a warning each for what could
    // not be read); `notSelected` and `empty` name a line without a statement or standard.
    void loadLists(const QString& notSelected, const QString& empty);
    // The row's selections on the boxes.
    void fill();

    void StatementChosen(int slot, int entry);
    void StandardChosen(int box, int entry);
    void UutToggled(bool enabled);
    void TerminalChosen(int row, bool aux);
    void ToggleTerminals();

    // The slot labels the test editor shows, from the boxes as chosen.
    TestEditorHandOver handOver() const;
    QWidget* TerminalPanel() const { return controls_.get(QStringLiteral("TERMPANEL")); }
    const FormControls& controls() const { return controls_; }

private:
    void build();

    StenrowContext& ctx_;
    HeaderSession& session_;
    HeaderSession::Lists lists_;
    FormControls controls_;
};

} // namespace stenrow
