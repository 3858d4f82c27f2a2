#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

#include <utility>

class QFont;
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
    // For a question: the buttons offered and the one Enter presses.
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Captions in place of the standard ones, each with its access key
    // ("読み直す(&R)"): the program's own words for what a button does.
    QList<std::pair<QMessageBox::StandardButton, QString>> buttonTexts;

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
    // A question with the message's buttons; returns the one chosen. A
    // presenter that only shows messages answers Cancel, which loses nothing.
    virtual QMessageBox::StandardButton ask(QWidget *parent, const Message &message)
    {
        present(parent, message);
        return QMessageBox::Cancel;
    }
};

// How wide a window must be to show title in its title bar whole, with the
// window's icon and buttons beside it.
int titleBarWidth(const QString &title, const QFont &font);

// The real thing: a QMessageBox with an OK button only.
class MessageBoxPresenter final : public MessagePresenter
{
public:
    void present(QWidget *parent, const Message &message) override;
    QMessageBox::StandardButton ask(QWidget *parent, const Message &message) override;
};

} // namespace porukano
