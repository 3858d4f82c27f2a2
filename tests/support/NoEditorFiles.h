#pragma once

#include "EditorFileChooser.h"

#include <QStringList>

#include <optional>

namespace porukano::test {

// Stands in for the editor's file dialogs: every save dialog is cancelled
// (and counted), no starter file is chosen, and an open dialog answers
// toOpen after noting the folder it would have started in.
class NoEditorFiles final : public EditorFileChooser
{
public:
    std::optional<SaveChoice> chooseSave(QWidget *, const QString &, const std::optional<DataFileFormat> &) override
    {
        ++saveAsked;
        return std::nullopt;
    }
    std::optional<int> chooseStart(QWidget *, const QList<StarterFile> &) override { return std::nullopt; }
    std::optional<QString> chooseOpen(QWidget *, const QString &folder) override
    {
        folders << folder;
        return toOpen;
    }
    int saveAsked = 0;
    std::optional<QString> toOpen;
    QStringList folders;
};

} // namespace porukano::test
