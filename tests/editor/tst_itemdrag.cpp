#include "DataEditorWindow.h"
#include "EditNotice.h"
#include "EditorFileChooser.h"
#include "ItemDrag.h"
#include "ItemsPanel.h"
#include "NoEditorFiles.h"
#include "RecordingPresenter.h"

#include <QDrag>
#include <QDropEvent>
#include <QFontMetrics>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <QUndoStack>

using namespace Qt::Literals::StringLiterals;

namespace porukano::test {

namespace {

const QByteArray kFile =
    "=いつ\n朝\n昼\n夜\nｱｻ\n*****\n=どこで\n@で\n駅\n学校\n*****\n=だれが\n先生\n*****\n=何をした\n寝た\n*****\n"_ba;

QStringList itemsOf(DataEditorWindow &window, int s)
{
    return window.session().content().sections[s].items();
}

enum class Where { Onto, Above, BelowAll };

// Drops data on view as a drag's end would: onto the row, into the gap
// above it, or below every row.
bool drop(QListView *view, QMimeData *data, int row, Where where)
{
    QPoint at;
    if (where == Where::BelowAll) {
        const QRect last = view->visualRect(view->model()->index(view->model()->rowCount() - 1, 0));
        at = QPoint(last.center().x(), last.bottom() + 20);
    } else {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        at = where == Where::Onto ? rect.center() : QPoint(rect.center().x(), rect.top() + 1);
    }
    // As a drag goes: it enters the list, moves to the place and is let go;
    // a list that does not take it on entering gets no drop.
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    move.ignore();
    QCoreApplication::sendEvent(view->viewport(), &move);
    QDropEvent event(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    event.ignore();
    QCoreApplication::sendEvent(view->viewport(), &event);
    delete data;
    return move.isAccepted() && event.isAccepted();
}

} // namespace

// Dragging the chosen items: onto a section of the section list to move them
// there, or between two items to reorder them; each drop one step of undo.
class TestItemDrag : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void ontoASection_data();
    void ontoASection();
    void withinTheList_data();
    void withinTheList();
    void strangeDropsAreRefused_data();
    void strangeDropsAreRefused();
    void captionIsPlainAndBounded_data();
    void captionIsPlainAndBounded();
    void dragShowsASmallLabelBesideThePointer_data();
    void dragShowsASmallLabelBesideThePointer();

private:
    std::unique_ptr<DataEditorWindow> open();
    QMimeData *dragOf(DataEditorWindow &window, const QList<int> &ks);

    RecordingPresenter m_messages;
    NoEditorFiles m_files;
};

void TestItemDrag::init()
{
    m_messages.shown.clear();
}

std::unique_ptr<DataEditorWindow> TestItemDrag::open()
{
    auto window = std::make_unique<DataEditorWindow>(DataDocument::fromBytes(kFile),
                                                     DataEditorContext{&m_messages, &m_files, nullptr, {}});
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    window->selectSection(0);
    return window;
}

// What the item list gives a drag of the items ks, chosen as a player would.
QMimeData *TestItemDrag::dragOf(DataEditorWindow &window, const QList<int> &ks)
{
    auto *view = window.findChild<QListView *>(u"ItemList"_s);
    window.items().selectItems(ks);
    return view->model()->mimeData(view->selectionModel()->selectedIndexes());
}

void TestItemDrag::ontoASection_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("target");
    QTest::addColumn<QList<int>>("chosenAfter");

    QTest::newRow("two onto the last section") << QList<int>{1, 3} << 3 << QStringList{u"朝"_s, u"夜"_s}
                                               << QStringList{u"寝た"_s, u"昼"_s, u"ｱｻ"_s} << QList<int>{1, 2};
    QTest::newRow("one onto the next") << QList<int>{0} << 1 << QStringList{u"昼"_s, u"夜"_s, u"ｱｻ"_s}
                                       << QStringList{u"駅"_s, u"学校"_s, u"朝"_s} << QList<int>{2};
    QTest::newRow("all of them") << QList<int>{0, 1, 2, 3} << 2 << QStringList{}
                                 << QStringList{u"先生"_s, u"朝"_s, u"昼"_s, u"夜"_s, u"ｱｻ"_s}
                                 << QList<int>{1, 2, 3, 4};
}

void TestItemDrag::ontoASection()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, to);
    QFETCH(QStringList, left);
    QFETCH(QStringList, target);
    QFETCH(QList<int>, chosenAfter);

    const auto window = open();
    QVERIFY(window);
    const QStringList before = itemsOf(*window, 0);
    const QStringList targetBefore = itemsOf(*window, to);
    auto *sections = window->findChild<QListView *>(u"SectionList"_s);
    QVERIFY(drop(sections, dragOf(*window, selected), to, Where::Onto));
    QCOMPARE(itemsOf(*window, 0), left);
    QCOMPARE(itemsOf(*window, to), target);
    // The moved items are shown where they went, still chosen.
    QCOMPARE(window->currentSection(), to);
    QCOMPARE(window->items().selectedItems(), chosenAfter);

    QUndoStack *undo = window->session().undoStack();
    QCOMPARE(undo->count(), 1);
    QVERIFY2(undo->undoText().contains(u"へ移動"_s), qPrintable(undo->undoText()));
    undo->undo();
    QCOMPARE(itemsOf(*window, 0), before);
    QCOMPARE(itemsOf(*window, to), targetBefore);
    QVERIFY(!window->session().isModified());
}

void TestItemDrag::withinTheList_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("where");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("two into the gap at the top")
        << QList<int>{2, 3} << 0 << int(Where::Above) << QStringList{u"夜"_s, u"ｱｻ"_s, u"朝"_s, u"昼"_s};
    QTest::newRow("one below every row") << QList<int>{0} << 0 << int(Where::BelowAll)
                                         << QStringList{u"昼"_s, u"夜"_s, u"ｱｻ"_s, u"朝"_s};
    QTest::newRow("onto an item: before it")
        << QList<int>{3} << 1 << int(Where::Onto) << QStringList{u"朝"_s, u"ｱｻ"_s, u"昼"_s, u"夜"_s};
    QTest::newRow("scattered, into a gap")
        << QList<int>{0, 3} << 2 << int(Where::Above) << QStringList{u"昼"_s, u"朝"_s, u"ｱｻ"_s, u"夜"_s};
}

void TestItemDrag::withinTheList()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, row);
    QFETCH(int, where);
    QFETCH(QStringList, order);

    const auto window = open();
    QVERIFY(window);
    const QStringList before = itemsOf(*window, 0);
    auto *items = window->findChild<QListView *>(u"ItemList"_s);
    QVERIFY(drop(items, dragOf(*window, selected), row, Where(where)));
    QCOMPARE(itemsOf(*window, 0), order);
    QCOMPARE(window->currentSection(), 0);
    // The dragged items stay chosen where they now stand.
    QStringList chosen;
    for (int k : window->items().selectedItems())
        chosen << itemsOf(*window, 0)[k];
    QStringList dragged;
    for (int k : selected)
        dragged << before[k];
    QCOMPARE(chosen, dragged);

    QUndoStack *undo = window->session().undoStack();
    QCOMPARE(undo->count(), 1);
    undo->undo();
    QCOMPARE(itemsOf(*window, 0), before);
    undo->redo();
    QCOMPARE(itemsOf(*window, 0), order);
}

void TestItemDrag::strangeDropsAreRefused_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("onto the items' own section") << u"own section"_s;
    QTest::newRow("between two sections") << u"between sections"_s;
    QTest::newRow("from another window") << u"another window"_s;
    QTest::newRow("numbers past the section's items") << u"past the end"_s;
    QTest::newRow("not numbers") << u"garbage"_s;
    QTest::newRow("plain text") << u"text"_s;
    QTest::newRow("items of another section into the list") << u"other section"_s;
}

void TestItemDrag::strangeDropsAreRefused()
{
    QFETCH(QString, kind);

    const auto window = open();
    QVERIFY(window);
    auto *sections = window->findChild<QListView *>(u"SectionList"_s);
    auto *items = window->findChild<QListView *>(u"ItemList"_s);
    const DocumentContent before = window->session().content();
    const QString tag =
        QString::number(QCoreApplication::applicationPid()) + u':' + QString::number(quintptr(&window->session()), 16);
    const auto forged = [](const QString &bytes) {
        auto *data = new QMimeData;
        data->setData(DraggedItems::mimeType(), bytes.toUtf8());
        return data;
    };
    bool accepted = true;
    if (kind == u"own section") {
        accepted = drop(sections, dragOf(*window, {1}), 0, Where::Onto);
    } else if (kind == u"between sections") {
        accepted = drop(sections, dragOf(*window, {1}), 2, Where::Above);
    } else if (kind == u"another window") {
        DataEditorWindow other(DataDocument::fromBytes(kFile), DataEditorContext{&m_messages, &m_files, nullptr, {}});
        other.setAttribute(Qt::WA_DeleteOnClose, false);
        other.selectSection(0);
        accepted = drop(sections, dragOf(other, {1}), 3, Where::Onto);
    } else if (kind == u"past the end") {
        accepted = drop(sections, forged(tag + u"\n0\n1 4 "_s), 3, Where::Onto);
    } else if (kind == u"garbage") {
        accepted = drop(sections, forged(tag + u"\n0\n1 x\n"_s), 3, Where::Onto)
                   || drop(sections, forged(tag + u"\n-1\n1 "_s), 3, Where::Onto)
                   || drop(sections, forged(tag + u"\n0\n"_s), 3, Where::Onto);
    } else if (kind == u"text") {
        auto *data = new QMimeData;
        data->setText(u"朝\n昼"_s);
        accepted = drop(sections, data, 3, Where::Onto);
    } else if (kind == u"other section") {
        accepted = drop(items, forged(tag + u"\n1\n0 "_s), 0, Where::Above);
    }
    QVERIFY(!accepted);
    QVERIFY(window->session().content() == before);
    QCOMPARE(window->session().undoStack()->count(), 0);
}

// A huge item, with what rich text, a line break and a direction override
// would make of it were it not shown as written.
QString hugeItem()
{
    return u"\u202E<b>大</b>"_s + QString(2'000'000, u'字') + u"\n終"_s;
}

void TestItemDrag::captionIsPlainAndBounded_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("begins");
    QTest::addColumn<QString>("ends");

    QTest::newRow("one item") << u"朝"_s << 1 << u"朝"_s << u"朝"_s;
    QTest::newRow("three items") << u"朝"_s << 3 << u"朝"_s << u" ほか 2 項目"_s;
    QTest::newRow("a huge item first") << hugeItem() << 3 << u"\uFFFD<b>大</b>字"_s << u" ほか 2 項目"_s;
    QTest::newRow("a blank item first") << u"   "_s << 3 << QString() << u"3 項目"_s;
}

void TestItemDrag::captionIsPlainAndBounded()
{
    QFETCH(QString, first);
    QFETCH(int, count);
    QFETCH(QString, begins);
    QFETCH(QString, ends);

    QWidget look;
    const QFontMetrics metrics = look.fontMetrics();
    const QString caption = itemDragCaption(first, count, metrics);
    const QString bare = QString(caption).remove(u'\u2068').remove(u'\u2069');
    QVERIFY2(bare.startsWith(begins), qPrintable(caption));
    QVERIFY2(bare.endsWith(ends), qPrintable(caption));
    // One short line, none of the item's controls left to act: the only
    // direction controls are the isolate around the item.
    QVERIFY2(caption.size() < 100, qPrintable(QString::number(caption.size())));
    for (const QChar c : caption) {
        QVERIFY2(c != u'\n' && c != u'\u202E', qPrintable(caption));
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            QVERIFY2(c == u'\u2068' || c == u'\u2069', qPrintable(caption));
    }
    QVERIFY(metrics.horizontalAdvance(caption) < 20 * metrics.height());
}

void TestItemDrag::dragShowsASmallLabelBesideThePointer_data()
{
    QTest::addColumn<bool>("huge");

    QTest::newRow("short items") << false;
    QTest::newRow("a huge item first") << true;
}

void TestItemDrag::dragShowsASmallLabelBesideThePointer()
{
    QFETCH(bool, huge);

    QByteArray bytes = kFile;
    if (huge)
        bytes.replace("\n朝\n", "\n" + hugeItem().section(u'\n', 0, 0).toUtf8() + "\n");
    auto window = std::make_unique<DataEditorWindow>(DataDocument::fromBytes(bytes),
                                                     DataEditorContext{&m_messages, &m_files, nullptr, {}});
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(1200, 900);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->selectSection(0);
    auto *view = window->findChild<ItemDragView *>(u"ItemList"_s);
    QVERIFY(view);
    window->items().selectItems({0, 1, 2});

    std::unique_ptr<QDrag> drag(view->prepareDrag());
    QVERIFY(drag);
    // The drag carries the chosen items...
    const std::optional<DraggedItems> dragged = DraggedItems::fromMimeData(drag->mimeData(), window->session());
    QVERIFY(dragged);
    QCOMPARE(dragged->items, (QList<int>{0, 1, 2}));
    // ...and shows a small label, not the rows at the list's width, drawn
    // for the screen's pixels and standing clear of the pointer.
    const QPixmap pixmap = drag->pixmap();
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.devicePixelRatio(), view->devicePixelRatioF());
    const QSizeF size = pixmap.deviceIndependentSize();
    const int line = view->fontMetrics().height();
    QVERIFY2(size.width() < view->viewport()->width() && size.width() < 20 * line,
             qPrintable(u"%1 of %2"_s.arg(size.width()).arg(view->viewport()->width())));
    QVERIFY(size.height() <= 2 * line);
    QVERIFY(drag->hotSpot().x() < 0 && drag->hotSpot().y() < 0);
    // Something is drawn on it: the label's middle is not see-through.
    const QImage image = pixmap.toImage();
    QVERIFY(qAlpha(image.pixel(image.width() / 2, image.height() / 2)) > 0);
}

} // namespace porukano::test

QTEST_MAIN(porukano::test::TestItemDrag)
#include "tst_itemdrag.moc"
