#include "HelpTopicBrowser.h"

#include <QHelpEngineCore>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

HelpTopicBrowser::HelpTopicBrowser(QHelpEngineCore *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine)
{
    // Links are followed here rather than by QTextBrowser, which would hand
    // qthelp: links to the desktop.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpTopicBrowser::followLink);
}

bool HelpTopicBrowser::isHelpUrl(const QUrl &url)
{
    return url.scheme() == u"qthelp"_s;
}

QVariant HelpTopicBrowser::loadResource(int type, const QUrl &name)
{
    if (!isHelpUrl(name))
        return {};
    QByteArray bytes = m_engine->fileData(name);
    if (bytes.isEmpty()) {
        const QUrl found = m_engine->findFile(name);
        if (found.isValid())
            bytes = m_engine->fileData(found);
    }
    if (bytes.isEmpty()) {
        if (type != QTextDocument::HtmlResource)
            return {};
        const QString path = name.toDisplayString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        return u"<html><head><title>トピックが見つかりません</title></head><body>"
               "<h2>トピックが見つかりません</h2><p>ヘルプ ファイルに「%1」はありません。</p>"
               "</body></html>"_s.arg(path.toHtmlEscaped());
    }
    if (type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(bytes);
    // HTML stays bytes, so that the page's own charset declaration counts.
    return bytes;
}

void HelpTopicBrowser::showNotice(const QString &title, const QString &text)
{
    setHtml(u"<html><head><title>%1</title></head><body><h2>%1</h2>%2</body></html>"_s.arg(
        title.toHtmlEscaped(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal)));
}

void HelpTopicBrowser::followLink(const QUrl &url)
{
    if (isHelpUrl(url)) {
        setSource(url);
        return;
    }
    const QString scheme = url.scheme();
    if (scheme == u"http"_s || scheme == u"https"_s || scheme == u"mailto"_s)
        emit externalLinkActivated(url);
}

} // namespace porukano
