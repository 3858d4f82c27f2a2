// Writes the generated benchmark data file, so that the comparison script can
// hand the same bytes to every program it times.
//
//   porukano-bench-data [--utf8] [--sections N] [--items M] FILE

#include "BenchData.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    bool utf8 = false;
    int sections = 256;
    int items = 10000;
    QString path;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == u"--utf8"_s)
            utf8 = true;
        else if (arg == u"--sections"_s && !args.isEmpty())
            sections = args.takeFirst().toInt();
        else if (arg == u"--items"_s && !args.isEmpty())
            items = args.takeFirst().toInt();
        else
            path = arg;
    }
    if (path.isEmpty() || sections < 1 || items < 0) {
        std::fprintf(stderr, "usage: porukano-bench-data [--utf8] [--sections N] [--items M] FILE\n");
        return 2;
    }
    const QString text = porukano::bench::generateDataFile(sections, items);
    const QByteArray bytes = utf8 ? porukano::bench::encodeUtf8(text) : porukano::bench::encodeShiftJis(text);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
