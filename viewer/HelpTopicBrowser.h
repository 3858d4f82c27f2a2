#pragma once

#include <QTextBrowser>

class QHelpEngineCore;

namespace porukano {

// The topic pane of the help viewer: shows the pages of the help file and
// follows their links. Links out of the help file go to the desktop's
// browser or mail program; files on disk are never read.
class HelpTopicBrowser final : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpTopicBrowser(QHelpEngineCore *engine, QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;

    // A page of the viewer's own in place of a topic, such as a notice that
    // a topic is missing.
    void showNotice(const QString &title, const QString &text);

    static bool isHelpUrl(const QUrl &url);

signals:
    // A link that leads out of the help file was followed.
    void externalLinkActivated(const QUrl &url);

private:
    void followLink(const QUrl &url);

    QHelpEngineCore *m_engine;
};

} // namespace porukano
