#include "calibration-run/app/startup/FontWarmUp.h"

#include <gtest/gtest.h>
#include <QFontDatabase>
#include <QFontMetrics>

// The warm-up reads the fonts on its own thread and ends when asked, with or without the
// application made; the fonts then answer as they would have.
TEST(FontWarmUp, ReadsTheFontListOnceTheApplicationIsMadeAndEndsWhenAsked) {
    const QStringList families = QFontDatabase::families();
    {
        runval::FontWarmUp fonts;
        fonts.applicationMade();
        fonts.finish();
        fonts.finish(); // a second end waits for nothing
    }
    EXPECT_EQ(QFontDatabase::families(), families);
    EXPECT_GT(QFontMetrics(QFont()).height(), 0);
}

TEST(FontWarmUp, EndsWithoutTheFontListWhenTheApplicationWasNeverMade) {
    runval::FontWarmUp fonts;
    fonts.finish();
    runval::FontWarmUp dropped; // ended by its destructor
    SUCCEED();
}
