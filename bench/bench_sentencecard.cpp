// What sharing a sentence costs: laying out its card and drawing it, for
// short items, items of a few lines, and four items of the longest kind a
// row shows, which try the most text sizes.

#include "JapaneseFonts.h"
#include "SentenceCard.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace porukano::bench {

namespace {

const QStringList kTitles{u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s};

// Appends whole pieces until the text is long enough, then cuts the surplus: a piece of 22
// characters asked for 200 is added 10 times to 220 and loses the last 20. The piece must not be
// empty, or the loop would never end.
QString repeated(const QString &piece, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

QStringList items(int kind)
{
    switch (kind) {
    case 0:
        return {u"朝に"_s, u"駅で"_s, u"猫が"_s, u"寝た"_s};
    case 1:
        return {u"卒業式の前の晩に"_s, u"駅前の商店街のいちばん奥にある古い喫茶店で"_s,
                u"しゃっくりが止まらなくなった校長先生が"_s, u"誰にも気づかれないように盆踊りの練習を始めた"_s};
    default:
        return {repeated(u"しゃっくりが止まらなくなった喫茶店の店長が、"_s, 200),
                repeated(u"終電を逃した課長が駅前のベンチで"_s, 200), repeated(u"誰も知らない秘密の地下室で"_s, 200),
                repeated(u"盆踊りを踊り始めて朝まで止まらなかった"_s, 200)};
    }
}

void BM_LayOutCard(benchmark::State &state)
{
    const QStringList shown = items(int(state.range(0)));
    const QDateTime time = QDateTime::currentDateTime();
    for (auto _ : state) {
        const SentenceCard card(kTitles, shown, u"/data/party.DAT"_s, time);
        benchmark::DoNotOptimize(card.size());
    }
}
BENCHMARK(BM_LayOutCard)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The card is built inside the timed loop, so this time includes the layout; BM_LayOutCard with
// the same argument gives the share to subtract for the drawing alone.
void BM_MakeCardPicture(benchmark::State &state)
{
    const QStringList shown = items(int(state.range(0)));
    const QDateTime time = QDateTime::currentDateTime();
    for (auto _ : state) {
        const QImage image = SentenceCard(kTitles, shown, u"/data/party.DAT"_s, time).render();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_MakeCardPicture)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace porukano::bench

int main(int argc, char **argv)
{
    // Qt picks its platform while QApplication is constructed, so this must come first; it
    // replaces any value already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    porukano::installFontSubstitutions();
    // QApplication has already taken its own options out of argv, so the library parses what is
    // left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
