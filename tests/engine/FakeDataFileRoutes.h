#pragma once

#include "DataFileRoutes.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace porukano {

using namespace Qt::Literals::StringLiterals;

// File selection without dialogs: a name that is not absolute is completed
// with baseDir, a file exists when it is an ordinary file on disk, and the
// open dialog answers with whatever the test put in dialogAnswer (empty text
// for Cancel).
class FakeDataFileRoutes final : public DataFileRoutes
{
public:
    explicit FakeDataFileRoutes(QStringList &log) : m_log(log) {}

    std::optional<QString> findCurrentFile() override
    {
        m_log << u"findFile %1"_s.arg(currentFile);
        if (currentFile.isEmpty())
            return std::nullopt;
        QString path = currentFile;
        if (!baseDir.isEmpty() && QFileInfo(path).isRelative())
            path = baseDir + u'/' + path;
        if (!QFileInfo(path).isFile())
            return std::nullopt;
        currentFile = path;
        return path;
    }
    std::optional<QString> askDataFile(const QString &title, DataFileMode mode) override
    {
        m_log << u"askDataFile %1 %2"_s.arg(title, mode == DataFileMode::Load ? u"LOAD"_s : u"SAVE"_s);
        if (dialogAnswer.isEmpty())
            return std::nullopt;
        return dialogAnswer;
    }
    void makeCurrent(const QString &path) override
    {
        m_log << u"makeCurrent %1"_s.arg(path);
        currentFile = path;
        madeCurrent = path;
    }

    QString currentFile;
    QString baseDir;
    QString dialogAnswer;
    QString madeCurrent; // the last path the game made current

private:
    QStringList &m_log;
};

} // namespace porukano
