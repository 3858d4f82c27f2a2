// The data file editor's window over big lists and huge items: how long
// opening, choosing the huge item's row, a small edit and its undo and redo,
// the check of the edited file until the panel shows it, a search, 文を試す,
// a move of several items and its undo and redo, a sort, saving, and closing
// the window while a check runs take, against reading and writing the file's
// bytes, and the longest the window's event loop went without turning (a
// stall). One line a case, of key=value fields (bench/compare takes the
// medians of several runs).
//   porukano-bench-editor [folder]   (default: a temporary folder)

#include "CheckPanel.h"
#include "DataEditorSession.h"
#include "DataEditorTools.h"
#include "DataEditorWindow.h"
#include "EditorFileChooser.h"
#include "FindPanel.h"
#include "ItemSelection.h"
#include "ItemsPanel.h"
#include "MessagePresenter.h"
#include "RandomSource.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace porukano::bench {

namespace {

class SilentMessages final : public MessagePresenter
{
public:
    void present(QWidget *, const Message &) override {}
};

class NoFiles final : public EditorFileChooser
{
public:
    std::optional<SaveChoice> chooseSave(QWidget *, const QString &, const std::optional<DataFileFormat> &) override
    {
        return std::nullopt;
    }
    std::optional<int> chooseStart(QWidget *, const QList<StarterFile> &) override { return std::nullopt; }
};

// Four sections of `items` items each; with hugeLength > 0, the first item
// of the first section is that many characters long.
QByteArray makeFile(int items, qsizetype hugeLength)
{
    QByteArray out;
    const char *titles[] = {"いつ", "どこで", "だれが", "何をした"};
    for (int s = 0; s < 4; ++s) {
        out += "="_ba + titles[s] + "\n";
        if (s == 0 && hugeLength > 0)
            out += QByteArray("長").repeated(hugeLength) + "\n";
        for (int k = 0; k < items; ++k)
            out += "項目" + QByteArray::number(s) + "-" + QByteArray::number(k) + "\n";
        out += "*****\n";
    }
    return out;
}

// The longest gap between two turns of the event loop while it runs.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_clock.start();
        m_timer.start();
    }
    qint64 longest() const { return m_longest; }
    // Starts over: the anchors stop the event loop on purpose.
    void restart()
    {
        m_longest = 0;
        m_clock.restart();
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// Runs the event loop until nothing has been left to do for a while.
void settle(int milliseconds = 400)
{
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void waitUntilChecked(DataEditorWindow &window)
{
    QElapsedTimer waited;
    waited.start();
    while (!window.check().isCurrent() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

template <typename Step>
double timed(Step step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    return clock.nsecsElapsed() / 1e6;
}

// The anchors, made as the editor's own steps find the disk: the read of a
// file that was just written (its pages cached, as the open finds them), and
// a QSaveFile write that replaces a file of the same size (whose pages go,
// as the save's old file's do).
double readAnchor(const QString &path)
{
    return timed([&] {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            (void)file.readAll();
    });
}

double writeAnchor(const QString &path, const QByteArray &bytes)
{
    return timed([&] {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            file.commit();
    });
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One step of the window, the events it posts handled.
template <typename Step>
double windowStep(Step step)
{
    return timed([&] {
        step();
        QCoreApplication::processEvents();
    });
}

void runCase(const QString &name, const QString &path, const QByteArray &bytes)
{
    const QString copy = path + u".copy"_s;
    if (!writeFile(path, bytes) || !writeFile(copy, bytes)) {
        std::printf("case=%s error=cannot-write\n", qPrintable(name));
        return;
    }

    SilentMessages messages;
    NoFiles files;
    SeededRandom random(1);
    StallMeter meter;
    // Opened as the game's Tools menu opens it: read beside the event loop.
    QWidget owner;
    DataEditorTools tools(owner, DataEditorContext{&messages, &files, &random, {}}, {[&] { return path; }, {}}, &files);
    std::unique_ptr<DataEditorWindow> window;
    const double readBytes = readAnchor(path);
    meter.restart();
    const double open = timed([&] {
        window.reset(tools.editCurrentFile());
        if (!window)
            return;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QCoreApplication::processEvents();
    });
    if (!window) {
        std::printf("case=%s error=cannot-open\n", qPrintable(name));
        return;
    }
    settle();
    const qint64 stallOpen = meter.longest();
    // The check of the file as opened is over before the edit, so that the
    // check after the edit is measured alone.
    waitUntilChecked(*window);
    QUndoStack &undo = *window->session().undoStack();
    const double select = windowStep([&] {
        window->selectSection(0);
        window->items().selectItem(0);
    });
    const double edit = windowStep([&] { window->items().addItems({u"追加"_s}); });
    // From the edit until the panel shows the check of the edited file: the
    // pause that lets a run of edits be checked once, and the check itself.
    const double checkDone = edit + timed([&] { waitUntilChecked(*window); });
    const double find = windowStep([&] {
        window->find().openFind();
        window->find().findChild<QLineEdit *>(u"FindEdit"_s)->setText(u"項目2-1"_s);
        window->find().findNow();
    });
    const double tryIt = windowStep([&] { window->check().trySentence(); });
    const double undoEdit = windowStep([&] { undo.undo(); });
    const double redoEdit = windowStep([&] { undo.redo(); });
    // The first section by reading, the huge item among its items.
    window->selectSection(0);
    const double sort = windowStep([&] { window->items().sortItems(); });
    undo.undo();
    // Five items of the first section, the huge one among them where there
    // is one, to the second section.
    window->selectSection(0);
    window->items().selectItems({0, 1, 2, 3, 4});
    const double move = windowStep([&] { window->items().selection().moveTo(1); });
    const double undoMove = windowStep([&] { undo.undo(); });
    const double redoMove = windowStep([&] { undo.redo(); });
    settle(100);
    const qint64 stallSteps = meter.longest();
    const double writeBytes = writeAnchor(copy, bytes);
    meter.restart();
    const double save = timed([&] { window->saveFile(); });
    settle();
    const qint64 stall = std::max(stallSteps, meter.longest());
    // The window goes while the check after an edit runs, as when the
    // player closes it without saving at once after typing.
    window->items().addItems({u"追加"_s});
    settle(200);
    const double closeChecking = timed([&] { window.reset(); });
    QFile::remove(copy);

    std::printf("case=%s mb=%.1f read_ms=%.1f write_ms=%.1f open_ms=%.1f select_ms=%.1f edit_ms=%.1f"
                " undo_edit_ms=%.1f redo_edit_ms=%.1f check_ms=%.1f find_ms=%.1f try_ms=%.1f move_ms=%.1f"
                " undo_move_ms=%.1f redo_move_ms=%.1f save_ms=%.1f stall_ms=%lld open_stall_ms=%lld"
                " close_ms=%.1f sort_ms=%.1f open_ratio=%.3f save_ratio=%.3f\n",
                qPrintable(name), bytes.size() / 1e6, readBytes, writeBytes, open, select, edit, undoEdit, redoEdit,
                checkDone, find, tryIt, move, undoMove, redoMove, save, static_cast<long long>(stall),
                static_cast<long long>(stallOpen), closeChecking, sort, open / readBytes, save / writeBytes);
    std::fflush(stdout);
}

} // namespace

} // namespace porukano::bench

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);
    using porukano::bench::makeFile;
    using porukano::bench::runCase;
    runCase(u"items4x30000"_s, QDir(folder).filePath(u"big.txt"_s), makeFile(30000, 0));
    runCase(u"item5mb"_s, QDir(folder).filePath(u"item5mb.txt"_s), makeFile(10, 5'000'000 / 3));
    runCase(u"item100mb"_s, QDir(folder).filePath(u"item100mb.txt"_s), makeFile(10, 100'000'000 / 3));
    return 0;
}
