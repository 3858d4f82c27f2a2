// The anchor for a spinning game: a bare Qt window that sets four labels'
// text every 100 ms, as the game's tick sets four item cells.

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <array>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    std::array<QLabel *, 4> labels{};
    for (QLabel *&label : labels) {
        label = new QLabel(u"データがありません"_s);
        layout->addWidget(label);
    }
    const QStringList words{u"三年前の朝"_s, u"駅前のコンビニで"_s, u"となりのねこが"_s, u"カレーを三杯おかわりした"_s,
                            u"真夜中"_s,     u"公園で"_s,           u"宇宙人が"_s,       u"昼寝をこっそり始めた"_s};
    int n = 0;
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++n;
        for (int r = 0; r < 4; ++r)
            labels[static_cast<std::size_t>(r)]->setText(words[(n * 3 + r * 5) % words.size()]);
    });
    timer.start();
    window.resize(640, 300);
    window.show();
    return app.exec();
}
