#include "procedure-editor/library/forms/LSFORM.h"

#include "common/files/FileLayer.h"
#include "common/gui/Background.h"
#include "common/gui/Twips.h"
#include "common/lang/LanguageTable.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/NumberReading.h"
#include "procedure-editor/library/core/Packages.h"
#include "procedure-editor/library/core/ScreenLanguage.h"

#include <algorithm>
#include <optional>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace stenrow {

namespace {

using common::kTwipsPerPixel;

constexpr int kWidth = 7965 / kTwipsPerPixel;
constexpr int kHeight = 4000 / kTwipsPerPixel;
constexpr int kListWidth = 4515 / kTwipsPerPixel;
constexpr int kDiskCounts = 10;

} // namespace

// The folder list. Once it holds its lines (see LSFORM::showTree) or the user has acted in it (a
// click, the wheel, a key, its scroll bars) it never moves by itself: folders that go on loading
// in the background, or are made or removed while the dialog is up, take their places in the
// list, and each time the list lays its lines out again the line the user is at is put back
// where the user last saw it, across as well: the line under the pointer while the pointer is
// over the list, else the current line when it is in view, else the top line. A click lands on
// the folder the user saw there.
class FolderTree : public QTreeView {
public:
    explicit FolderTree(QWidget* parent) : QTreeView(parent) {
        // A scroll bar moved by the user: the line is taken again where it is drawn next.
        for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
            connect(bar, &QAbstractSlider::actionTriggered, this, [this] {
                held_ = true;
                line_ = QPersistentModelIndex();
            });
        // The pointer is followed over the list, its buttons up or down.
        viewport()->setMouseTracking(true);
    }

    // The lines laid out now, the column as wide as the names in view and the scroll bars'
    // ranges set by it (the list does all this later by itself, after it has been drawn).
    void settle() {
        executeDelayedItemsLayout();
        header()->resizeSections(QHeaderView::ResizeToContents);
        updateGeometries();
    }
    // From here on the list stays as it is drawn now, as after an act of the user.
    void hold() {
        held_ = true;
        keepLine();
    }
    // A line chosen with the pointer was in view where the user clicked it: the list brings it
    // into view (some time after the click, once it is not a double click) without scrolling
    // across, so the names stay where the user saw them. A line reached by a key is brought
    // into view across as well.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
        const int across = horizontalScrollBar()->value();
        QTreeView::scrollTo(index, hint);
        if (byPointer_)
            horizontalScrollBar()->setValue(across);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        pointedAt(event);
        byPointer_ = true;
        acted([&] { QTreeView::mousePressEvent(event); });
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        pointedAt(event);
        byPointer_ = true;
        acted([&] { QTreeView::mouseReleaseEvent(event); });
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        pointedAt(event);
        byPointer_ = true;
        acted([&] { QTreeView::mouseDoubleClickEvent(event); });
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        QTreeView::mouseMoveEvent(event);
        pointedAt(event);
        if (held_)
            keepLine();
    }
    bool viewportEvent(QEvent* event) override {
        if (event->type() == QEvent::Leave) {
            pointer_.reset();
            if (held_)
                keepLine();
        }
        return QTreeView::viewportEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        byPointer_ = false;
        acted([&] { QTreeView::keyPressEvent(event); });
    }
    void wheelEvent(QWheelEvent* event) override {
        acted([&] { QTreeView::wheelEvent(event); });
    }
    void paintEvent(QPaintEvent* event) override {
        QTreeView::paintEvent(event);
        if (held_)
            keepLine();
    }
    void updateGeometries() override {
        QTreeView::updateGeometries();
        if (held_ && line_.isValid() && !puttingBack_) {
            puttingBack_ = true;
            const int moved = visualRect(line_).top() - top_;
            if (moved != 0)
                verticalScrollBar()->setValue(verticalScrollBar()->value() + moved);
            horizontalScrollBar()->setValue(across_);
            puttingBack_ = false;
        }
    }

private:
    template <class F> void acted(F&& handle) {
        held_ = true;
        handle();
        keepLine();
    }
    void pointedAt(const QMouseEvent* event) { pointer_ = event->position().toPoint(); }
    void keepLine() {
        const QRect area = viewport()->rect();
        QModelIndex line;
        if (pointer_ && area.contains(*pointer_))
            line = indexAt(*pointer_);
        if (!line.isValid())
            line = currentIndex();
        if (!line.isValid() || !visualRect(line).intersects(area))
            line = indexAt(area.topLeft());
        line_ = line;
        top_ = visualRect(line).top();
        across_ = horizontalScrollBar()->value();
    }

    bool held_ = false;
    bool puttingBack_ = false;
    bool byPointer_ = false;        // the user's last act in the list was with the pointer
    std::optional<QPoint> pointer_; // where the pointer is over the list; none once it has left
    QPersistentModelIndex line_;
    int top_ = 0;
    int across_ = 0;
};

LSFORM::LSFORM(StenrowContext& context, CreateView& view, Mode mode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(context), view_(view),
      mode_(mode) {
    setObjectName(QStringLiteral("LSFORM"));
    setModal(true);

    headLab_ = new QLabel(QStringLiteral("Select Drive & Folder :"), this);
    headLab_->setObjectName(QStringLiteral("HeadLab"));
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // Every folder the model has listed, as it names them.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
        listed_.insert(folder);
        showTree();
    });
    folders_->setRootPath(QStringLiteral("/"));
    dir1_ = new FolderTree(this);
    dir1_->setObjectName(QStringLiteral("Dir1"));
    // The list gets its folders in showTree; until then it is empty, under a busy pointer.
    dir1_->viewport()->setCursor(Qt::BusyCursor);
    dir1_->header()->hide();
    dir1_->setTextElideMode(Qt::ElideNone);
    dir1_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    dir1_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every line as high as the first: a folder's picture coming in late changes no line's place.
    dir1_->setUniformRowHeights(true);
    dir1_->setMinimumWidth(kListWidth * 2 / 3);
    dirDispLab_ = new QLabel(this);
    dirDispLab_->setObjectName(QStringLiteral("DIRDISPLAB"));
    dirDispLab_->setWordWrap(true);

    fileLab1_ = new QLabel(QStringLiteral("Select File(s)"), this);
    fileLab1_->setObjectName(QStringLiteral("FileLab1"));
    fileLab2_ = new QLabel(QStringLiteral("To load all files, leave selection blank"), this);
    fileLab2_->setObjectName(QStringLiteral("FileLab2"));
    fileLab2_->setWordWrap(true);
    file1_ = new QListWidget(this);
    file1_->setObjectName(QStringLiteral("File1"));
    file1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    diskLab_ = new QLabel(QStringLiteral("Number of Disks :"), this);
    diskLab_->setObjectName(QStringLiteral("DISKLAB"));
    diskList_ = new QComboBox(this);
    diskList_->setObjectName(QStringLiteral("DISKLIST"));
    okBut_ = new QPushButton(QStringLiteral("&O.K."), this);
    okBut_->setObjectName(QStringLiteral("OKBUT"));
    okBut_->setDefault(true);
    cancelBut_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelBut_->setObjectName(QStringLiteral("LOADCANBUT"));

    auto* left = new QVBoxLayout;
    left->addWidget(headLab_);
    left->addWidget(dir1_, 1);
    left->addWidget(dirDispLab_);
    auto* right = new QVBoxLayout;
    right->addWidget(fileLab1_);
    right->addWidget(file1_, 1);
    right->addWidget(fileLab2_);
    auto* disks = new QHBoxLayout;
    disks->addWidget(diskLab_);
    disks->addWidget(diskList_);
    disks->addStretch(1);
    right->addLayout(disks);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okBut_);
    buttons->addWidget(cancelBut_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(lists, 1);
    all->addLayout(buttons);

    // Load.
    view_.DisableMainMenu();
    common::gui::ApplyBackgroundPicture(this, ctx_.CurrentFolder());
    if (importMode()) {
        for (int i = 1; i <= kDiskCounts; ++i)
            diskList_->addItem(QString::number(i));
        setWindowTitle(mode_ == Mode::WebLoad ? QStringLiteral("Import WEB Procedure(s)")
                                              : QStringLiteral("Import Procedure(s)"));
    } else {
        fileLab1_->hide();
        fileLab2_->hide();
        file1_->hide();
        // The folder list alone: it takes the dialog's width.
        lists->setStretchFactor(right, 0);
        setWindowTitle(mode_ == Mode::GenWeb
                           ? QStringLiteral("Export WEB Procedure(s) [%1 Use Only]").arg(ctx_.DistributorName)
                           : QStringLiteral("Export Procedure(s)"));
    }
    // No removable drives here: one disk, and the disk controls stay hidden.
    diskList_->setCurrentIndex(0);
    diskLab_->hide();
    diskList_->hide();
    InitLang();
    // Both modes as wide as the dialog is drawn: the export's folder list alone takes it.
    resize(std::max(kWidth, sizeHint().width()), kHeight);

    connect(okBut_, &QPushButton::clicked, this, [this] { common::guard(u"LSFORM OKBUT", [&] { Ok(); }); });
    connect(cancelBut_, &QPushButton::clicked, this,
            [this] { common::guard(u"LSFORM LOADCANBUT", [&] { Cancel(); }); });

    ShowFolder(common::files::resolvePath(ctx_.ProcPath()).value_or(QDir::rootPath()));
}

LSFORM::~LSFORM() = default;

void LSFORM::InitLang() {
    const auto table = screenLanguage(ctx_, QStringLiteral("SRScreen 8"));
    if (!table.loaded())
        return;
    cancelBut_->setText(table.text(QStringLiteral("Cancel"), cancelBut_->text()));
    okBut_->setText(table.text(QStringLiteral("OK"), okBut_->text()));
    fileLab1_->setText(table.text(QStringLiteral("Select Files"), fileLab1_->text()));
    fileLab2_->setText(table.text(QStringLiteral("To Load All"), fileLab2_->text()));
    diskLab_->setText(table.text(QStringLiteral("NUMBER"), diskLab_->text()));
}

void LSFORM::ShowFolder(const QString& folder) {
    folder_ = common::files::withoutTrailingSeparator(folder);
    dirDispLab_->setText(folder_);
    if (treeShown_) {
        const QModelIndex index = folders_->index(folder_);
        if (index.isValid() && dir1_->currentIndex() != index) {
            dir1_->setCurrentIndex(index);
            bringIntoView(index);
            dir1_->hold();
        }
    } else {
        // The folders on the way are listed before the list shows any of them.
        for (const QModelIndex& folderOnTheWay : wayTo(folder_))
            if (folders_->canFetchMore(folderOnTheWay))
                folders_->fetchMore(folderOnTheWay);
        showTree();
    }
    refreshFiles();
}

std::vector<QModelIndex> LSFORM::wayTo(const QString& folder) const {
    // A folder that is not there: the way to the nearest one above it that is.
    QString shown = folder;
    QModelIndex index = folders_->index(shown);
    while (!index.isValid() && QFileInfo(shown).path() != shown) {
        shown = QFileInfo(shown).path();
        index = folders_->index(shown);
    }
    std::vector<QModelIndex> way;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        way.push_back(above);
    return way;
}

void LSFORM::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    showTree();
}

void LSFORM::showTree() {
    if (treeShown_ || !isVisible())
        return;
    const std::vector<QModelIndex> way = wayTo(folder_);
    if (!std::all_of(way.begin(), way.end(), [this](const QModelIndex& index) {
            return listed_.contains(folders_->filePath(index));
        }))
        return;
    treeShown_ = true;
    // Every folder on the way in its place before the list draws any: a sort still to come
    // would move the lines under the pointer.
    folders_->sort(0, Qt::AscendingOrder);
    dir1_->setModel(folders_);
    for (int column = 1; column < folders_->columnCount(); ++column)
        dir1_->hideColumn(column);
    // The names whole, however deep the folder: the column as wide as its widest name, and a
    // scroll bar across when that is wider than the list (a narrower column would cut the
    // names, and hide a deep folder's name behind its indentation).
    dir1_->header()->setStretchLastSection(false);
    dir1_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(dir1_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                common::guard(u"LSFORM Dir1", [&] { ShowFolder(folders_->filePath(index)); });
            });
    // The current folder comes into view once, as the list gets its lines; from then on the
    // list moves only as the user moves it.
    if (const QModelIndex index = folders_->index(folder_); index.isValid()) {
        dir1_->setCurrentIndex(index);
        bringIntoView(index);
    }
    dir1_->hold();
    dir1_->viewport()->unsetCursor();
}

void LSFORM::bringIntoView(const QModelIndex& index) {
    dir1_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    dir1_->settle();
    // The list scrolls by pixels and its centre seldom falls on a line's edge: it is scrolled
    // back to the start of its top line, which is then drawn whole (every line is as high).
    if (const int line = dir1_->visualRect(index).height(); line > 0) {
        QScrollBar* down = dir1_->verticalScrollBar();
        down->setValue(down->value() - down->value() % line);
    }
    // Across as well: the folder's name wholly in view, its start when it is the longer.
    const QRect item = dir1_->visualRect(index);
    if (!item.isValid())
        return;
    const int nameRight = item.left() + std::min(item.width(), dir1_->sizeHintForIndex(index).width());
    int shift = std::max(0, nameRight - dir1_->viewport()->width());
    if (item.left() - shift < 0)
        shift = item.left();
    if (shift != 0)
        dir1_->horizontalScrollBar()->setValue(dir1_->horizontalScrollBar()->value() + shift);
}

void LSFORM::refreshFiles() {
    if (!importMode())
        return;
    file1_->clear();
    file1_->addItems(ListedPackages());
}

QStringList LSFORM::ListedPackages() const {
    if (folder_.isEmpty())
        return {};
    QDir dir(folder_);
    dir.setNameFilters({QLatin1Char('*') + packageExtension(mode_)});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}

void LSFORM::Ok() {
    if (!importMode()) {
        const QString folder = folder_;
        finish(true);
        if (exportFolderChosen)
            exportFolderChosen(folder);
        return;
    }
    const QStringList listed = ListedPackages();
    if (listed.isEmpty()) {
        ctx_.dialogs->show(
            QStringLiteral("No Procedures Found"),
            QStringLiteral("No procedures found - please select a different folder or click Cancel "
                           "to abort."),
            common::MsgIcon::Information);
        return;
    }
    QStringList chosen;
    for (const QListWidgetItem* item : file1_->selectedItems())
        chosen << item->text();
    if (chosen.isEmpty()) {
        if (!ctx_.dialogs->askYesNo(
                QStringLiteral("No Files Selected"),
                QStringLiteral("No files are selected - do you want to select all files?")))
            return;
        chosen = listed;
    }
    hide();
    const QString folder = folder_;
    // The dialog closes whatever the import does; its outcome has been shown by then.
    const auto close = qScopeGuard([&] { finish(true); });
    LoadProcedures(ctx_, view_, folder, chosen,
                   common::text::StoredWholeNumber<int>(diskList_->currentText()).value_or(0),
                   mode_ == Mode::WebLoad);
}

void LSFORM::Cancel() {
    finish(false);
    if (!importMode() && exportCancelled)
        exportCancelled();
}

void LSFORM::finish(bool accepted) {
    if (finished_)
        return;
    finished_ = true;
    if (importMode())
        view_.EnableMainMenu();
    accepted ? accept() : reject();
}

void LSFORM::closeEvent(QCloseEvent* event) {
    // The dialog has no close box; a close from elsewhere counts as Cancel.
    if (!finished_)
        common::guard(u"LSFORM close", [&] { Cancel(); });
    event->accept();
}

void ShowPackageDialog(StenrowContext& context, CreateView& view, Mode mode, QWidget* parent) {
    LSFORM form(context, view, mode, parent);
    form.exec();
}

} // namespace stenrow
