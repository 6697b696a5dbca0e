#pragma once
// Folders of the older programs' data sets for the import's tests, written from the record
// layouts: each record is built field by field (Windows-1252, blank padded) and every file
// is written once at flush(). snapshot() reads every file of the folder back, so that a test
// can check that the import left them byte for byte as they were.

#include "common/files/FileLayer.h"
#include "procedure-editor/legacy-import/core/LegacyFiles.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <QDir>
#include <QFile>
#include <utility>
#include <vector>

namespace stenrowtest {

using FieldValues = std::vector<std::pair<const char*, QString>>;

// A record of `layout` with the given fields (by name), blanks elsewhere. A value longer
// than its field is cut.
inline QString legacyRecord(const stenrow::legacy::RecordLayout& layout, const FieldValues& values) {
    QString text(layout.length, QLatin1Char(' '));
    for (const auto& [name, value] : values) {
        const stenrow::legacy::Field* field = layout.field(QLatin1String(name));
        EXPECT_NE(field, nullptr) << layout.stem << " has no field " << name;
        if (!field)
            continue;
        text.replace(field->offset, field->width, value.leftJustified(field->width, QLatin1Char(' '), true));
    }
    return text;
}

class LegacyFolder {
public:
    explicit LegacyFolder(QString folder) : folder_(std::move(folder)) { QDir().mkpath(folder_); }
    const QString& path() const { return folder_; }

    // Record n of the file of `layout` for data set k, as text or by its fields.
    LegacyFolder& putText(const stenrow::legacy::RecordLayout& layout, int k, int n, const QString& record) {
        auto& file = files_[stenrow::legacy::Folder::fileName(layout, k)];
        file.length = layout.length;
        file.records[n] = record;
        return *this;
    }
    LegacyFolder& put(const stenrow::legacy::RecordLayout& layout, int k, int n, const FieldValues& values) {
        return putText(layout, k, n, legacyRecord(layout, values));
    }
    // A file of `layout` for data set k that exists with no records (or is cut to `bytes`).
    LegacyFolder& touch(const stenrow::legacy::RecordLayout& layout, int k) {
        files_[stenrow::legacy::Folder::fileName(layout, k)].length = layout.length;
        return *this;
    }
    // Cuts the written file to `bytes` at flush().
    LegacyFolder& cut(const stenrow::legacy::RecordLayout& layout, int k, int bytes) {
        files_[stenrow::legacy::Folder::fileName(layout, k)].cutTo = bytes;
        return *this;
    }
    // Writes the files collected so far (records missing between them are blanks) and
    // forgets them.
    void flush(bool lowerCaseNames = false) {
        for (const auto& [name, file] : files_) {
            const int count = file.records.empty() ? 0 : file.records.rbegin()->first;
            QByteArray bytes;
            for (int n = 1; n <= count; ++n) {
                const auto it = file.records.find(n);
                bytes += it == file.records.end() ? QByteArray(file.length, ' ')
                                                  : common::files::toWindows1252(it->second);
            }
            if (file.cutTo >= 0)
                bytes.truncate(file.cutTo);
            const QString target = lowerCaseNames ? name.toLower() : name;
            ASSERT_TRUE(common::files::writeAtomically(common::files::join(folder_, target), bytes));
        }
        files_.clear();
    }
    // Writes what was collected and keeps the folder's bytes for expectUnchanged().
    void keep() {
        flush();
        kept_ = snapshot();
    }
    // The import reads the folder and never writes it: every file as keep() found it.
    void expectUnchanged() const {
        if (kept_) {
            EXPECT_EQ(snapshot(), *kept_) << "the legacy files changed";
        }
    }
    // Every file of the folder with its bytes.
    std::map<QString, QByteArray> snapshot() const {
        std::map<QString, QByteArray> out;
        const QDir dir(folder_);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                out[name] = f.readAll();
        }
        return out;
    }

private:
    struct File {
        int length = 1;
        std::map<int, QString> records;
        int cutTo = -1;
    };
    QString folder_;
    std::map<QString, File> files_;
    std::optional<std::map<QString, QByteArray>> kept_;
};

} // namespace stenrowtest
