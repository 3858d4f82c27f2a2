// The window icon's compiled pixels against the PNGs they were made from, so
// that a changed PNG without a regenerated uikit/ApplicationIconPixels.cpp
// fails here, and the icon the window system is handed against the one the
// PNGs gave when the icon was built from the files.

#include "ApplicationIcon.h"
#include "ApplicationIconPixels.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace porukano;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kRegenerate =
    "the compiled icon is not data/icons/porukano-*.png any more: regenerate it, from the "
    "top of the tree, with `porukano-icon-pixels data/icons > uikit/ApplicationIconPixels.cpp` "
    "(built as build/<preset>/bin/porukano-icon-pixels)"_L1;

// The sizes the window icon has always offered.
const QList<int> kSizes = {16, 24, 32, 48, 64};

QImage png(int size)
{
    return QImage(u":/icons/porukano-%1.png"_s.arg(size));
}

// What a window is handed for its icon: every pixmap as unpremultiplied
// ARGB32, which is how the X11 connection writes _NET_WM_ICON.
QImage handedToWindowSystem(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The first pixel where the two differ, as text, or an empty string.
QString firstDifference(const QImage &expected, const QImage &actual)
{
    if (expected.size() != actual.size() || expected.format() != actual.format())
        return u"%1 × %2 pixels (format %3) where %4 × %5 (format %6) were expected"_s.arg(actual.width())
            .arg(actual.height())
            .arg(actual.format())
            .arg(expected.width())
            .arg(expected.height())
            .arg(expected.format());
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (expected.pixel(x, y) != actual.pixel(x, y))
                return u"pixel (%1, %2) is 0x%3 where 0x%4 was expected"_s.arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16, QChar(u'0'))
                    .arg(expected.pixel(x, y), 8, 16, QChar(u'0'));
        }
    }
    return {};
}

} // namespace

class tst_ApplicationIcon : public QObject
{
    Q_OBJECT

private slots:
    void compiledSizesAreTheIconSizes();
    void compiledPixelsAreThePngs_data();
    void compiledPixelsAreThePngs();
    void iconOffersTheSameSizes();
    void windowSystemIsHandedThePngsPixels_data();
    void windowSystemIsHandedThePngsPixels();
};

void tst_ApplicationIcon::compiledSizesAreTheIconSizes()
{
    QList<int> compiled;
    for (const ApplicationIconPixels &pixels : applicationIconPixels())
        compiled.append(pixels.size);
    QVERIFY2(compiled == kSizes, kRegenerate.data());
}

void tst_ApplicationIcon::compiledPixelsAreThePngs_data()
{
    QTest::addColumn<int>("index");
    const std::span<const ApplicationIconPixels> all = applicationIconPixels();
    for (std::size_t i = 0; i < all.size(); ++i)
        QTest::addRow("%d px", all[i].size) << int(i);
}

void tst_ApplicationIcon::compiledPixelsAreThePngs()
{
    QFETCH(int, index);
    const ApplicationIconPixels &pixels = applicationIconPixels()[std::size_t(index)];
    const QImage decoded = png(pixels.size);
    QVERIFY2(!decoded.isNull(),
             qPrintable(u"data/icons/porukano-%1.png is missing: %2"_s.arg(pixels.size).arg(kRegenerate)));
    QVERIFY2(pixels.words.size() == std::size_t(pixels.size) * std::size_t(pixels.size), kRegenerate.data());

    const QImage compiled(reinterpret_cast<const uchar *>(pixels.words.data()), pixels.size, pixels.size,
                          pixels.size * qsizetype(sizeof(std::uint32_t)), QImage::Format_ARGB32_Premultiplied);
    const QString difference = firstDifference(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied), compiled);
    QVERIFY2(difference.isEmpty(), qPrintable(difference + u": "_s + kRegenerate));
}

void tst_ApplicationIcon::iconOffersTheSameSizes()
{
    QList<QSize> expected;
    for (int size : kSizes)
        expected.append(QSize(size, size));
    QCOMPARE(applicationIcon().availableSizes(), expected);
}

void tst_ApplicationIcon::windowSystemIsHandedThePngsPixels_data()
{
    QTest::addColumn<int>("size");
    for (int size : kSizes)
        QTest::addRow("%d px", size) << size;
}

void tst_ApplicationIcon::windowSystemIsHandedThePngsPixels()
{
    QFETCH(int, size);
    // The icon as it was made from the file: the decoded PNG as a pixmap.
    const QImage fromFile = handedToWindowSystem(QPixmap::fromImage(png(size)));
    QVERIFY(!fromFile.isNull());
    const QPixmap pixmap = applicationIcon().pixmap(QSize(size, size));
    QCOMPARE(pixmap.size(), QSize(size, size));
    const QString difference = firstDifference(fromFile, handedToWindowSystem(pixmap));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_MAIN(tst_ApplicationIcon)
#include "tst_applicationicon.moc"
