#pragma once

#include <QDir>
#include <QString>
#include <QtGlobal>

namespace porukano {

// The folder of engine fixtures, handed to every test by the test runner.
inline QString engineFixture(const QString &name)
{
    const QString root = qEnvironmentVariable("PORUKANO_TEST_DATA");
    return QDir(root).filePath(QStringLiteral("engine/") + name);
}

} // namespace porukano
