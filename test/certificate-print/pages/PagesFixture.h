#pragma once
// Certificates for the page tests: result lines built field by field, a certificate state
// loaded from them, a German caption row, and what a recording canvas shows of a page.

#include "certificate-print/certificate/CertificateCaptions.h"
#include "certificate-print/certificate/CertificateData.h"
#include "certificate-print/PrintedDates.h"
#include "common/canvas/RecordingCanvas.h"
#include "common/db/Database.h"

#include "NumberLocales.h"
#include "QStringPrinter.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace pagestest {

using common::repositories::ResultRecord;
using common::repositories::Text;

using certtest::longDateOf;

// A value as the pages print it: its "." the locale's decimal sign.
inline QString shown(const QString& value) {
    return testsupport::TypedIn(QLocale(), value);
}

// A test line of print type 1 with As Found and After Adjustment values.
inline ResultRecord testRow(const QString& title, const QString& applied = "10.000V",
                            const QString& reading = "10.001V") {
    ResultRecord r;
    r.Test_Title = title;
    r.Applied_Value_B = applied;
    r.Applied_Value_A = applied;
    r.Result_Value_B = reading;
    r.Result_Value_A = reading;
    r.HI_Lim = "1234";
    r.Per_Spec_B = "12.5";
    r.Per_Spec_A = "12.5";
    r.Result_B = "P";
    r.Result_A = "P";
    r.PRN_Type = "1";
    r.Test_Type = "1";
    r.Test_Status = "1";
    return r;
}

inline ResultRecord printType(ResultRecord r, const QString& type) {
    r.PRN_Type = type;
    return r;
}

inline std::vector<ResultRecord> repeated(int count, const ResultRecord& row) {
    std::vector<ResultRecord> out;
    for (int k = 1; k <= count; ++k) {
        ResultRecord r = row;
        r.Test_Title = QStringLiteral("Test %1").arg(k);
        out.push_back(r);
    }
    return out;
}

// The certificate's state as loading it leaves it.
inline tolmere::CertificateState certificateOf(const std::vector<ResultRecord>& rows, bool accredited = false,
                                               const Text& resultOpt = std::nullopt) {
    tolmere::CertificateState s;
    s.PrintInstId = "U1";
    s.PrintCertNo = "C100";
    s.calibration.Cert_No = "C100";
    s.calibration.Result_Opt = resultOpt;
    s.CertAccredited = accredited;
    tolmere::fillResults(s, rows, false);
    const tolmere::ResultOptions options = tolmere::chooseResultMode(s, false);
    if (options.merge)
        tolmere::fillResults(s, rows, true);
    s.CertPageCount = tolmere::countPages(s);
    s.CertPageNo = 1;
    return s;
}

// A language database with a German row of the certificate's captions.
struct GermanCaptions {
    testsupport::TempDir dir;
    tolmere::CaptionRule rule;

    explicit GermanCaptions(const std::map<QString, Text>& texts) {
        const QString path = dir.file("Deutsch.mdb");
        common::db::Database db = common::db::Database::create(path);
        common::db::TableDef t;
        t.name = QStringLiteral("Certificate");
        t.fields.push_back(common::db::FieldDef{"Language Type", common::db::FieldType::Text, 50});
        for (const auto& [key, text] : texts)
            t.fields.push_back(common::db::FieldDef{key, common::db::FieldType::Text, 255});
        db.createTable(t);
        QString names = "\"Language Type\"";
        QString values = "'Deutsch'";
        int n = 0;
        for (const auto& [key, text] : texts) {
            names += ", \"" + key + "\"";
            values += QStringLiteral(", :v%1").arg(n++);
        }
        auto q = db.query("INSERT INTO Certificate (" + names + ") VALUES (" + values + ")");
        n = 0;
        for (const auto& [key, text] : texts)
            q.bind(QStringLiteral("v%1").arg(n++), text ? QVariant(*text) : QVariant());
        q.exec();
        rule = tolmere::CaptionRule::load(path, "Deutsch");
    }
};

// Texts of a line with their X.
using Cells = std::vector<std::pair<double, QString>>;

// The positioned texts of a page with their X, at one Y.
inline Cells textsAt(const common::canvas::RecordingCanvas& canvas, int page, double y) {
    Cells out;
    for (const common::canvas::CanvasItem& i : canvas.page(page))
        if (i.kind == common::canvas::CanvasItem::Kind::Text && i.at && i.at->y() == y)
            out.emplace_back(i.at->x(), i.text);
    return out;
}

// The style of the first text positioned at `at`.
inline common::canvas::CanvasStyle styleAt(const common::canvas::RecordingCanvas& canvas, QPointF at) {
    for (const common::canvas::CanvasItem& i : canvas.items())
        if (i.kind == common::canvas::CanvasItem::Kind::Text && i.at == at)
            return i.style;
    ADD_FAILURE() << "no text at " << at.x() << ", " << at.y();
    return {};
}

// The pages that something was drawn on.
inline int pagesDrawn(const common::canvas::RecordingCanvas& canvas) {
    int last = -1;
    for (const common::canvas::CanvasItem& i : canvas.items())
        if (i.kind != common::canvas::CanvasItem::Kind::NewPage)
            last = std::max(last, i.page);
    return last + 1;
}

// Every text, line and box inside an A4 page (210 x 297 mm) and every text inside the printable
// width; `what` names the first that is not.
inline ::testing::AssertionResult allOnThePage(const common::canvas::RecordingCanvas& canvas) {
    for (const common::canvas::CanvasItem& i : canvas.items()) {
        bool inside = true;
        switch (i.kind) {
        case common::canvas::CanvasItem::Kind::Text:
            inside = i.pos.x() >= 0 && i.pos.x() + i.width <= 205 && i.pos.y() >= 0 && i.pos.y() <= 285;
            break;
        case common::canvas::CanvasItem::Kind::Line:
            inside = i.at->x() >= 0 && i.to.x() <= 210 && i.at->y() >= 0 && i.to.y() <= 297;
            break;
        case common::canvas::CanvasItem::Kind::Box:
        case common::canvas::CanvasItem::Kind::Picture:
            inside =
                i.rect.left() >= 0 && i.rect.right() <= 210 && i.rect.top() >= 0 && i.rect.bottom() <= 297;
            break;
        case common::canvas::CanvasItem::Kind::NewPage:
            break;
        }
        if (!inside)
            return ::testing::AssertionFailure()
                   << "off the page on page " << i.page << ": \"" << i.text.toStdString() << "\" at "
                   << i.pos.x() << ", " << i.pos.y() << " width " << i.width;
    }
    return ::testing::AssertionSuccess();
}

} // namespace pagestest
