#pragma once

#include "DataFileChooser.h"

#include <QPointer>
#include <QString>

class QFileDialog;
class QWidget;

namespace porukano {

// The data file dialog: one QFileDialog, owned by the main window and reused,
// so that it opens again where the player was the last time.
class FileDialogChooser final : public DataFileChooser
{
public:
    FileDialogChooser() = default;
    ~FileDialogChooser() override;

    void setParentWindow(QWidget *window) { m_parent = window; }
    // The folder of the game's own data files, named in the dialog's
    // sidebar; none when empty.
    void setGameDataFolder(const QString &folder) { m_dataFolder = folder; }
    QString choose(const QString &title, bool save) override;

    // The sidebar's name of the game's data folder.
    static QString gameDataPlaceName();

private:
    void makeDialog();
    void placeOverParent();

    QPointer<QWidget> m_parent;
    QPointer<QFileDialog> m_dialog;
    QString m_dataFolder;
};

} // namespace porukano
