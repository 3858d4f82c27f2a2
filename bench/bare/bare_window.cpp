// The anchor for start-up: a bare Qt window with a menu bar and four rows of
// Japanese labels, about what the game's main window shows.

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(u"ポルカノ"_s);
    QMenu *file = window.menuBar()->addMenu(u"ファイル(&F)"_s);
    file->addAction(u"ロード(&L)"_s);
    file->addAction(u"スタート(&S)"_s);
    file->addSeparator();
    file->addAction(u"終了(&X)"_s);
    window.menuBar()->addMenu(u"ｵﾌﾟｼｮﾝ(&O)"_s)->addAction(u"設定(&S)"_s);
    window.menuBar()->addMenu(u"ヘルプ(&H)"_s)->addAction(u"バージョン情報(&A)"_s);

    auto *central = new QWidget;
    auto *grid = new QGridLayout(central);
    const QString titles[] = {u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s};
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(new QLabel(titles[r]), r, 0);
        auto *item = new QLabel(u"データがありません"_s);
        item->setFrameShape(QFrame::Panel);
        item->setFrameShadow(QFrame::Sunken);
        grid->addWidget(item, r, 1);
        grid->addWidget(new QPushButton(u"ストップ"_s), r, 2);
    }
    window.setCentralWidget(central);
    window.resize(640, 300);
    window.show();
    return app.exec();
}
