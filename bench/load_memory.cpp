// Peak and retained memory of loading a large data file, next to the size of
// its decoded text. Each encoding is measured in a fresh process, so that
// nothing left over from generating the file or from another load counts.
//
//   porukano-load-memory              both encodings, one process each
//   porukano-load-memory shift_jis    one encoding in this process
//   porukano-load-memory utf-8

#include "BenchData.h"
#include "SectionReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kSections = 256;
constexpr int kItems = 30000;

// A field of /proc/self/status in kilobytes, or -1.
long statusKiB(const char *field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Sets the peak resident size back to the present one.
bool resetPeak()
{
    QFile clearRefs(u"/proc/self/clear_refs"_s);
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

double mib(double kib)
{
    return kib / 1024.0;
}

int measure(const QString &encoding)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString path = dir.filePath(u"large.dat"_s);
    qsizetype decodedBytes = 0;
    qsizetype fileBytes = 0;
    {
        const QString text = porukano::bench::generateDataFile(kSections, kItems);
        decodedBytes = text.size() * qsizetype(sizeof(QChar));
        const QByteArray bytes =
            encoding == u"utf-8"_s ? porukano::bench::encodeUtf8(text) : porukano::bench::encodeShiftJis(text);
        fileBytes = bytes.size();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    malloc_trim(0);
    if (!resetPeak()) {
        std::fprintf(stderr, "cannot reset the peak resident size\n");
        return 1;
    }
    const long before = statusKiB("VmRSS");

    porukano::SectionTables tables;
    const porukano::LoadResult result = porukano::ReadSections(path, tables);
    const long peak = statusKiB("VmHWM");
    const long after = statusKiB("VmRSS");
    if (!result.ok) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(result.reason));
        return 1;
    }

    const double decodedKiB = double(decodedBytes) / 1024.0;
    std::printf("%-9s file %7.1f MiB, decoded text %7.1f MiB, %d sections x %d items\n", qPrintable(encoding),
                mib(double(fileBytes) / 1024.0), mib(decodedKiB), tables.sectionCount(), tables.itemCount(1));
    std::printf("          load peak  %7.1f MiB = %.2f x decoded text\n", mib(double(peak - before)),
                double(peak - before) / decodedKiB);
    std::printf("          kept after %7.1f MiB = %.2f x decoded text\n", mib(double(after - before)),
                double(after - before) / decodedKiB);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty())
        return measure(args.front());

    int status = 0;
    for (const QString &encoding : {u"shift_jis"_s, u"utf-8"_s}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {encoding});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            status = 1;
    }
    return status;
}
