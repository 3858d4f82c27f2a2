// What the presentation view costs per tick: fitting a freshly drawn item
// into a cell of a full-HD and a 4K screen.

#include "BigTextCell.h"
#include "JapaneseFonts.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace porukano::bench {

namespace {

const QStringList kItems{u"ゴールデンウィークの初日"_s, u"花火大会の会場で"_s, u"となりのクラスの担任が"_s,
                         u"東京スカイツリーの展望台のいちばん上の窓ぎわで"_s};

void BM_FitItem(benchmark::State &state)
{
    const QSize box(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The face the presentation view uses.
    const QFont font = gothicFont(proportionalGothicFamily(), 12);
    qsizetype i = 0;
    for (auto _ : state) {
        const TextFit fit = fitText(kItems[i++ % kItems.size()], font, box, box.height() * 6 / 10);
        benchmark::DoNotOptimize(fit.pixelSize);
    }
}
// The item cell of a row: 62% of the width, a fifth of the height.
BENCHMARK(BM_FitItem)->Args({1150, 200})->Args({2300, 400})->Unit(benchmark::kMicrosecond);

// What a tick costs the view's cell once the row's items have come up
// before: the cell keeps each item's fit for its size.
void BM_SpinningCell(benchmark::State &state)
{
    BigTextCell cell;
    cell.setFont(gothicFont(proportionalGothicFamily(), 12));
    cell.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    qsizetype i = 0;
    for (const QString &item : kItems)
        cell.setText(item);
    for (auto _ : state)
        cell.setText(kItems[i++ % kItems.size()]);
}
BENCHMARK(BM_SpinningCell)->Args({1150, 200})->Args({2300, 400})->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace porukano::bench

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    porukano::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
