#pragma once

#include "HelpLauncher.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace porukano {

// The help commands where the build has no help viewer (a Qt without QtHelp,
// as on Windows): the help's topics are HTML pages in the folder "help"
// beside the game, opened in the user's web browser. The contents command
// opens the contents page, the finder the keyword index page. The browser
// reports a missing page itself, as the viewer reports a missing help file.
class BrowserHelpLauncher final : public HelpLauncher
{
public:
    // Hands a page to the browser; the default is QDesktopServices::openUrl.
    using PageOpener = std::function<bool(const QUrl &)>;

    // appDir: the game's own folder, with or without its closing separator.
    explicit BrowserHelpLauncher(const QString &appDir, PageOpener opener = {});

    // The help file path is the viewer's: the pages are found by the game's
    // folder alone.
    void showContents(const QString &helpFilePath) override;
    void showFinder(const QString &helpFilePath) override;

    QUrl contentsPage() const;
    QUrl keywordPage() const;

    static QString folderName();
    static QString contentsPageName();
    static QString keywordPageName();

private:
    QUrl page(const QString &name) const;

    QString m_appDir;
    PageOpener m_opener;
};

} // namespace porukano
