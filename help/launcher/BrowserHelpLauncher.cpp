/*
 * Maps the two help commands to file URLs below the game's folder and hands each to one opener
 * function. Both commands go through page(), which joins its parts by plain concatenation and so
 * relies on the constructor having settled the folder's separators.
 */
#include "BrowserHelpLauncher.h"

#include <QDesktopServices>
#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

BrowserHelpLauncher::BrowserHelpLauncher(const QString &appDir, PageOpener opener)
    : m_appDir(QDir::fromNativeSeparators(appDir))
    , m_opener(std::move(opener))
{
    if (!m_opener)
        m_opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    // An empty folder stays empty: a slash added to it would turn the relative path
    // help/index.html into /help/index.html, at the root of the file system.
    if (!m_appDir.isEmpty() && !m_appDir.endsWith(u'/'))
        m_appDir += u'/';
}

QString BrowserHelpLauncher::folderName()
{
    return u"help"_s;
}

QString BrowserHelpLauncher::contentsPageName()
{
    return u"index.html"_s;
}

QString BrowserHelpLauncher::keywordPageName()
{
    return u"keywords.html"_s;
}

QUrl BrowserHelpLauncher::page(const QString &name) const
{
    // A file URL, never a text the browser could take for a web address: a
    // network folder (//server/share/) becomes the URL's host.
    return QUrl::fromLocalFile(m_appDir + folderName() + u'/' + name);
}

QUrl BrowserHelpLauncher::contentsPage() const
{
    return page(contentsPageName());
}

QUrl BrowserHelpLauncher::keywordPage() const
{
    return page(keywordPageName());
}

void BrowserHelpLauncher::showContents(const QString &)
{
    m_opener(contentsPage());
}

void BrowserHelpLauncher::showFinder(const QString &)
{
    m_opener(keywordPage());
}

} // namespace porukano
