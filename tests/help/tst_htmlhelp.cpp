/*
 * Checks the help folder and its keyword page against the help project file, reading the files
 * from disk without opening a browser. The two parsing helpers turn the project file and the
 * keyword page into the same list type, so one test can sort and compare them pair by pair. The
 * other tests look for the pages named by BrowserHelpLauncher and follow the links of the HTML
 * pages to files in the same folder. The tests share two constant paths and nothing else, so they
 * can run in any order.
 */
#include "BrowserHelpLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

struct Keyword
{
    QString name;
    QString ref;
};

// A file that cannot be opened gives an empty list and no error, so the caller has to check the
// size.
QList<Keyword> projectKeywords(const QString &path)
{
    QList<Keyword> keywords;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keywords;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"keyword"_s)
            keywords.append(
                {xml.attributes().value(u"name"_s).toString(), xml.attributes().value(u"ref"_s).toString()});
    }
    return keywords;
}

// The links of the keyword page's list, parsed as the XML it is written as.
QList<Keyword> pageKeywords(const QString &path, QString *error)
{
    QList<Keyword> keywords;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return keywords;
    }
    QXmlStreamReader xml(&file);
    bool inList = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"ul"_s)
            inList = true;
        else if (xml.isEndElement() && xml.name() == u"ul"_s)
            inList = false;
        else if (inList && xml.isStartElement() && xml.name() == u"a"_s) {
            const QString ref = xml.attributes().value(u"href"_s).toString();
            // readElementText() moves the reader on to the closing tag. A child element inside the
            // link would raise an XML error, which ends the loop and reaches the caller through
            // error.
            keywords.append({xml.readElementText(), ref});
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return keywords;
}

} // namespace

// The help as the build lays it out for a web browser: the pages that the
// game's Help menu opens where there is no help viewer.
class TestHtmlHelp : public QObject
{
    Q_OBJECT

private slots:
    void hasThePagesTheGameOpens();
    void keywordPageListsTheProjectKeywords();
    void everyLinkLeadsToAPageOfTheHelp();

private:
    const QString m_folder = QStringLiteral(PORUKANO_HTML_HELP_DIR);
    const QString m_project = QStringLiteral(PORUKANO_HELP_PROJECT);
};

void TestHtmlHelp::hasThePagesTheGameOpens()
{
    const QDir folder(m_folder);
    QCOMPARE(folder.dirName(), BrowserHelpLauncher::folderName());
    QVERIFY2(QFileInfo(folder.filePath(BrowserHelpLauncher::contentsPageName())).isFile(), qPrintable(m_folder));
    QVERIFY(QFileInfo(folder.filePath(BrowserHelpLauncher::keywordPageName())).isFile());
}

void TestHtmlHelp::keywordPageListsTheProjectKeywords()
{
    QList<Keyword> expected = projectKeywords(m_project);
    // Without a lower bound, an unreadable project and an empty keyword page would compare as
    // equal.
    QVERIFY2(expected.size() > 10, qPrintable(m_project));
    QString error;
    QList<Keyword> actual = pageKeywords(QDir(m_folder).filePath(BrowserHelpLauncher::keywordPageName()), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // Same keywords, each with its target; the page sorts them.
    const auto byNameAndRef = [](const Keyword &a, const Keyword &b) {
        // The target breaks ties, so a name listed twice with different targets pairs up in both
        // lists.
        return std::tie(a.name, a.ref) < std::tie(b.name, b.ref);
    };
    std::sort(expected.begin(), expected.end(), byNameAndRef);
    std::sort(actual.begin(), actual.end(), byNameAndRef);
    // Equal sizes keep at(i) in range for both lists below.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(actual.at(i).name, expected.at(i).name);
        QCOMPARE(actual.at(i).ref, expected.at(i).ref);
    }
}

void TestHtmlHelp::everyLinkLeadsToAPageOfTheHelp()
{
    const QDir folder(m_folder);
    const QStringList pages = folder.entryList({u"*.html"_s}, QDir::Files);
    QVERIFY(pages.contains(BrowserHelpLauncher::keywordPageName()));
    // Group 1 stops at a quote, a # or a colon. "a.html#top" gives "a.html", "#top" gives an empty
    // text, and an address with a scheme does not match, because the colon is neither part of the
    // group nor allowed after it.
    static const QRegularExpression link(u"href=\"([^\"#:]*)(#[^\"]*)?\""_s);
    for (const QString &page : pages) {
        QFile file(folder.filePath(page));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : link.globalMatch(text)) {
            const QString target = match.captured(1);
            if (target.isEmpty())
                continue; // a link within the page
            QVERIFY2(QFileInfo(folder.filePath(target)).isFile(), qPrintable(page + u" -> "_s + target));
        }
    }
}

} // namespace porukano

QTEST_GUILESS_MAIN(porukano::TestHtmlHelp)
#include "tst_htmlhelp.moc"
