#pragma once

#include "DataFileRoutes.h"

#include <utility>

namespace porukano::bench {

// File selection whose current file is always there.
class FixedDataFile final : public DataFileRoutes
{
public:
    explicit FixedDataFile(QString path) : m_path(std::move(path)) {}

    std::optional<QString> findCurrentFile() override { return m_path; }
    std::optional<QString> askDataFile(const QString &, DataFileMode) override { return std::nullopt; }
    void makeCurrent(const QString &path) override { m_path = path; }

private:
    QString m_path;
};

} // namespace porukano::bench
