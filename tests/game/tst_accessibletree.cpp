/*
 * Brings one window or dialog of the game after another to the screen and checks that a screen
 * reader finds a name for its visible controls and that Tab reaches its focus stops. A scene name
 * from the data table goes to open(), which drives a fresh harness to that state and hands back
 * the window. The test then waits until that window is active, since focus and key presses depend
 * on it, reads the accessibility tree and walks the focus round. Store, harness and windows are
 * built before a scene and taken down after it in an order that keeps borrowed pointers valid.
 */
#include "GuestsFeature.h"
#include "HistoryFeature.h"
#include "HistoryStore.h"
#include "HistoryWindow.h"
#include "MainWindowHarness.h"
#include "PartyDialogs.h"
#include "PartyFeatures.h"
#include "PresentationFeature.h"
#include "PresentationView.h"
#include "SettingDialog.h"
#include "SharedValues.h"
#include "VersionBox.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;
using namespace porukano::test;

namespace {

// The roles a player reaches and works: each needs a name a screen reader
// can say.
bool isControl(QAccessible::Role role)
{
    // Graphic counts as well, so a picture without a name fails just as a button does.
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::Graphic:
        return true;
    default:
        return false;
    }
}

// Every visible control under the interface without a name, described by
// its role and object name.
void unnamedControls(QAccessibleInterface *node, QStringList &unnamed, int depth = 0)
{
    // The start node has depth 0, so nodes down to depth 40 are looked at; the bound ends the
    // descent should the tree loop.
    if (!node || !node->isValid() || depth > 40)
        return;
    // An invisible node ends its whole branch: its children are not looked at either.
    if (node->state().invisible)
        return;
    // A name made of blanks alone counts as missing.
    if (isControl(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
        const QObject *object = node->object();
        // The role is printed as its enum number. An interface need not have a QObject behind it;
        // such a node is listed with "?".
        unnamed << u"%1 %2"_s.arg(int(node->role())).arg(object ? object->objectName() : u"?"_s);
    }
    // A list's or a table's rows are named by their own text; their
    // container is what has to be named.
    if (node->role() == QAccessible::List || node->role() == QAccessible::Table || node->role() == QAccessible::Tree)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        unnamedControls(node->child(i), unnamed, depth + 1);
}

// The widgets Tab reaches from the window's focus, in order, until it comes
// round again (or a bound of presses).
QList<QWidget *> tabWalk(int presses)
{
    // The widget focused at the start goes in before the first key press, so it counts as reached.
    QList<QWidget *> seen;
    for (int i = 0; i < presses; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        if (!seen.isEmpty() && focus == seen.first())
            break;
        // A widget met again that is not the first one is not listed twice, but the walk goes on;
        // a loop among later widgets therefore ends through the bound on presses.
        if (!seen.contains(focus))
            seen << focus;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return seen;
}

// The visible, enabled widgets that Tab should reach. Of a group of
// radio buttons Tab reaches the chosen one, and the arrows the others.
QList<QWidget *> tabStops(QWidget &window)
{
    QList<QWidget *> stops;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // Widgets in a window of their own below this one are left out. So is a widget with a
        // focus proxy: the proxy gets the focus in its place, and the walk would not find it.
        if (!widget->isVisibleTo(&window) || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)
            || widget->window() != &window || widget->focusProxy())
            continue;
        auto *radio = qobject_cast<QRadioButton *>(widget);
        if (radio && radio->autoExclusive() && !radio->isChecked())
            continue;
        stops << widget;
    }
    return stops;
}

// The history window's questions, never asked here.
class NoDialogs final : public PartyDialogs
{
public:
    // Both answers are those of a cancelled dialog and come back at once, so no modal window can
    // hold up the run.
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    bool confirm(QWidget *, const QString &) override { return false; }
};

} // namespace

class tst_AccessibleTree : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyControlIsNamedAndReachedByTab_data();
    void everyControlIsNamedAndReachedByTab();
    void presentationStopsInRowOrder();

private:
    // Gives the window for a scene, or null if the scene is unknown or its window can't be had.
    // The caller must not delete it: it belongs to m_own or comes from the harness's main window.
    QWidget *open(const QString &scene);

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<HistoryStore> m_history;
    std::unique_ptr<Harness> m_harness;
    // Holds the settings dialog or the About box, which are built here without the main window.
    std::unique_ptr<QWidget> m_own;
    SharedValues m_values;
    NoDialogs m_dialogs;
};

void tst_AccessibleTree::init()
{
    // Runs before each data row, so a scene starts with an empty folder, store and main window of
    // its own.
    m_folder = std::make_unique<QTemporaryDir>();
    m_history = std::make_unique<HistoryStore>(m_folder->filePath(u"history.txt"_s));
    m_harness = std::make_unique<Harness>();
    // The harness borrows the store and the dialogs by plain pointer, so both have to outlive it.
    // They are set before open() creates the window.
    m_harness->party.history = m_history.get();
    m_harness->party.dialogs = &m_dialogs;
    m_harness->party.guestAddresses = [] { return QStringList{u"127.0.0.1"_s}; };
    m_harness->args = {m_harness->writeFile(u"four.dat"_s, fourSections())};
}

void tst_AccessibleTree::cleanup()
{
    // The dialog goes first, as it was given the harness's messages; then the harness, which
    // points to the history store; the folder with the history file goes last.
    m_own.reset();
    m_harness.reset();
    m_history.reset();
    m_folder.reset();
}

QWidget *tst_AccessibleTree::open(const QString &scene)
{
    // The history wants games: drawn at once, each start one.
    if (scene == u"history window"_s)
        m_harness->store.values.insert(u"StopMode"_s, u" 0"_s);
    // The stop mode has to be in the store by now, because opening the window reads the settings.
    MainWindow &w = m_harness->open();
    w.show();
    if (scene == u"main window"_s)
        return &w;
    // While the rows spin, their Stop buttons are the window's controls.
    if (scene == u"main window, spinning"_s) {
        // StopMode is not stored for this scene, so its default of 1 applies and the rows keep
        // spinning until they are stopped.
        w.Start();
        return &w;
    }
    if (scene.startsWith(u"presentation view"_s)) {
        if (scene.contains(u"invited"_s)) {
            if (!GuestsFeature::isAvailable())
                return nullptr;
            // The guests are invited before the presentation opens and the game starts, so the
            // view is examined with them already invited.
            w.findChild<QAction *>(u"Menu4_Invite"_s)->trigger();
        }
        w.party().presentation().setPresentation(true);
        w.Start();
        return w.party().presentation().view();
    }
    if (scene == u"history window"_s) {
        // Three instant games are over before the history window opens, so it has entries to show.
        for (int game = 0; game < 3; ++game)
            w.Start();
        w.findChild<QAction *>(u"Menu6_1"_s)->trigger();
        return w.party().history().window();
    }
    if (scene == u"invitation window"_s) {
        if (!GuestsFeature::isAvailable())
            return nullptr;
        w.findChild<QAction *>(u"Menu4_Invite"_s)->trigger();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == u"InvitationWindow"_s && top->isVisible())
                return top;
        }
        return nullptr;
    }
    if (scene == u"settings dialog"_s) {
        m_own = std::make_unique<SettingDialog>(m_values, m_harness->messages);
        m_own->show();
        return m_own.get();
    }
    if (scene == u"About box"_s) {
        m_own = std::make_unique<VersionBox>(u"1.03"_s);
        m_own->show();
        return m_own.get();
    }
    return nullptr;
}

void tst_AccessibleTree::everyControlIsNamedAndReachedByTab_data()
{
    QTest::addColumn<QString>("scene");
    // The row's name is also the scene passed to open(), so a failure names the window it happened
    // in.
    for (const char *scene : {"main window", "main window, spinning", "presentation view, spinning",
                              "presentation view, spinning, guests invited", "history window", "invitation window",
                              "settings dialog", "About box"})
        QTest::newRow(scene) << QString::fromLatin1(scene);
}

void tst_AccessibleTree::everyControlIsNamedAndReachedByTab()
{
    QFETCH(QString, scene);
    QWidget *window = open(scene);
    // "invit" matches both "guests invited" and "invitation window", the two scenes that need the
    // server. For the others null is a failure.
    if (!window && scene.contains(u"invit"_s))
        QSKIP("built without the guests' server");
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QApplication::setActiveWindow(window);
    QTRY_COMPARE(QApplication::activeWindow(), window);

    QStringList unnamed;
    unnamedControls(QAccessible::queryAccessibleInterface(window), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));

    // Tab goes round every control and traps in none. (At the start every
    // Stop button waits for a game: the main window has no control to
    // reach but its menus.)
    const QList<QWidget *> stops = tabStops(*window);
    if (scene == u"main window"_s) {
        QVERIFY(stops.isEmpty());
        return;
    }
    QVERIFY(!stops.isEmpty());
    if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != window)
        stops.first()->setFocus(Qt::TabFocusReason);
    // The bound leaves room for widgets outside the list of stops: four stops give 16 presses.
    const QList<QWidget *> walked = tabWalk(int(stops.size()) * 3 + 4);
    QStringList missed;
    for (QWidget *stop : stops) {
        if (!walked.contains(stop))
            missed << stop->objectName() + u'(' + QString::fromLatin1(stop->metaObject()->className()) + u')';
    }
    QVERIFY2(missed.isEmpty(), qPrintable(u"not reached by Tab: "_s + missed.join(u", "_s)));
}

void tst_AccessibleTree::presentationStopsInRowOrder()
{
    // open() has already called Start() for this scene, so the rows spin before F2 is pressed.
    QWidget *window = open(u"presentation view"_s);
    auto *view = qobject_cast<PresentationView *>(window);
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QApplication::setActiveWindow(view);
    QTRY_COMPARE(QApplication::activeWindow(), view);
    QTest::keyClick(view, Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget(), view->stopButton(0));
    // Each Tab starts from the button of row r - 1, so a single wrong step fails at the row where
    // it happens.
    for (int r = 1; r < PresentationView::RowCount; ++r) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view->stopButton(r));
        const QString name = QAccessible::queryAccessibleInterface(view->stopButton(r))->text(QAccessible::Name);
        QVERIFY2(name.contains(u"ｽﾄｯﾌﾟ"_s) || name.contains(u"止め"_s), qPrintable(name));
    }
}

QTEST_MAIN(tst_AccessibleTree)
#include "tst_accessibletree.moc"
