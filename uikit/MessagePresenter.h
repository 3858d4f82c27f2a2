#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace porukano {

// One modal message. Text and detail are shown as plain text, whatever they
// hold: details often quote a data file or a path.
struct Message
{
    QString title = applicationTitle();
    QString text;
    QString detail;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

    static QString applicationTitle();
};

// Every modal box of the program goes through this seam, so that tests can
// answer boxes without a real one blocking them.
class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    // Returns once the player has dismissed the message.
    virtual void present(QWidget *parent, const Message &message) = 0;
};

// The real thing: a QMessageBox with an OK button only.
class MessageBoxPresenter final : public MessagePresenter
{
public:
    void present(QWidget *parent, const Message &message) override;
};

} // namespace porukano
