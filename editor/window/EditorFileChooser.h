#pragma once

#include "DataFileFormat.h"
#include "StarterFiles.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace porukano {

// The editor's modal choices: where to save, and what a new file starts
// from. Tests answer them with a fake.
class EditorFileChooser
{
public:
    virtual ~EditorFileChooser() = default;

    struct SaveChoice
    {
        QString path;
        DataFileFormat format;
    };
    // A save dialog starting at suggested, where the player also picks the
    // form: the file's own (current, when it has one, offered first), UTF-8
    // with LF, or Shift_JIS with CR LF. Nothing on Cancel.
    virtual std::optional<SaveChoice> chooseSave(QWidget *parent, const QString &suggested,
                                                 const std::optional<DataFileFormat> &current) = 0;

    // What a new file starts from: -1 the empty template, else the index of
    // a starter file. Nothing on Cancel.
    virtual std::optional<int> chooseStart(QWidget *parent, const QList<StarterFile> &starters) = 0;

    // A data file to open, starting in folder. A chooser that offers no
    // files to open answers as Cancel does: nothing.
    virtual std::optional<QString> chooseOpen(QWidget *parent, const QString &folder)
    {
        Q_UNUSED(parent);
        Q_UNUSED(folder);
        return std::nullopt;
    }
};

// The real dialogs.
class DialogEditorFileChooser final : public EditorFileChooser
{
public:
    std::optional<SaveChoice> chooseSave(QWidget *parent, const QString &suggested,
                                         const std::optional<DataFileFormat> &current) override;
    std::optional<int> chooseStart(QWidget *parent, const QList<StarterFile> &starters) override;
    std::optional<QString> chooseOpen(QWidget *parent, const QString &folder) override;
};

// The forms a save offers, in order, each with its filter text: the file's
// own first when it has one, then UTF-8 with LF and Shift_JIS with CR LF.
struct SaveFormatChoice
{
    QString filter;
    DataFileFormat format;
};
QList<SaveFormatChoice> saveFormatChoices(const std::optional<DataFileFormat> &current);

// The texts the new-file choice offers, the empty template first.
QStringList startChoiceTexts(const QList<StarterFile> &starters);

} // namespace porukano
