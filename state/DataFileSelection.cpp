/*
 * Keeps the current data file, its caption and the recent-file list in step. Paths given by name
 * are tested by existingFile, those chosen in the dialog by AskDataFile, and what passes goes to
 * makeCurrent. loadRecentFiles belongs before the first makeCurrent, which already changes the
 * list.
 */
#include "DataFileSelection.h"

#include "AskDataFile.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

DataFileSelection::DataFileSelection(QString appDir, DataFileChooser &chooser, CurrentFileCaption &caption,
                                     RecentFilesMenu &menu)
    : m_appDir(std::move(appDir))
    , m_chooser(chooser)
    , m_caption(caption)
    , m_recent(menu)
{
}

FoundFile DataFileSelection::findFile(const QString &path) const
{
    return FindFile(path, m_appDir);
}

std::optional<QString> DataFileSelection::existingFile(const QString &path) const
{
    FoundFile found = findFile(path);
    if (!found.exists)
        return std::nullopt;
    return std::move(found.path);
}

void DataFileSelection::loadRecentFiles(const ValueStore &store)
{
    m_recent.load(store);
    m_recent.fillMenu();
}

bool DataFileSelection::saveRecentFiles(ValueStore &store) const
{
    return m_recent.save(store);
}

void DataFileSelection::takeCommandLineFile(const QString &named)
{
    if (named.isEmpty())
        return;
    // A missing file clears the current one but leaves the caption and the recent-file list alone.
    if (const std::optional<QString> found = existingFile(named))
        makeCurrent(*found);
    else
        m_currentFile.clear();
}

void DataFileSelection::FileLoad(const QString &File1)
{
    const std::optional<QString> chosen =
        File1.isEmpty() ? askDataFile(u"データを開く"_s, DataFileMode::Load) : existingFile(File1);
    if (chosen)
        makeCurrent(*chosen);
}

void DataFileSelection::OldFileChenge()
{
    m_recent.OldFileChenge(m_currentFile);
}

std::optional<QString> DataFileSelection::findCurrentFile()
{
    // The path is replaced only on success, so a file that has gone is still named by
    // m_currentFile and can be looked for again.
    std::optional<QString> found = existingFile(m_currentFile);
    if (found)
        m_currentFile = *found;
    return found;
}

std::optional<QString> DataFileSelection::askDataFile(const QString &title, DataFileMode mode)
{
    return AskDataFile(m_chooser, title, mode, m_appDir);
}

void DataFileSelection::makeCurrent(const QString &path)
{
    // Set first, because OldFileChenge reads m_currentFile, not path.
    m_currentFile = path;
    m_caption.showCurrentFile(m_currentFile);
    OldFileChenge();
}

} // namespace porukano
