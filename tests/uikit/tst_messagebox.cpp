#include "MessagePresenter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace porukano;
using namespace Qt::Literals::StringLiterals;

class tst_MessageBox : public QObject
{
    Q_OBJECT

private slots:
    void wideEnoughForItsTitle_data();
    void wideEnoughForItsTitle();
};

void tst_MessageBox::wideEnoughForItsTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The second copy's refusal: a short text under a longer title.
    QTest::newRow("second copy") << u"エラーメッセージ"_s << u"二重起動不許可"_s;
    QTest::newRow("program title") << Message::applicationTitle() << u"予期せぬエラーが発生しました"_s;
}

void tst_MessageBox::wideEnoughForItsTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    int width = 0;
    int needed = 0;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        width = box->width();
        needed = titleBarWidth(box->windowTitle(), box->font());
        box->accept();
    });
    Message message;
    message.title = title;
    message.text = text;
    message.icon = QMessageBox::Warning;
    MessageBoxPresenter().present(nullptr, message);
    QVERIFY(needed > QFontMetrics(QApplication::font()).horizontalAdvance(title));
    QVERIFY2(width >= needed, qPrintable(u"%1 < %2"_s.arg(width).arg(needed)));
}

QTEST_MAIN(tst_MessageBox)
#include "tst_messagebox.moc"
