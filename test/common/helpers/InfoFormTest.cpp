/*
 * Shows info messages through ShowInfoMessage and checks the text, the parts of the window that
 * are visible and the sound that was asked for. The fixture supplies what the function works with:
 * a caption lookup that logs its queries, a recording sound service and a temporary folder for the
 * marker file. The caller's text is rewritten in place when a caption is found, and the window
 * pointer is passed to each call so that a loaded window can be used again. A separate test covers
 * centring a widget on the screen.
 */
#include "common/gui/InfoForm.h"
#include "common/gui/Centering.h"

#include "RecordingSoundService.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

using namespace common::gui;

namespace {

class InfoMessage : public ::testing::Test {
protected:
    // The pointer turns null by itself when the form is deleted elsewhere, so a test that closed
    // its window does not cause a second deletion here.
    void TearDown() override {
        if (window)
            delete window.data();
    }
    // Opening for writing creates the marker, and it stays empty: its presence is what switches
    // sounds on. A failed ASSERT leaves this helper only, and the calling test runs on.
    void setSoundsOn() {
        QFile marker(dir.file(QStringLiteral("PlaySounds.dat")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    InfoMessageContext context(const QString& language) {
        InfoMessageContext c;
        c.languageName = language;
        // The lambda captures the fixture and the sound service goes in by address, so a context
        // must not outlive the test that made it.
        c.captions = [this](const QString& lang, const QString& table,
                            const QString& key) -> std::optional<QString> {
            lookups.append(lang + QLatin1Char('|') + table + QLatin1Char('|') + key);
            if (lang == QLatin1String("French") && key == QLatin1String("HV Ramping Up"))
                return QStringLiteral("Montée de la haute tension");
            // No value means no translation, and the message then keeps its English text.
            return std::nullopt;
        };
        c.sounds = &sounds;
        c.markerFolder = dir.path();
        return c;
    }

    testsupport::TempDir dir;
    testsupport::RecordingSoundService sounds;
    QStringList lookups;
    QPointer<Infoform> window;
};

} // namespace

TEST_F(InfoMessage, TranslatedRampingMessageStillPlaysItsSound) {
    setSoundsOn();
    QString text = QStringLiteral("High Voltage Ramping Up");
    Infoform* form = ShowInfoMessage(context(QStringLiteral("French")), window, text, true, true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(text, QStringLiteral("Montée de la haute tension"));
    // The key is shorter than the message: "High Voltage Ramping Up" is looked up as "HV Ramping
    // Up". Comparing the whole list also shows that there was a single lookup.
    EXPECT_EQ(lookups, QStringList{QStringLiteral("French|RVModules|HV Ramping Up")});
    auto* label = form->findChild<QLabel*>(QStringLiteral("InfoLab"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), text);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_TRUE(form->findChild<QProgressBar*>(QStringLiteral("ProgBar"))->isVisible());
    EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("HVImage"))->isVisible());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(sounds.calls().size(), 1u);
    EXPECT_EQ(sounds.calls()[0].soundFile,
              QStringLiteral("C:\\Windows\\Media\\Windows XP Hardware Fail.wav"));
    EXPECT_FALSE(sounds.calls()[0].wait);
}

// The first row plays a sound; each later row takes away one condition, in turn the marker, the
// progress bar and a ramping text.
TEST_F(InfoMessage, SoundsOnlyForRampingWithProgressAndMarker) {
    struct Case {
        const char* text;
        bool progress;
        bool marker;
        const char* sound; // nullptr: silent
    } cases[] = {
        {"High Voltage Ramping Down", true, true, "C:\\Windows\\Media\\Windows XP Hardware Remove.wav"},
        {"High Voltage Ramping Down", true, false, nullptr},
        {"High Voltage Ramping Up", false, true, nullptr},
        {"Reading standards", true, true, nullptr},
    };
    for (const auto& c : cases) {
        // The folder lasts for the whole test, so a marker left by an earlier row would turn
        // sounds on for this one.
        QFile::remove(dir.file(QStringLiteral("PlaySounds.dat")));
        if (c.marker)
            setSoundsOn();
        sounds.clear();
        QString text = QString::fromUtf8(c.text);
        ShowInfoMessage(context(QStringLiteral("German")), window, text, c.progress, false);
        EXPECT_EQ(text, QString::fromUtf8(c.text)); // no German caption: the English text stays
        if (c.sound) {
            ASSERT_EQ(sounds.calls().size(), 1u) << c.text;
            EXPECT_EQ(sounds.calls()[0].soundFile, QString::fromUtf8(c.sound));
        } else {
            EXPECT_TRUE(sounds.calls().empty()) << c.text;
        }
        if (window)
            delete window.data();
    }
}

TEST_F(InfoMessage, EnglishWithoutProgressMovesTheLabel) {
    QString text = QStringLiteral("High Voltage Ramping Up");
    Infoform* form = ShowInfoMessage(context(QStringLiteral("English")), window, text, false, false);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(lookups.isEmpty());
    // At 15 twips to the pixel, 300 / 15 = 20.
    EXPECT_EQ(form->infoLab()->y(), 20); // 300 twips
    EXPECT_FALSE(form->progBar()->isVisible());
    EXPECT_FALSE(form->hvImage()->isVisible());
    EXPECT_EQ(form->size(), QSize(310, 58));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));

    // A second message reuses the loaded window.
    QString next = QStringLiteral("Saving");
    EXPECT_EQ(ShowInfoMessage(context(QStringLiteral("English")), window, next, false, false), form);
    EXPECT_EQ(form->infoLab()->text(), QStringLiteral("Saving"));
    // Closing unloads it.
    form->close();
    // Closing only queues the deletion, and no event loop runs here to carry it out; without this
    // the pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST(CenterForm, CentresOnTheScreen) {
    QWidget w;
    w.resize(200, 100);
    CenterForm(&w);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The screen's own origin is added because it need not be 0. On a screen 1920 wide starting at
    // 0, x is (1920 - 200) / 2 = 860.
    EXPECT_EQ(w.x(), screen.x() + (screen.width() - 200) / 2);
    EXPECT_EQ(w.y(), screen.y() + (screen.height() - 100) / 2);
    CenterForm(nullptr); // nothing to centre
}
