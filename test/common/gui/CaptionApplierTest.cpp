/*
 * Checks that captions read from a database table reach the right widgets, and that labels treat
 * ampersands properly. The first test writes a one-row language table to a temporary database,
 * builds a small window whose controls carry object names, and applies the same bindings twice,
 * first for a language with no row and then for French. The second test passes strings straight to
 * labelText, then uses setCaption on labels with and without a buddy.
 */
#include "common/gui/CaptionApplier.h"
#include "common/db/Database.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

using namespace common;
using namespace common::gui;

TEST(CaptionApplier, PutsEachKeysTextOnItsControlAndLeavesTheRestEnglish) {
    testsupport::TempDir temp;
    const QString path = temp.file(QStringLiteral("French.mdb"));
    {
        // The inner block destroys this Database before LanguageTable::load is given the same
        // path.
        db::Database db = db::Database::create(path);
        db::TableDef t;
        t.name = QStringLiteral("RVScreen 10");
        // The first column holds the row's language; each later column is named by a key, and its
        // cell holds that key's caption.
        for (const char* f :
             {"Language Type", "file", "Exit", "Close", "Initialising", "Frame", "Col", "Gone"})
            t.fields.push_back(db::FieldDef{QString::fromUtf8(f), db::FieldType::Text, 100});
        db.createTable(t);
        // The INSERT names no columns, so :a to :h must stay in the order of the field list above.
        // A field added there needs a value here too.
        db.query(QStringLiteral("INSERT INTO \"RVScreen 10\" VALUES (:a, :b, :c, :d, :e, :f, :g, :h)"))
            .bind(QStringLiteral("a"), QStringLiteral("French"))
            .bind(QStringLiteral("b"), QStringLiteral("&Fichier"))
            .bind(QStringLiteral("c"), QStringLiteral("Quitter"))
            .bind(QStringLiteral("d"), QStringLiteral("Fermer"))
            .bind(QStringLiteral("e"), QVariant())
            .bind(QStringLiteral("f"), QStringLiteral("Cadre"))
            .bind(QStringLiteral("g"), QStringLiteral("Modèle"))
            .bind(QStringLiteral("h"), QStringLiteral("x"))
            .exec();
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Runval"));
    QMenu* fileMenu = window.menuBar()->addMenu(QStringLiteral("&File"));
    // Bindings refer to controls by object name, so these names must match the ones in the list
    // below exactly.
    fileMenu->setObjectName(QStringLiteral("FileMenu"));
    QAction* exit = fileMenu->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("FileExitMenu"));
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* close = new QPushButton(QStringLiteral("Close"), central);
    close->setObjectName(QStringLiteral("CloseBut"));
    auto* init = new QLabel(QStringLiteral("Initialising"), central);
    init->setObjectName(QStringLiteral("InitLab"));
    auto* frame = new QGroupBox(QStringLiteral("Frame"), central);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* list = new QTreeWidget(central);
    list->setObjectName(QStringLiteral("TestList"));
    list->setHeaderLabels({QStringLiteral("No"), QStringLiteral("Model")});

    // Each entry pairs a key with an object name. The third value, where given, is the header
    // column to change, and an empty object name means the window itself.
    const std::vector<CaptionBinding> bindings = {
        {QStringLiteral("file"), QStringLiteral("FileMenu")},
        {QStringLiteral("Exit"), QStringLiteral("FileExitMenu")},
        {QStringLiteral("Close"), QStringLiteral("CloseBut")},
        {QStringLiteral("Initialising"), QStringLiteral("InitLab")}, // Null: stays English
        {QStringLiteral("Frame"), QStringLiteral("Frame1")},
        {QStringLiteral("Col"), QStringLiteral("TestList"), 1},
        {QStringLiteral("Gone"), QStringLiteral("NoSuchControl")},
        {QStringLiteral("NoSuchKey"), QString()}, // window caption: no text, stays
    };

    // English (or no row) changes nothing.
    EXPECT_EQ(applyCaptions(
                  &window,
                  lang::LanguageTable::load(path, QStringLiteral("English"), QStringLiteral("RVScreen 10")),
                  bindings)
                  .applied,
              0);
    EXPECT_EQ(fileMenu->title(), QStringLiteral("&File"));

    // The table name is in brackets this time, and must still find the table created without them.
    const CaptionResult r = applyCaptions(
        &window, lang::LanguageTable::load(path, QStringLiteral("French"), QStringLiteral("[RVScreen 10]")),
        bindings);
    // Of eight bindings, Initialising is Null, Gone has no control and NoSuchKey has no column,
    // which leaves five.
    EXPECT_EQ(r.applied, 5);
    // Gone is reported because it has a text, "x", but no control to put it on; keys without text
    // are not listed.
    EXPECT_EQ(r.missingControls, QStringList{QStringLiteral("NoSuchControl")});
    EXPECT_EQ(fileMenu->title(), QStringLiteral("&Fichier"));
    EXPECT_EQ(exit->text(), QStringLiteral("Quitter"));
    EXPECT_EQ(close->text(), QStringLiteral("Fermer"));
    EXPECT_EQ(init->text(), QStringLiteral("Initialising"));
    EXPECT_EQ(frame->title(), QStringLiteral("Cadre"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Modèle"));
    // Column 0 has no binding, so changing column 1 must leave it alone.
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("No"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Runval"));
}

// A label shows a caption written with access-key ampersands as the operator reads it; a
// label with a buddy keeps them, as the buddy's key.
TEST(CaptionApplier, ALabelShowsAnAccessKeyCaptionWithoutItsAmpersand) {
    // A pair of ampersands gives one, and a single one is dropped, reading from the left: in
    // "&&&Print" the first two give "&" and the third goes.
    struct Case {
        const char* caption;
        const char* shown;
    } cases[] = {
        {"click '&Finish' to save", "click 'Finish' to save"},
        {"Save && Exit", "Save & Exit"},
        {"&&&Print", "&Print"},
        {"trailing &", "trailing "},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(labelText(QString::fromUtf8(c.caption)), QString::fromUtf8(c.shown));
    }

    QWidget window;
    auto* hint = new QLabel(&window);
    ASSERT_TRUE(setCaption(hint, QStringLiteral("Use the '&Print Test Label' button")));
    EXPECT_EQ(hint->text(), QStringLiteral("Use the 'Print Test Label' button"));
    auto* buddied = new QLabel(&window);
    // The buddy is set before the caption, since setCaption's result depends on it.
    buddied->setBuddy(new QPushButton(&window));
    ASSERT_TRUE(setCaption(buddied, QStringLiteral("&Name")));
    EXPECT_EQ(buddied->text(), QStringLiteral("&Name"));
}
