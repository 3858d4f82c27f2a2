#pragma once

#include "GameFrontEnd.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace porukano {

using namespace Qt::Literals::StringLiterals;

// File selection without dialogs: a name that is not absolute is completed
// with baseDir, a file exists when it is an ordinary file on disk, and the
// open dialog answers with whatever the test put in dialogAnswer.
class FakeDataFileRoutes final : public DataFileRoutes
{
public:
    explicit FakeDataFileRoutes(QStringList &log) : m_log(log) {}

    QString findFile(QString &path) override
    {
        m_log << u"findFile %1"_s.arg(path);
        if (path.isEmpty())
            return {};
        if (!baseDir.isEmpty() && QFileInfo(path).isRelative())
            path = baseDir + u'/' + path;
        return QFileInfo(path).isFile() ? path : QString();
    }
    QString askDataFile(const QString &title, const QString &mode) override
    {
        m_log << u"askDataFile %1 %2"_s.arg(title, mode);
        return dialogAnswer;
    }
    void oldFileChenge() override { m_log << u"oldFileChenge"_s; }

    QString baseDir;
    QString dialogAnswer;

private:
    QStringList &m_log;
};

} // namespace porukano
