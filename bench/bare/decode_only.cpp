// The anchor for loading: a bare Qt program that reads a Shift_JIS file whole
// and decodes it with the toolkit's own converter, and nothing more.

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder("windows-31j");
    const QString text = decoder.decode(bytes);
    // Printed so that the decode cannot be left out.
    std::printf("%lld\n", static_cast<long long>(text.size()));
    return 0;
}
