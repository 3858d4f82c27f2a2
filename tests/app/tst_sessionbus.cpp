#include "ScopedVariable.h"
#include "SessionBus.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

class TestSessionBus : public QObject
{
    Q_OBJECT

private slots:
    void leftOutOnlyWhenThereIsNone_data();
    void leftOutOnlyWhenThereIsNone();
};

void TestSessionBus::leftOutOnlyWhenThereIsNone_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("runtimeBus");
    QTest::addColumn<bool>("leftOut");
    QTest::newRow("a desktop session's bus") << u"unix:path=/run/user/1000/bus"_s << false << false;
    QTest::newRow("a systemd user bus only") << QString() << true << false;
    QTest::newRow("no bus at all") << QString() << false << true;
}

void TestSessionBus::leftOutOnlyWhenThereIsNone()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    QSKIP("D-Bus session buses are a matter of the free desktops");
#else
    QFETCH(QString, address);
    QFETCH(bool, runtimeBus);
    QFETCH(bool, leftOut);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    if (runtimeBus) {
        QFile bus(runtime.filePath(u"bus"_s));
        QVERIFY(bus.open(QIODevice::WriteOnly));
    }
    const test::ScopedVariable busAddress("DBUS_SESSION_BUS_ADDRESS", address);
    const test::ScopedVariable runtimeDir("XDG_RUNTIME_DIR", runtime.path());
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar, false);

    QCOMPARE(leaveOutMissingSessionBus(), leftOut);
    QCOMPARE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeMenuBar), leftOut);
    // Where there is a bus, its address is left as it was; where there is
    // none, the address is one that starts nothing.
    QCOMPARE(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), leftOut ? u"disabled:"_s : address);
#endif
}

QTEST_APPLESS_MAIN(TestSessionBus)
#include "tst_sessionbus.moc"
