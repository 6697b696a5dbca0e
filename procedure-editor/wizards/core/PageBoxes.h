#pragma once
// Small helpers of the wizard pages' logic: a page's boxes as arrays of ticks, and the texts
// of its tables as UTF-8 literals.

#include <algorithm>
#include <array>
#include <cstddef>
#include <QString>
#include <QStringList>

#include "procedure-editor/wizards/core/TestWriters.h"

namespace stenrow::wizards {

inline QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// True when one of the first `count` boxes is ticked.
template <std::size_t N> bool anyTicked(const std::array<bool, N>& boxes, std::size_t count = N) {
    return std::any_of(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(std::min(count, N)),
                       [](bool b) { return b; });
}

// The number of the first `count` boxes that are ticked.
template <std::size_t N> int countTicked(const std::array<bool, N>& boxes, std::size_t count = N) {
    return static_cast<int>(
        std::count(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(std::min(count, N)), true));
}

// Sets the fields of a page writer's record; a text that does not fit its field is left out
// (the record keeps the others) and noted in `messages`, after `lead` when one is given.
class RecordFields {
public:
    RecordFields(TestInformation& record, QStringList& messages, QString lead = {})
        : record_(record), messages_(messages), lead_(std::move(lead)) {}
    void operator()(common::repositories::Text TestInformation::*field, const QString& text,
                    const char* name) {
        if (!WizardRecords::SetField(record_, field, text))
            messages_ << lead_ + QStringLiteral("Test %1: '%2' does not fit %3 and was left out.")
                                     .arg(common::repositories::text(record_.TEST_NUMBER), text, utf8(name));
    }

private:
    TestInformation& record_;
    QStringList& messages_;
    QString lead_;
};

} // namespace stenrow::wizards
