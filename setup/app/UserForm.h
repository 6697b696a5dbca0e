#pragma once
// "User Access Permissions": the administrator's list of users with their names, levels and
// passwords, over UserAdmin. Edits show in the list at once and are stored when another
// user is chosen, a user is added or deleted, and when the window closes; a store that
// would break a rule (no administrator, a name missing or repeated) is refused with a box
// and keeps the window open. It opens centred over the main window, its list as wide as a
// whole line.

#include "setup/app/SettingsWindows.h"
#include "setup/core/BramikContext.h"
#include "setup/core/UserAdmin.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace bramik {

class UserForm : public PlacedSettingsWindow {
    Q_OBJECT
public:
    explicit UserForm(BramikContext& context, QWidget* parent = nullptr);

    // The window's load: the users by ID, the first one shown.
    void Load();
    // Stores the edits; false (after the box) when a rule or the database refuses them.
    bool StoreEdits(bool showAdministratorRule);

    const UserAdmin& admin() const { return admin_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showUser(int row);
    void selectRow(int row);
    void rewriteLine();
    void setFieldsEnabled(bool enabled);
    void onAdd();
    void onDelete();
    void onExit();
    bool report(const UserAdmin::Outcome& outcome);
    int shownIndex() const;

    BramikContext& ctx_;
    UserAdmin admin_;
    bool ListLoading = false;
    bool closing_ = false;

    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* level_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* exit_ = nullptr;
};

} // namespace bramik
