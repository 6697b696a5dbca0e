/*
 * Builds a small frameless message window that stays on top, and shows it on demand with a text,
 * an optional progress bar and an optional warning picture. ShowInfoMessage keeps one window per
 * caller's pointer: it creates the window when the pointer is empty and updates it otherwise.
 * Closing the window deletes it, which empties the pointer, so the next call starts afresh. The
 * two high-voltage messages are recognised by their English wording and may be translated and
 * accompanied by a sound.
 */
#include "common/gui/InfoForm.h"

#include "common/gui/Centering.h"
#include "common/lang/LanguageTable.h"
#include "common/services/Clock.h"
#include "common/services/ErrorPolicy.h"
#include "common/services/SoundService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>

namespace common::gui {

namespace {
// Designed in twips; 15 twips are one pixel.
constexpr int px(int twips) {
    // Integer division drops any remainder; the sizes used here divide evenly, for example 4650 by
    // 870 twips gives 310 by 58 pixels.
    return twips / 15;
}

// Compared with the caller's text character for character, so a change of wording here must be
// made in the callers too.
const QString kRampUp = QStringLiteral("High Voltage Ramping Up");
const QString kRampDown = QStringLiteral("High Voltage Ramping Down");
} // namespace

Infoform::Infoform(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      infoLab_(new QLabel(this)), progBar_(new QProgressBar(this)), hvImage_(new QLabel(this)) {
    setObjectName(QStringLiteral("Infoform"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(4650), px(870));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("InfoPicture"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    picture->setGeometry(px(120), px(195), 32, 32);

    infoLab_->setObjectName(QStringLiteral("InfoLab"));
    infoLab_->setText(QStringLiteral("Loading..."));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    infoLab_->setFont(font);
    QPalette palette = infoLab_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    infoLab_->setPalette(palette);
    // The label covers pixels 8 to 25 from the top and the bar below starts at 32, so both fit in
    // the height of 58.
    infoLab_->setGeometry(px(840), px(120), px(3120), px(255));

    progBar_->setObjectName(QStringLiteral("ProgBar"));
    progBar_->setGeometry(px(840), px(480), px(3120), px(255));
    progBar_->setRange(0, 100);
    progBar_->setTextVisible(false);
    // Hidden explicitly, so that showing the form does not bring it up with the other children.
    progBar_->hide();

    hvImage_->setObjectName(QStringLiteral("HVImage"));
    hvImage_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    hvImage_->setGeometry(px(4080), px(195), 32, 32);
    hvImage_->hide();

    // Comes after the fixed size is set, because centring works from the window's width and
    // height.
    CenterForm(this);
}

// The path is captured by value, so the lookup can outlive the argument. The table is loaded anew
// on each call and nothing is cached.
CaptionLookup LanguageDatabaseCaptions(const QString& languageDatabasePath) {
    return [languageDatabasePath](const QString& language, const QString& table,
                                  const QString& key) -> std::optional<QString> {
        return lang::LanguageTable::load(languageDatabasePath, language, table).value(key);
    };
}

// `text` is also an output: a translated message is written back into the caller's string. Passed
// in again, that translation no longer equals the English wording, so it is treated as an ordinary
// message.
Infoform* ShowInfoMessage(const InfoMessageContext& context, QPointer<Infoform>& window, QString& text,
                          bool showProgress, bool showHV) {
    try {
        // Which of the two high-voltage messages it was, whatever the language.
        const bool rampUp = text == kRampUp;
        // Both flags are taken before the translation overwrites the text, as the choice of sound
        // further down still depends on them.
        const bool rampDown = text == kRampDown;
        if ((rampUp || rampDown) && !lang::isEnglish(context.languageName) && context.captions) {
            try {
                const auto translated = context.captions(context.languageName, QStringLiteral("RVModules"),
                                                         rampUp ? QStringLiteral("HV Ramping Up")
                                                                : QStringLiteral("HV Ramping Down"));
                if (translated)
                    text = *translated;
            } catch (...) {
                // The English text stays.
                common::reportCurrentError(u"ShowInfoMessage: captions");
            }
        }

        if (!window)
            window = new Infoform;
        Infoform* form = window.data();
        form->infoLab()->setText(text);
        if (showHV)
            form->hvImage()->show();
        if (showProgress) {
            form->progBar()->show();
            QPalette palette = form->infoLab()->palette();
            palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
            form->infoLab()->setPalette(palette);
            const QString folder =
                context.markerFolder.isEmpty() ? QDir::currentPath() : context.markerFolder;
            // A sound needs a progress message, one of the two ramp texts, a sound service and the
            // marker file. Only the file's existence is tested, on every call, so adding or
            // removing it takes effect at the next message.
            if (context.sounds && (rampUp || rampDown) &&
                QFileInfo::exists(QDir(folder).filePath(QStringLiteral("PlaySounds.dat")))) {
                context.sounds->play(
                    rampUp ? QStringLiteral("C:\\Windows\\Media\\Windows XP Hardware Fail.wav")
                           : QStringLiteral("C:\\Windows\\Media\\Windows XP Hardware Remove.wav"),
                    false);
            }
        } else {
            // With no bar to make room for, the label moves down to pixel 20; being 17 high, it
            // then sits about midway in the 58.
            form->infoLab()->move(form->infoLab()->x(), px(300));
        }

        form->show();
        // Paints at once instead of waiting for the event loop, which a busy caller may not reach
        // for some time.
        form->repaint();
        form->raise();
        if (context.clock)
            context.clock->processEvents();
        else
            QCoreApplication::processEvents();
        // The window may have been closed by an event that ran.
        return window.data();
    } catch (...) {
        // The message window is a help, never a step of its own: the caller goes on.
        common::reportCurrentError(u"ShowInfoMessage");
        // Null when the window could not be created; otherwise whatever window the caller's
        // pointer still holds.
        return window.data();
    }
}

} // namespace common::gui
