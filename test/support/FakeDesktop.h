#pragma once
// A desktop of the test's own, for the code that looks for the programs of the desktop (its
// text editor): a folder of programs that is the whole PATH, and the user's and the system's
// XDG data folders with their applications folders, all in a temporary folder and set in the
// environment for the object's life. The old values come back when it goes.

#include "TempDir.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <vector>

namespace testsupport {

class FakeDesktop {
public:
    FakeDesktop() {
        EXPECT_TRUE(QDir().mkpath(bin()));
        EXPECT_TRUE(QDir().mkpath(applications(false)));
        EXPECT_TRUE(QDir().mkpath(applications(true)));
        set("PATH", bin());
        set("XDG_DATA_HOME", dir_.file(QStringLiteral("home/share")));
        set("XDG_DATA_DIRS", dir_.file(QStringLiteral("system/share")));
    }
    ~FakeDesktop() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    QString bin() const { return dir_.file(QStringLiteral("bin")); }
    QString applications(bool user) const {
        return dir_.file(user ? QStringLiteral("home/share/applications")
                              : QStringLiteral("system/share/applications"));
    }
    // Where recordingProgram writes the arguments it was started with.
    QString record(const QString& name) const { return dir_.file(name + QStringLiteral(".args")); }

    // A program in the folder: a shell script running `body`.
    void program(const QString& name, const QByteArray& body = "exit 0") {
        const QString path = QDir(bin()).filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A program that writes its arguments, one a line, to record(name).
    void recordingProgram(const QString& name) {
        program(name, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record(name).toUtf8() + "'");
    }
    // xdg-mime answering `ids` for the default program of plain text; empty: failing, as it
    // does when the desktop has none.
    void defaultTextProgram(const QByteArray& ids) {
        program(QStringLiteral("xdg-mime"), ids.isEmpty() ? QByteArray("exit 4") : "echo '" + ids + "'");
    }
    // The desktop's opener as it is without a program for the file: it fails on its error stream.
    void failingOpener() {
        program(QStringLiteral("xdg-open"),
                "echo 'xdg-open: no method available for opening '\"$1\"'' >&2\nexit 3");
    }
    // A desktop entry in the system's (or the user's) applications folder.
    void entry(const QString& id, const QByteArray& text, bool user = false) {
        QFile file(QDir(applications(user)).filePath(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    struct Saved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    void set(const char* name, const QString& value) {
        saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv(name, value.toLocal8Bit());
    }

    TempDir dir_;
    std::vector<Saved> saved_;
};

} // namespace testsupport
