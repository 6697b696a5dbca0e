/*
 * Builds the question put to a user level that may not run the program, and turns a settings
 * window into its view-only form. Both work from the context: the language settings choose the
 * texts, and the session's level decides, through OpensViewOnly, whether a window is changed.
 */
#include "setup/app/UserRights.h"

#include "common/gui/LoginFormLogic.h"
#include "common/lang/LanguageTable.h"
#include "setup/app/Infoform.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QWidget>

namespace bramik {

RefusalQuestion RefusalQuestionFor(const BramikContext& context) {
    common::lang::LanguageTable table;
    if (!common::lang::isEnglish(context.LanguageName))
        table = common::lang::LanguageTable::load(context.LanguageDatabasePath, context.LanguageName,
                                                  QStringLiteral("Login"));
    const common::gui::LoginTexts texts = common::gui::LoginTexts::fromLanguage(table);
    RefusalQuestion q;
    q.title = texts.UserLevelLabel;
    // In English the table is not loaded, so the built-in text below is used; a loaded language
    // whose AdminOnly text is empty falls back to it too.
    if (table.loaded() && !texts.AdminOnlyText.isEmpty()) {
        q.text = texts.AdminOnlyText;
    } else {
        q.text = QStringLiteral("Bramik is available to ADMINISTRATORS / ENGINEER user levels only.\n"
                                "Do you want to change user login and try again?\n\n"
                                "Note : Clicking NO will end the program.");
    }
    return q;
}

bool ApplyViewOnlyRule(QWidget& window, BramikContext& context) {
    if (!OpensViewOnly(context))
        return false;
    // findChildren searches the whole widget tree, so frames nested in other frames are disabled
    // as well.
    for (QGroupBox* frame : window.findChildren<QGroupBox*>())
        frame->setEnabled(false);
    auto* ok = window.findChild<QAbstractButton*>(QStringLiteral("OKBut"));
    auto* cancel = window.findChild<QAbstractButton*>(QStringLiteral("CanBut"));
    if (ok) {
        if (cancel)
            cancel->setGeometry(ok->geometry());
        ok->setVisible(false);
    }
    if (cancel)
        cancel->setText(QStringLiteral("&Close"));
    // Call this once per window load: a second call would add the suffix again.
    window.setWindowTitle(window.windowTitle() + QStringLiteral(" [VIEW ONLY]"));
    if (context.clock)
        FlashViewOnly(*context.clock, window.window());
    return true;
}

} // namespace bramik
