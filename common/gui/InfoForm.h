#pragma once
// The information window: a small borderless window with a message, an optional progress
// bar and an optional high-voltage picture, shown while something long runs.

#include <functional>
#include <optional>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace common {
class Clock;
class SoundService;
} // namespace common

namespace common::gui {

class Infoform : public QWidget {
public:
    explicit Infoform(QWidget* parent = nullptr);

    QLabel* infoLab() const { return infoLab_; }
    QProgressBar* progBar() const { return progBar_; }
    QLabel* hvImage() const { return hvImage_; }

private:
    QLabel* infoLab_;
    QProgressBar* progBar_;
    QLabel* hvImage_;
};

// A caption of a language table: (language, table, key) to its text; nullopt when the
// language database, the table, the language's row or the value is missing.
using CaptionLookup =
    std::function<std::optional<QString>(const QString& language, const QString& table, const QString& key)>;

// Captions from the language database at the given path.
CaptionLookup LanguageDatabaseCaptions(const QString& languageDatabasePath);

struct InfoMessageContext {
    QString languageName = QStringLiteral("English");
    CaptionLookup captions;                 // empty: no language database
    common::SoundService* sounds = nullptr; // none: silent
    common::Clock* clock = nullptr;         // lets pending events run once; none: the application's loop
    QString markerFolder;                   // where PlaySounds.dat is looked for; empty: the current folder
};

// Shows the information window with the message (translated in place for the two
// high-voltage messages). `window` is the program's loaded window: it is created when
// empty and reused while it is loaded; the caller closes it (it deletes itself on close).
// Nothing here throws.
Infoform* ShowInfoMessage(const InfoMessageContext& context, QPointer<Infoform>& window, QString& text,
                          bool showProgress, bool showHV);

} // namespace common::gui
