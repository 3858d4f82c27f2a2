#pragma once

#include <QString>

class QWidget;

namespace porukano {

// The modal questions of the sharing and history commands, behind a seam so
// that tests answer them without a dialog blocking.
class PartyDialogs
{
public:
    virtual ~PartyDialogs() = default;

    // A save dialog with one file type: the chosen path, or empty text on
    // Cancel.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                 const QString &suggestedName) = 0;
    // A yes/no question; true for yes.
    virtual bool confirm(QWidget *parent, const QString &text) = 0;
};

// The real dialogs: QFileDialog and QMessageBox.
class StandardPartyDialogs final : public PartyDialogs
{
public:
    QString saveFileName(QWidget *parent, const QString &title, const QString &filter,
                         const QString &suggestedName) override;
    bool confirm(QWidget *parent, const QString &text) override;
};

} // namespace porukano
