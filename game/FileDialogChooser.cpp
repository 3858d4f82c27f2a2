#include "FileDialogChooser.h"

#include "DataFileFilters.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>

namespace porukano {

FileDialogChooser::~FileDialogChooser()
{
    // Without a parent the dialog is ours to delete; with one, the window
    // deletes it first and the guard is already null.
    if (m_dialog && !m_dialog->parent())
        delete m_dialog;
}

QString FileDialogChooser::choose(const QString &title, bool save)
{
    if (!m_dialog) {
        m_dialog = new QFileDialog(m_parent);
        // The patterns spell out both letter cases, which only clutters the
        // list; the descriptions already name the extension.
        m_dialog->setOption(QFileDialog::HideNameFilterDetails);
        m_dialog->setNameFilters(dataFileNameFilters());
        // The name box's completion list is a window of its own, and Enter
        // on a name typed in full closes the dialog but not the list, which
        // then holds the keyboard. It goes with the dialog, and the keyboard
        // goes back to the window.
        QObject::connect(m_dialog, &QDialog::finished, m_dialog, [dialog = m_dialog.data()] {
            for (QCompleter *completer : dialog->findChildren<QCompleter *>())
                completer->popup()->hide();
            if (QWidget *owner = dialog->parentWidget())
                owner->window()->activateWindow();
        });
    }
    m_dialog->setWindowTitle(title);
    m_dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    m_dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    m_dialog->setWindowModality(Qt::WindowModal);
    if (m_dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = m_dialog->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}

} // namespace porukano
