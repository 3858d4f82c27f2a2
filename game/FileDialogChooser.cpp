#include "FileDialogChooser.h"

#include "DataFileFilters.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// The role under which the file dialog's sidebar keeps each place's address.
constexpr int kSidebarUrlRole = Qt::UserRole + 1;

// Draws the game's data folder in the sidebar under a name a player knows
// it by, where the folder's own name ("porukano", "bin") says nothing. The
// sidebar renames its places after the folders whenever they change on
// disk, so the name is drawn here rather than stored in its list.
class PlaceNameDelegate final : public QStyledItemDelegate
{
public:
    PlaceNameDelegate(QUrl place, QString name, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_place(std::move(place))
        , m_name(std::move(name))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(kSidebarUrlRole).toUrl() == m_place)
            option->text = m_name;
    }

private:
    QUrl m_place;
    QString m_name;
};

// Names, types and dates readable at once: each column as wide as what it
// shows, the name column taking what is left.
void sizeColumns(QTreeView *view)
{
    QHeaderView *header = view->header();
    for (int column = 1; column < header->count(); ++column)
        view->resizeColumnToContents(column);
    view->resizeColumnToContents(0);
    header->setStretchLastSection(false);
}

} // namespace

QString FileDialogChooser::gameDataPlaceName()
{
    return u"ポルカノのデータ"_s;
}

FileDialogChooser::~FileDialogChooser()
{
    // Without a parent the dialog is ours to delete; with one, the window
    // deletes it first and the guard is already null.
    if (m_dialog && !m_dialog->parent())
        delete m_dialog;
}

void FileDialogChooser::makeDialog()
{
    m_dialog = new QFileDialog(m_parent);
    // The patterns spell out both letter cases, which only clutters the
    // list; the descriptions already name the extension.
    m_dialog->setOption(QFileDialog::HideNameFilterDetails);
    m_dialog->setNameFilters(dataFileNameFilters());
    // The name box's completion list is a window of its own, and Enter on a
    // name typed in full closes the dialog but not the list, which then
    // holds the keyboard. It goes with the dialog, and the keyboard goes back
    // to the window.
    QObject::connect(m_dialog, &QDialog::finished, m_dialog, [dialog = m_dialog.data()] {
        for (QCompleter *completer : dialog->findChildren<QCompleter *>())
            completer->popup()->hide();
        if (QWidget *owner = dialog->parentWidget())
            owner->window()->activateWindow();
    });

    if (auto *tree = m_dialog->findChild<QTreeView *>(u"treeView"_s)) {
        if (auto *files = m_dialog->findChild<QFileSystemModel *>())
            QObject::connect(files, &QFileSystemModel::directoryLoaded, tree, [tree] { sizeColumns(tree); });
    }

    if (m_dataFolder.isEmpty())
        return;
    // The sample and the starter files one click away, whatever folder the
    // dialog opens in.
    const QUrl place = QUrl::fromLocalFile(m_dataFolder);
    QList<QUrl> places = m_dialog->sidebarUrls();
    places.removeAll(place);
    places.prepend(place);
    m_dialog->setSidebarUrls(places);
    if (auto *sidebar = m_dialog->findChild<QListView *>(u"sidebar"_s)) {
        sidebar->setItemDelegate(new PlaceNameDelegate(place, gameDataPlaceName(), sidebar));
        QAbstractItemModel *model = sidebar->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data(kSidebarUrlRole).toUrl() == place)
                model->setData(index, gameDataPlaceName(), Qt::AccessibleTextRole);
        }
    }
}

void FileDialogChooser::placeOverParent()
{
    QWidget *owner = m_parent ? m_parent->window() : nullptr;
    if (!owner)
        return;
    QScreen *screen = owner->screen();
    const QRect available = screen->availableGeometry();
    // Wide enough for a name, its type and its date side by side.
    QSize size = m_dialog->sizeHint().expandedTo(QSize(760, 460));
    size = size.boundedTo(available.size() * 9 / 10);
    QRect placed(QPoint(), size);
    placed.moveCenter(owner->frameGeometry().center());
    // Over the game, yet whole on its screen.
    placed.moveLeft(std::clamp(placed.left(), available.left(), available.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), available.top(), available.bottom() - placed.height() + 1));
    m_dialog->resize(size);
    m_dialog->move(placed.topLeft());
}

QString FileDialogChooser::choose(const QString &title, bool save)
{
    if (!m_dialog)
        makeDialog();
    m_dialog->setWindowTitle(title);
    m_dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    m_dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    m_dialog->setWindowModality(Qt::WindowModal);
    placeOverParent();
    if (m_dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = m_dialog->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}

} // namespace porukano
