// The real boxes show the texts' carriage returns as line breaks.
#include "common/gui/QtDialogService.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

using common::shownLineBreaks;

TEST(QtDialogService, ShowsCarriageReturnsAsLineBreaks) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Warning : \r\rDo you want to proceed?", "Warning : \n\nDo you want to proceed?"},
        {"one\r\ntwo", "one\ntwo"},
        {"one\ntwo", "one\ntwo"},
        {"\r", "\n"},
        {"no break", "no break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shownLineBreaks(QString::fromLatin1(c.text)), QString::fromLatin1(c.shown));
    }

    // The box itself, read while it is up and closed by its button.
    common::QtDialogService dialogs;
    QString shown;
    QTimer::singleShot(0, [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                shown = box->text();
                box->button(QMessageBox::Ok)->click();
            }
    });
    dialogs.show(QStringLiteral("Title"), QStringLiteral("Line 1\r\rLine 3"), common::MsgIcon::Information);
    EXPECT_EQ(shown, QStringLiteral("Line 1\n\nLine 3"));
}
