/*
 * Turns the data files found on disk into a submenu of playable entries. Each time the submenu is
 * about to show, the folder callback is asked again, the files of one folder are gathered, and the
 * old entries give way to new ones. Choosing an entry only passes its path to the play callback.
 */
#include "QuickPlayMenu.h"

#include "DataFolders.h"
#include "PlainText.h"
#include "StarterFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QList<QuickPlayFile> quickPlayFiles(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString sample = QDir(folder).filePath(sampleDataFileName());
        if (!QFileInfo(sample).isFile())
            continue;
        QList<QuickPlayFile> files{{u"見本(&0)"_s, QDir::cleanPath(sample)}};
        // Starters come from the sample's own folder alone, so files of two folders never mix;
        // with no starters the list is just the sample.
        const QList<StarterFile> starters = findStarterFiles({folder});
        for (qsizetype i = 0; i < starters.size(); ++i) {
            // A theme is data: shown as it is written, with no access key of
            // its own; its number is the key.
            QString caption = literalMenuText(visibleText(starters[i].theme));
            // Key 0 belongs to the sample, so index 0 gets 1 and index 8 gets 9; from the tenth
            // starter on there is no digit left.
            if (i < 9)
                caption += u"(&%1)"_s.arg(i + 1);
            files.append({caption, QDir::cleanPath(starters[i].path)});
        }
        return files;
    }
    return {};
}

QuickPlayMenu::QuickPlayMenu(QMenu *parentMenu, std::function<QStringList()> folders,
                             std::function<void(const QString &)> play)
    : QObject(parentMenu)
    , m_folders(std::move(folders))
    , m_play(std::move(play))
{
    m_menu = parentMenu->addMenu(u"すぐに遊ぶ(&P)"_s);
    m_menu->setObjectName(u"QuickPlay"_s);
    m_menu->menuAction()->setObjectName(u"QuickPlay_Action"_s);
    m_menu->menuAction()->setStatusTip(u"見本やテーマつきのデータファイルで、すぐにゲームを始めます"_s);
    connect(m_menu, &QMenu::aboutToShow, this, &QuickPlayMenu::refresh);
}

void QuickPlayMenu::refresh()
{
    // Clearing deletes the actions this menu owns, and their connections with them, so reopening
    // does not pile up entries.
    m_menu->clear();
    const QList<QuickPlayFile> files = quickPlayFiles(m_folders());
    if (files.isEmpty()) {
        m_menu->addAction(u"(データファイルが見つかりません)"_s)->setEnabled(false);
        return;
    }
    for (const QuickPlayFile &file : files) {
        QAction *item = m_menu->addAction(file.caption);
        item->setStatusTip(visibleText(QDir::toNativeSeparators(file.path)));
        // The handler keeps its own copy, because the list is gone by the time an entry is chosen.
        const QString path = file.path;
        connect(item, &QAction::triggered, this, [this, path] { m_play(path); });
    }
}

} // namespace porukano
