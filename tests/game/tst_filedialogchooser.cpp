#include "FileDialogChooser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace porukano;
using namespace Qt::Literals::StringLiterals;

class tst_FileDialogChooser : public QObject
{
    Q_OBJECT

private slots:
    void completionCloses_data();
    void completionCloses();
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
        // The folder's list is read in the background; completion needs it.
        QTest::qWait(300);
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

QTEST_MAIN(tst_FileDialogChooser)
#include "tst_filedialogchooser.moc"
