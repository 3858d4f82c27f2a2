#include "FileDialogChooser.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace porukano;
using namespace Qt::Literals::StringLiterals;

class tst_FileDialogChooser : public QObject
{
    Q_OBJECT

private slots:
    void completionCloses_data();
    void completionCloses();
    void opensOverTheGameWithTheDataFolder();
};

namespace {

QWidget *visiblePopup()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() == Qt::Popup)
            return widget;
    return nullptr;
}

} // namespace

void tst_FileDialogChooser::completionCloses_data()
{
    QTest::addColumn<bool>("enterOnPopup");
    QTest::newRow("Enter in the name box") << false;
    QTest::newRow("Enter in the completion list") << true;
}

void tst_FileDialogChooser::completionCloses()
{
    // A name typed in full and Enter: the dialog closes, and so does its
    // completion list, so that the main window has the keyboard at once.
    QFETCH(bool, enterOnPopup);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &name : {u"sample.DAT"_s, u"sample2.DAT"_s, u"salad.DAT"_s}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QWidget window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    FileDialogChooser chooser;
    chooser.setParentWindow(&window);
    bool popupSeen = false;
    QTimer::singleShot(0, &window, [&] {
        auto *dialog = window.findChild<QFileDialog *>();
        QVERIFY(dialog);
        dialog->setDirectory(dir.path());
        auto *edit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        QVERIFY(edit);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        edit->setFocus();
        // The folder's list is read in the background and completion needs
        // it: typed before it is there, the name would find nothing to
        // complete, and nothing typed later would open the list.
        auto *files = dialog->findChild<QFileSystemModel *>();
        QVERIFY(files);
        QVERIFY(QTest::qWaitFor([&] { return files->rowCount(files->index(dir.path())) == 3; }, 10'000));
        QTest::keyClicks(edit, u"sample"_s);
        popupSeen = QTest::qWaitFor([] { return visiblePopup() != nullptr; }, 5000);
        QTest::keyClicks(edit, u".DAT"_s);
        QTest::qWait(50);
        QWidget *target = enterOnPopup && visiblePopup() ? visiblePopup() : edit;
        QTest::keyClick(target, Qt::Key_Return);
    });
    const QString chosen = chooser.choose(u"データを開く"_s, false);
    QVERIFY(popupSeen);
    QCOMPARE(chosen, dir.filePath(u"sample.DAT"_s));
    QApplication::processEvents();
    QCOMPARE(visiblePopup(), nullptr);
    QTRY_COMPARE(QApplication::activeWindow(), &window);
}

void tst_FileDialogChooser::opensOverTheGameWithTheDataFolder()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    // A name long enough to be cut off in a column of the default width.
    const QString longName = u"とても長い名前のデータファイル・パーティー用・冬の夜.DAT"_s;
    for (const QString &name : {u"sample.DAT"_s, longName}) {
        QFile file(data.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QWidget window;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window.setGeometry(QRect(screen.center() - QPoint(200, 80), QSize(400, 160)));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    FileDialogChooser chooser;
    chooser.setParentWindow(&window);
    chooser.setGameDataFolder(data.path());
    QPoint centre;
    bool placedByGame = false;
    QString placeName;
    QUrl firstPlace;
    int nameWidth = 0;
    int nameNeeds = 0;
    QTimer::singleShot(0, &window, [&] {
        auto *dialog = window.findChild<QFileDialog *>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        centre = dialog->frameGeometry().center();
        // Placed by the game, not left to the window manager, which may put
        // it in a corner of the screen.
        placedByGame = dialog->testAttribute(Qt::WA_Moved);
        // The sidebar lists the game's data folder first, under the name a
        // screen reader reads.
        auto *sidebar = dialog->findChild<QListView *>(u"sidebar"_s);
        QVERIFY(sidebar);
        firstPlace = sidebar->model()->index(0, 0).data(Qt::UserRole + 1).toUrl();
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(sidebar);
        QVERIFY(list && list->childCount() > 0);
        placeName = list->child(0)->text(QAccessible::Name);
        // Going there shows the files with their names whole.
        dialog->setDirectory(data.path());
        auto *tree = dialog->findChild<QTreeView *>(u"treeView"_s);
        QVERIFY(tree);
        dialog->setViewMode(QFileDialog::Detail);
        QTRY_VERIFY(tree->model()->rowCount(tree->rootIndex()) == 2);
        QTest::qWait(50);
        nameWidth = tree->columnWidth(0);
        nameNeeds = tree->fontMetrics().horizontalAdvance(longName);
        dialog->reject();
    });
    QCOMPARE(chooser.choose(u"データを開く"_s, false), QString());
    // Within the frame's few pixels, which the window system adds.
    QVERIFY2((centre - window.frameGeometry().center()).manhattanLength() <= 8,
             qPrintable(u"dialog centre %1,%2"_s.arg(centre.x()).arg(centre.y())));
    QVERIFY(placedByGame);
    QCOMPARE(firstPlace, QUrl::fromLocalFile(data.path()));
    QCOMPARE(placeName, FileDialogChooser::gameDataPlaceName());
    QVERIFY2(nameWidth >= nameNeeds, qPrintable(u"%1 < %2"_s.arg(nameWidth).arg(nameNeeds)));
}

QTEST_MAIN(tst_FileDialogChooser)
#include "tst_filedialogchooser.moc"
