// Fitting an item into a game cell, by the item's length: the cost must not
// grow with it, so that a spinning game keeps its ten ticks a second even
// with an item of a hundred megabytes.

#include "ReelCell.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace porukano;

namespace {

void fitItem(benchmark::State &state)
{
    QFont font;
    font.setPointSizeF(14.25);
    ReelCell cell(font);
    cell.resize(257, 25); // the item cell, 3855 × 375 twips at 96 dpi
    // Two items of the same length, so that each set is a real change.
    const auto length = static_cast<qsizetype>(state.range(0));
    const QString items[2] = {QString(length, QChar(u'あ')), QString(length, QChar(u'い'))};
    int next = 0;
    for (auto _ : state) {
        cell.setCellText(items[next]);
        next = 1 - next;
    }
    state.SetLabel(std::to_string(cell.measuredCharacters()) + " characters measured");
}
BENCHMARK(fitItem)->Arg(10)->Arg(1000)->Arg(1'000'000)->Arg(100'000'000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Measured on the offscreen platform unless told otherwise, so that it
    // runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
