#include "FileDialogChooser.h"

#include "DataFileFilters.h"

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
