/*
 * Checks how three version numbers become the text shown to users, and that the program's own
 * numbers agree with the build's. VersionText() writes the major number, a dot, the minor number
 * padded to two digits, and then the digits of the revision as letters. The numbers come from
 * ProgramVersion() or, for a Windows program file, from its version resource through
 * versionResourceNumbers(), which returns nothing when there is none.
 */
#include "VersionText.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

class TestVersionText : public QObject
{
    Q_OBJECT

private slots:
    void buildsTheText_data();
    void buildsTheText();
    void programVersionIsTheProjectVersion();
    void versionResourceOfThePrograms();
};

void TestVersionText::buildsTheText_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("expected");

    // A revision of 0 adds no letter at all, unlike a 0 digit inside a larger revision.
    QTest::newRow("this release") << 1 << 3 << 0 << u"1.03"_s;
    QTest::newRow("two-digit minor") << 1 << 12 << 0 << u"1.12"_s;
    QTest::newRow("minor 9 padded") << 1 << 9 << 0 << u"1.09"_s;
    QTest::newRow("minor 10 not padded") << 1 << 10 << 0 << u"1.10"_s;
    QTest::newRow("minor 0 padded") << 2 << 0 << 5 << u"2.00e"_s;
    // Each decimal digit of the revision becomes the character that many places after the grave
    // accent: 12 has the digits 1 and 2 and gives "ab".
    QTest::newRow("revision digits become letters") << 1 << 3 << 12 << u"1.03ab"_s;
    QTest::newRow("revision digit 0 is a grave accent") << 1 << 3 << 10 << u"1.03a`"_s;
    QTest::newRow("three revision digits") << 1 << 3 << 105 << u"1.03a`e"_s;
    QTest::newRow("revision 9 is i") << 1 << 3 << 9 << u"1.03i"_s;
    // The largest values 16 bits hold. The revision's digits 6, 5, 5, 3 and 5 give f, e, e, c and
    // e.
    QTest::newRow("largest numbers") << 65535 << 65535 << 65535 << u"65535.65535feece"_s;
}

void TestVersionText::buildsTheText()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, expected);

    // The columns are int, and each value in the rows fits in 16 bits, so the casts lose nothing.
    QCOMPARE(VersionText(std::uint16_t(major), std::uint16_t(minor), std::uint16_t(revision)), expected);
}

void TestVersionText::programVersionIsTheProjectVersion()
{
    // Each number on its own, so that a mix-up of minor and revision shows.
    const VersionNumbers program = ProgramVersion();
    QCOMPARE(program.major, std::uint16_t(PORUKANO_PROJECT_VERSION_MAJOR));
    QCOMPARE(program.minor, std::uint16_t(PORUKANO_PROJECT_VERSION_MINOR));
    QCOMPARE(program.revision, std::uint16_t(PORUKANO_PROJECT_VERSION_PATCH));
    QCOMPARE(programVersionText(), VersionText(PORUKANO_PROJECT_VERSION_MAJOR, PORUKANO_PROJECT_VERSION_MINOR,
                                               PORUKANO_PROJECT_VERSION_PATCH));
}

void TestVersionText::versionResourceOfThePrograms()
{
#ifndef Q_OS_WIN
    // Even for a real program file the answer is empty on this platform, and callers have to cope
    // with that.
    QVERIFY(!versionResourceNumbers(QStringLiteral(PORUKANO_EXECUTABLE)));
    QSKIP("A version resource is part of a Windows program file");
#else
    for (const QString &program : {QStringLiteral(PORUKANO_EXECUTABLE), QStringLiteral(PORUKANO_CHECK_EXECUTABLE)}) {
        const std::optional<VersionNumbers> numbers = versionResourceNumbers(program);
        QVERIFY2(numbers, qPrintable(program));
        QCOMPARE(numbers->major, PORUKANO_PROJECT_VERSION_MAJOR);
        QCOMPARE(numbers->minor, PORUKANO_PROJECT_VERSION_MINOR);
        QCOMPARE(numbers->revision, PORUKANO_PROJECT_VERSION_PATCH);
        // Written out as text, so this line has to be changed together with the project's version
        // numbers.
        QCOMPARE(VersionText(*numbers), u"1.03"_s);
    }
    // This test program has none, and neither has a file that is not there:
    // the numbers then come from the build.
    QVERIFY(!versionResourceNumbers(QCoreApplication::applicationFilePath()));
    QVERIFY(!versionResourceNumbers(u"C:\\no-such-folder\\porukano.exe"_s));
#endif
}

} // namespace porukano

QTEST_APPLESS_MAIN(porukano::TestVersionText)
#include "tst_versiontext.moc"
