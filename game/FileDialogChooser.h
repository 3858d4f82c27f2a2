#pragma once

#include "DataFileChooser.h"

#include <QPointer>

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
    QString choose(const QString &title, bool save) override;

private:
    QPointer<QWidget> m_parent;
    QPointer<QFileDialog> m_dialog;
};

} // namespace porukano
