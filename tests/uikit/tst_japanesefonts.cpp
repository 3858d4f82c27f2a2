#include "JapaneseFonts.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTest>
#include <QTextLayout>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

// The glyphs a face and its fallbacks draw text with; index 0 is the box a
// face shows for a character it lacks.
QList<quint32> glyphsOf(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> glyphs;
    for (const QGlyphRun &run : layout.glyphRuns())
        glyphs += run.glyphIndexes();
    return glyphs;
}

} // namespace

class TestJapaneseFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }
    void rareCharactersHaveGlyphs_data();
    void rareCharactersHaveGlyphs();
};

void TestJapaneseFonts::rareCharactersHaveGlyphs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("coveringFamily");
    // 𠮷 (U+20BB7) lies outside the IPA faces; the Noto CJK faces have it.
    QTest::newRow("kanji outside the BMP") << u"𠮷野家"_s << u"Noto Sans CJK JP"_s;
    QTest::newRow("colour emoji") << u"🎉😀🍣"_s << u"Noto Color Emoji"_s;
}

void TestJapaneseFonts::rareCharactersHaveGlyphs()
{
    QFETCH(QString, text);
    QFETCH(QString, coveringFamily);
    if (!QFontDatabase::hasFamily(coveringFamily))
        QSKIP(qPrintable(coveringFamily + u" is not installed"_s));
    // The cells' face and the fixed one, as the windows ask for them.
    for (const QString &family : {proportionalGothicFamily(), fixedGothicFamily()}) {
        const QList<quint32> glyphs = glyphsOf(text, installedGothicFont(family, 14.25));
        QVERIFY(!glyphs.isEmpty());
        QVERIFY2(!glyphs.contains(0), qPrintable(family + u": "_s + text));
    }
}

QTEST_MAIN(TestJapaneseFonts)
#include "tst_japanesefonts.moc"
