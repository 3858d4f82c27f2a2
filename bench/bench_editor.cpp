// The data file editor's window over big lists and huge items: how long
// opening, choosing the huge item's row, a small edit, the check of the
// edited file until the panel shows it, a search, 文を試す and saving take, against reading and writing the file's
// bytes, and the longest the window's event loop went without turning (a stall).
//   porukano-bench-editor [folder]   (default: a temporary folder)

#include "CheckPanel.h"
#include "DataEditorTools.h"
#include "DataEditorWindow.h"
#include "EditorFileChooser.h"
#include "FindPanel.h"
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

void runCase(const QString &name, const QString &path, const QByteArray &bytes)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::printf("%s: cannot write %s\n", qPrintable(name), qPrintable(path));
            return;
        }
    }
    const double readBytes = timed([&] {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            (void)file.readAll();
    });
    const double writeBytes = timed([&] {
        QSaveFile file(path + u".copy"_s);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            file.commit();
    });
    QFile::remove(path + u".copy"_s);

    SilentMessages messages;
    NoFiles files;
    SeededRandom random(1);
    StallMeter meter;
    // Opened as the game's Tools menu opens it: read beside the event loop.
    QWidget owner;
    DataEditorTools tools(owner, DataEditorContext{&messages, &files, &random, {}}, {[&] { return path; }, {}}, &files);
    std::unique_ptr<DataEditorWindow> window;
    const double open = timed([&] {
        window.reset(tools.editCurrentFile());
        if (!window)
            return;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QCoreApplication::processEvents();
    });
    if (!window) {
        std::printf("%s: cannot open %s\n", qPrintable(name), qPrintable(path));
        return;
    }
    settle();
    const qint64 stallOpen = meter.longest();
    // The check of the file as opened is over before the edit, so that the
    // check after the edit is measured alone.
    waitUntilChecked(*window);
    const double select = timed([&] {
        window->selectSection(0);
        window->items().selectItem(0);
        QCoreApplication::processEvents();
    });
    const double edit = timed([&] {
        window->items().addItems({u"追加"_s});
        QCoreApplication::processEvents();
    });
    // From the edit until the panel shows the check of the edited file: the
    // pause that lets a run of edits be checked once, and the check itself.
    const double checkDone = edit + timed([&] { waitUntilChecked(*window); });
    const double find = timed([&] {
        window->find().openFind();
        window->find().findChild<QLineEdit *>(u"FindEdit"_s)->setText(u"項目2-1"_s);
        window->find().findNow();
        QCoreApplication::processEvents();
    });
    const double tryIt = timed([&] {
        window->check().trySentence();
        QCoreApplication::processEvents();
    });
    const double save = timed([&] { window->saveFile(); });
    settle();
    const qint64 stall = meter.longest();
    window->close();
    window.reset();

    std::printf("%-22s %9.1f MB | read %7.1f ms, write %7.1f ms | open %8.1f ms, select %7.1f ms, edit %7.1f ms,"
                " check until current %8.1f ms, find %7.1f ms, try %7.1f ms, save %8.1f ms | longest stall %lld ms"
                " (%lld ms while opening) | open %.2f x the read, save %.2f x the write\n",
                qPrintable(name), bytes.size() / 1e6, readBytes, writeBytes, open, select, edit, checkDone, find, tryIt,
                save, static_cast<long long>(stall), static_cast<long long>(stallOpen), open / readBytes,
                save / writeBytes);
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
    runCase(u"4 x 30,000 items"_s, QDir(folder).filePath(u"big.txt"_s), makeFile(30000, 0));
    runCase(u"one 5 MB item"_s, QDir(folder).filePath(u"item5mb.txt"_s), makeFile(10, 5'000'000 / 3));
    runCase(u"one 100 MB item"_s, QDir(folder).filePath(u"item100mb.txt"_s), makeFile(10, 100'000'000 / 3));
    return 0;
}
