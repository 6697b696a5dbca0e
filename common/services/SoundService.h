#pragma once
// Playing the system's sounds. Sound names are the base names of the sound files the
// programs ask for ("Windows XP Hardware Fail.wav"); they are looked up in the lab's
// sound folder and fall back to a beep.

#include <QString>

namespace common {

class SoundService {
public:
    virtual ~SoundService() = default;
    // Plays a sound file; asynchronous unless `wait` is set.
    virtual void play(const QString& soundFile, bool wait = false) = 0;
    virtual void beep() = 0;
};

// Plays through the desktop's sound player when one is installed, else beeps.
class SystemSoundService : public SoundService {
public:
    explicit SystemSoundService(QString soundFolder = {});
    void play(const QString& soundFile, bool wait = false) override;
    void beep() override;

    // The file that a sound name resolves to, empty when none exists.
    QString resolve(const QString& soundFile) const;

private:
    QString soundFolder_;
};

} // namespace common
