#pragma once
// Rows a window reads again and again (a search, a refreshed list), whose buffers are kept
// from one reading to the next: the rows handed out to be shown come back once nothing
// holds them any more, and a later reading clears and fills them again. A list of a million
// rows then fills room it already has instead of freeing some hundred megabytes and
// faulting as much in anew. T has clear(), which keeps its room.
//
// A reading fills new rows while the list still shows the last ones, so two sets are kept
// at most: the rows shown and the ones before them. Rows still held elsewhere (a copy of
// the list kept by someone) are never cleared; they are let go instead.

#include <memory>
#include <vector>

namespace common::repositories {

template <class T> class ReusedRows {
public:
    // Empty rows to fill: the first handed out that nothing else holds, cleared; else new.
    std::shared_ptr<T> take() {
        for (auto kept = handedOut_.begin(); kept != handedOut_.end(); ++kept)
            if (kept->use_count() == 1) {
                std::shared_ptr<T> rows = std::move(*kept);
                handedOut_.erase(kept);
                rows->clear();
                return rows;
            }
        return std::make_shared<T>();
    }
    // `rows`, filled, to be shown; a later take() gets them back once only this holds them.
    std::shared_ptr<const T> handOut(std::shared_ptr<T> rows) {
        if (handedOut_.size() == kKept)
            handedOut_.erase(handedOut_.begin());
        handedOut_.push_back(rows);
        return rows;
    }
    // Every kept set let go (a window closed for good).
    void release() { handedOut_.clear(); }

private:
    static constexpr size_t kKept = 2;
    std::vector<std::shared_ptr<T>> handedOut_;
};

} // namespace common::repositories
