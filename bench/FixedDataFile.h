#pragma once

#include "GameFrontEnd.h"

namespace porukano::bench {

// File selection that always finds the file it was given.
class FixedDataFile final : public DataFileRoutes
{
public:
    QString findFile(QString &path) override { return path; }
    QString askDataFile(const QString &, const QString &) override { return {}; }
    void oldFileChenge() override {}
};

} // namespace porukano::bench
