#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

namespace porukano {

// One data file the game ships, as the quick-play menu offers it.
struct QuickPlayFile
{
    QString caption; // as the menu shows it, access key included
    QString path;
};

// The sample and the themed starter files of the first folder of folders
// that holds the sample, in that order: what a new player can play at once.
QList<QuickPlayFile> quickPlayFiles(const QStringList &folders);

// すぐに遊ぶ: a submenu that lists the game's own data files; choosing one
// hands its path on, to be made current and played. The list is read when
// the menu opens, not at start-up.
class QuickPlayMenu final : public QObject
{
    Q_OBJECT

public:
    QuickPlayMenu(QMenu *parentMenu, std::function<QStringList()> folders, std::function<void(const QString &)> play);

    QMenu *menu() const { return m_menu; }
    // Filled afresh from the folders, as opening the menu does.
    void refresh();

private:
    QMenu *m_menu = nullptr;
    std::function<QStringList()> m_folders;
    std::function<void(const QString &)> m_play;
};

} // namespace porukano
