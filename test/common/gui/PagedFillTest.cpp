// A long list filled a page at a time: a page that cannot be read ends the filling, is said
// once, and the list's caption is told the filling is over.
#include "common/gui/PagedFill.h"
#include "common/services/ErrorPolicy.h"

#include "ExpectedErrors.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QListWidget>
#include <stdexcept>

namespace {

TEST(PagedFill, APageThatFailsEndsTheFillingAndIsSaidOnce) {
    const testsupport::ExpectedErrors logged(QStringLiteral("test page"));
    QWidget window;
    auto* list = new QListWidget(&window);
    common::gui::PagedFill fill(list, &window, QStringLiteral("test page"));
    fill.setPageSizes(2, 3);
    QStringList shown;
    fill.setFailureShown([&](const common::CaughtError& error) { shown << error.text(); });
    int pages = 0;
    QStringList captions;
    fill.start(
        [&](int count) {
            if (++pages == 3)
                throw std::runtime_error("disk I/O error");
            for (int k = 0; k < count; ++k)
                list->addItem(QStringLiteral("line %1").arg(list->count()));
            return true;
        },
        [&] {
            captions << QStringLiteral("%1 %2").arg(list->count()).arg(fill.filling() ? "filling" : "whole");
        });
    EXPECT_EQ(list->count(), 2); // the first page at once
    for (int round = 0; round < 10; ++round)
        QApplication::processEvents();
    EXPECT_FALSE(fill.filling());
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(shown, QStringList{"disk I/O error"});
    EXPECT_EQ(captions, (QStringList{"2 filling", "5 filling", "5 whole"}));
}

} // namespace
