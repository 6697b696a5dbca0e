#pragma once
// The four search boxes of the start screen IDEntry: their texts, which one the screen's
// layout shows (with the serial search's InstDataLab line and Show All), and the rules a
// typed key must pass before it is looked up.

#include "calibration-run/core/menus/MenuCommands.h"

#include <array>
#include <optional>
#include <QString>

namespace runval {

class IdEntryBoxes {
public:
    using Box = EntryBox;
    static constexpr int BoxCount = 4;

    // The layout of one box: only that box (and its label) visible; InstDataLab and
    // ShowAllBut as the start screen's table says.
    void setLayout(Box box);

    QString& text(Box box) { return texts_[static_cast<size_t>(box)]; }
    const QString& text(Box box) const { return texts_[static_cast<size_t>(box)]; }
    bool visible(Box box) const { return visible_[static_cast<size_t>(box)]; }
    void setVisible(Box box, bool on) { visible_[static_cast<size_t>(box)] = on; }
    bool instDataVisible() const { return instDataVisible_; }
    bool showAllVisible() const { return showAllVisible_; }
    QString& instDataText() { return instData_; }

    // The first box holding a key, and the first box shown.
    std::optional<Box> firstNonEmpty() const;
    std::optional<Box> firstVisible() const;

    // The check of a typed key: empty when acceptable, else the message to show.
    static QString checkTypedKey(Box box, const QString& text);
    static constexpr int maxKeyLength(Box box) { return box == Box::JobNumber ? 10 : 20; }

private:
    std::array<QString, BoxCount> texts_;
    std::array<bool, BoxCount> visible_{true, false, false, false};
    bool instDataVisible_ = false;
    bool showAllVisible_ = true;
    QString instData_;
};

} // namespace runval
