#include "common/repositories/LargePages.h"
#include "common/repositories/TextRows.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using common::repositories::kLargeBuffer;
using common::repositories::kLargePage;
using common::repositories::LargePageAllocator;
using common::repositories::TextRows;

// A vector grown from the heap onto large pages of its own keeps every value on the way, and
// its large buffer starts on a large page.
TEST(LargePages, AVectorGrownPastTheHeapKeepsItsValues) {
    std::vector<quint32, LargePageAllocator<quint32>> values;
    const size_t count = 3 * kLargeBuffer / sizeof(quint32) + 17;
    for (size_t k = 0; k < count; ++k)
        values.push_back(static_cast<quint32>(k * 2654435761U));
    ASSERT_EQ(values.size(), count);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values.data()) % kLargePage, 0U);
    size_t wrong = 0;
    for (size_t k = 0; k < count; ++k)
        wrong += values[k] != static_cast<quint32>(k * 2654435761U);
    EXPECT_EQ(wrong, 0U);
    values.shrink_to_fit(); // back through the same allocator
    values.resize(10);
    values.shrink_to_fit();
    EXPECT_EQ(values[9], static_cast<quint32>(9 * 2654435761U));
}

// The texts of rows read past the size where the buffer moves onto large pages, whether it
// grows row by row or is reserved ahead, and after a clear that keeps the room.
TEST(LargePages, TextRowsGrownOrReservedPastTheHeapReadBackWhole) {
    const auto fieldText = [](size_t row, size_t field) {
        return QByteArray::number(qulonglong(row)) + (field == 0 ? "-id" : "-some longer text of the row");
    };
    const size_t rows = 2 * kLargeBuffer / 40;
    for (const bool reserved : {false, true}) {
        SCOPED_TRACE(reserved ? "reserved ahead" : "grown row by row");
        TextRows texts(2);
        for (int pass = 0; pass < 2; ++pass) {
            texts.clear();
            if (reserved)
                texts.reserveRows(rows, 48);
            for (size_t row = 0; row < rows; ++row) {
                texts.makeRoom(128);
                for (size_t field = 0; field < 2; ++field) {
                    texts.utf8.append(fieldText(row, field));
                    texts.endField(true);
                }
            }
            ASSERT_EQ(texts.size(), rows);
            EXPECT_GE(size_t(texts.utf8.capacity()), kLargeBuffer);
            size_t wrong = 0;
            for (size_t row = 0; row < rows; row += 997)
                for (size_t field = 0; field < 2; ++field)
                    wrong += texts.bytes(row, field) != fieldText(row, field);
            EXPECT_EQ(wrong, 0U);
            EXPECT_EQ(texts.bytes(rows - 1, 1), fieldText(rows - 1, 1));
        }
    }
}
