#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace porukano {

// A themed data file installed with the game, from which a player starts a
// file of their own. Its first line names the theme: ";テーマ: 学校".
struct StarterFile
{
    QString theme;
    QString path;
};

// The starter files ("starter-*.DAT") of the first folder of dirs that has
// any, in the order of their names.
QList<StarterFile> findStarterFiles(const QStringList &dirs);

// The theme a starter file's text names on its first line, or empty text.
QString starterTheme(const QString &text);

} // namespace porukano
