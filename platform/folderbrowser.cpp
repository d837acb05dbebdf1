/*
 * A folder picker built on a QFileSystemModel that lists folders only, seen through a proxy that
 * hides the siblings of a chosen root. On first show it selects the requested start folder.
 * Because the model reads folders in the background, it keeps expanding toward and reselecting
 * that folder as each parent loads or the layout changes, until the user clicks, types or scrolls.
 * Each change of the current folder runs the request's selection callback, and the status text and
 * OK state it leaves are applied. runFolderBrowser runs the dialog modally and returns the chosen
 * path and shown name.
 */
#include "platform/folderbrowser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

namespace kelvari {
namespace {

// On Windows both slashes count, so browseStartPath trims "C:\data\" and "C:/data/" alike.
bool isSeparator(QChar c) {
#ifdef Q_OS_WIN
    return c == u'\\' || c == u'/';
#else
    return c == u'/';
#endif
}

// Shows only the root folder at the top level, as the shell's browser does, so
// the root itself can be chosen while its siblings stay out of sight.
class RootFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setRoot(const QPersistentModelIndex &root) {
        m_root = root;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override {
        // Rows outside the root's own parent pass, and so does everything while no root is set.
        // Among the root's siblings only the root's row survives.
        if (!m_root.isValid() || parent != m_root.parent())
            return true;
        return row == m_root.row();
    }

private:
    QPersistentModelIndex m_root;
};

QString withSeparator(const QString &folder) {
    // Used to test for an ancestor: "/home" becomes "/home/", so "/homework/a" does not count as
    // beneath it, while "/" stays "/".
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

QString browseStartPath(const QString &directory) {
#ifdef Q_OS_WIN
    constexpr qsizetype rootLength = 3; // "C:\"
#else
    constexpr qsizetype rootLength = 1; // "/"
#endif
    // With Windows' root length of 3, "C:\" (size 3) is kept, while "C:\data\" (size 8) becomes
    // "C:\data". On Unix a lone "/" is kept.
    if (directory.size() > rootLength && isSeparator(directory.back()))
        return directory.chopped(1);
    return directory;
}

FolderBrowserDialog::FolderBrowserDialog(FolderBrowseRequest request, QWidget *parent)
    : QDialog(parent), m_request(std::move(request)) {
    setWindowTitle(QStringLiteral("フォルダの参照"));

    m_model = new QFileSystemModel(this);
    // NoDotAndDotDot keeps "." and ".." out of the tree. Drives lists the disk drives, which QDir
    // ignores on Unix.
    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_model->setReadOnly(true);
    m_model->setRootPath(QDir::rootPath());

    auto *filter = new RootFilter(this);
    filter->setSourceModel(m_model);
    m_proxy = filter;

    m_caption = new QLabel(m_request.caption, this);
    m_caption->setWordWrap(true);

    m_tree = new QTreeView(this);
    m_tree->setModel(m_proxy);
    m_tree->setHeaderHidden(true);
    // Only column 0, the name, stays visible.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);

    // A root that is not an existing folder leaves the whole file system in view.
    m_rootPath = QDir::rootPath();
    const QString root = m_request.root;
    if (!root.isEmpty() && QFileInfo(root).isDir()) {
        const QModelIndex rootIndex =
            m_model->index(QDir::cleanPath(QFileInfo(root).absoluteFilePath()));
        if (rootIndex.isValid()) {
            // The model's own spelling of the root is kept, and initialize selects it when the
            // start folder cannot be selected.
            m_rootPath = m_model->filePath(rootIndex);
            filter->setRoot(rootIndex);
            // The view starts at the root's parent, so the root itself is the one top-level item
            // the filter lets through, and it can be selected.
            m_tree->setRootIndex(m_proxy->mapFromSource(rootIndex.parent()));
        }
    }

    m_status = new QLabel(this);
    m_status->setVisible(m_request.showStatusText);

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(captionFor(MessageButton::Ok), QDialogButtonBox::AcceptRole);
    buttons->addButton(captionFor(MessageButton::Cancel), QDialogButtonBox::RejectRole);
    // OK stays off until a folder is current; selectionChanged turns it on.
    m_ok->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    resize(320, 380);

    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FolderBrowserDialog::selectionChanged);
    // The model reads folders in the background: the start folder's parents can
    // be opened, and its place in the sorted list known, only once they are read.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString &folder) {
        // A loaded folder that is the start folder or one of its ancestors may now let the next
        // level open, so the start folder is shown again.
        if (m_startFolder == folder || m_startFolder.startsWith(withSeparator(folder)))
            showStartFolder();
    });
    // A layout change follows re-sorting, after which the start folder's row may have moved.
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this,
            &FolderBrowserDialog::showStartFolder);
    // Mouse presses and wheel turns reach the viewport, while keys reach the tree itself, so both
    // are watched.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
}

bool FolderBrowserDialog::eventFilter(QObject *watched, QEvent *event) {
    // Once the user acts in the tree, the tree is theirs.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // Clearing the start folder makes showStartFolder do nothing, so later loads no longer
        // pull the selection back. The event itself still goes on to the tree.
        m_startFolder.clear();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FolderBrowserDialog::showStartFolder() {
    if (m_startFolder.isEmpty())
        return;
    // When the mapped index is invalid nothing happens yet; a later directoryLoaded or
    // layoutChanged tries again.
    const QModelIndex view = m_proxy->mapFromSource(m_model->index(m_startFolder));
    if (!view.isValid())
        return;
    for (QModelIndex parent = view.parent(); parent.isValid(); parent = parent.parent())
        m_tree->expand(parent);
    // Setting the current index only when it differs avoids a currentChanged signal, and so
    // another callback run, each time a folder is read.
    if (m_tree->currentIndex() != view)
        m_tree->setCurrentIndex(view);
    m_tree->scrollTo(view, QAbstractItemView::PositionAtCenter);
}

FolderBrowserDialog::~FolderBrowserDialog() = default;

void FolderBrowserDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Deferred to the first show, so the callback runs once, on a dialog that is already on
    // screen, even if the dialog is shown again.
    if (!m_initialized) {
        m_initialized = true;
        initialize();
    }
}

void FolderBrowserDialog::initialize() {
    // Like the shell's browser, start with the root selected when the folder to
    // show is not given or not there.
    QString path;
    if (!m_request.directory.isEmpty())
        path = browseStartPath(m_request.directory);
    // When the requested folder is empty, missing or outside the root, the root is selected
    // instead. The callback still receives the requested path, which may be empty.
    if (!selectFolder(path))
        selectFolder(m_rootPath);
    QString showText;
    // 0 leaves OK as the selection left it; apply reads 1 as on and 2 as off.
    int okButtonState = 0;
    if (m_request.onInitialized)
        m_request.onInitialized(path, showText, okButtonState);
    apply(showText, okButtonState);
}

bool FolderBrowserDialog::selectFolder(const QString &path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return false;
    const QString folder = QDir::cleanPath(info.absoluteFilePath());
    // A folder outside the root is hidden by the proxy, so its mapped index is invalid and it is
    // refused.
    if (!m_proxy->mapFromSource(m_model->index(folder)).isValid())
        return false;
    // Shown now as far as the folders are read, and again as each is read.
    m_startFolder = folder;
    showStartFolder();
    return true;
}

QModelIndex FolderBrowserDialog::sourceIndex(const QModelIndex &viewIndex) const {
    return m_proxy->mapToSource(viewIndex);
}

QString FolderBrowserDialog::selectedPath() const {
    const QModelIndex index = sourceIndex(m_tree->currentIndex());
    return index.isValid() ? QDir::toNativeSeparators(m_model->filePath(index)) : QString();
}

QString FolderBrowserDialog::selectedDisplayName() const {
    const QModelIndex index = sourceIndex(m_tree->currentIndex());
    return index.isValid() ? m_model->data(index, Qt::DisplayRole).toString() : QString();
}

void FolderBrowserDialog::selectionChanged() {
    // Another folder than the one to show: the user has moved on.
    if (m_tree->currentIndex() != m_proxy->mapFromSource(m_model->index(m_startFolder)))
        m_startFolder.clear();
    m_ok->setEnabled(m_tree->currentIndex().isValid());
    QString showText;
    int okButtonState = 0;
    if (m_request.onSelectionChanged)
        m_request.onSelectionChanged(selectedPath(), showText, okButtonState);
    apply(showText, okButtonState);
}

void FolderBrowserDialog::apply(const QString &showText, int okButtonState) {
    m_status->setText(showText);
    // Any value other than 1 or 2 leaves the OK button as it was.
    if (okButtonState == 1)
        m_ok->setEnabled(true);
    else if (okButtonState == 2)
        m_ok->setEnabled(false);
}

std::optional<FolderBrowseAnswer> runFolderBrowser(const FolderBrowseRequest &request) {
    FolderBrowserDialog dialog(request, request.owner);
    // An accepted dialog with nothing current counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || !dialog.treeView()->currentIndex().isValid())
        return std::nullopt;
    return FolderBrowseAnswer{dialog.selectedPath(), dialog.selectedDisplayName()};
}

} // namespace kelvari
