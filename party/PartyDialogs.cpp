/*
 * Answers the party commands' questions with modal Qt dialogs, each call blocking until the user
 * replies.
 */
#include "PartyDialogs.h"

#include "MessagePresenter.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>

namespace porukano {

QString StandardPartyDialogs::saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                           const QString &suggestedName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The pictures folder may be unknown or not exist; the home folder then takes its place.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QFileDialog::getSaveFileName(parent, title, QDir(folder).filePath(suggestedName), filter);
}

bool StandardPartyDialogs::confirm(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, Message::applicationTitle(), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    // Keeps any markup in the text from being rendered.
    box.setTextFormat(Qt::PlainText);
    // Enter pressed by habit answers No.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace porukano
