#pragma once
// Small helpers of the display tweak tool's tests: a programs folder with files in it,
// JPEG pictures, and write failures injected into the file layer.

#include "common/files/FileLayer.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <optional>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>

namespace zurivtest {

inline QByteArray jpeg(const QColor& colour, int width = 32) {
    QImage image(width, 24, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

inline void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The file's bytes, nullopt when it does not exist.
inline std::optional<QByteArray> bytesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Makes atomic writes fail: every write, or only the n-th one (1-based) from now on.
class FailWrites {
public:
    explicit FailWrites(int only = 0) {
        common::files::setWriteFaultHook([this, only](common::files::WriteStep step) {
            if (step == common::files::WriteStep::Open)
                ++writes_;
            return only != 0 && writes_ != only;
        });
    }
    ~FailWrites() { common::files::setWriteFaultHook({}); }
    FailWrites(const FailWrites&) = delete;
    FailWrites& operator=(const FailWrites&) = delete;
    int writes() const { return writes_; }

private:
    int writes_ = 0;
};

} // namespace zurivtest
