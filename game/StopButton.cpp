#include "StopButton.h"

#include <QEvent>
#include <QTimer>

namespace porukano {

StopButton::StopButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
}

void StopButton::pressByKey()
{
    if (!isEnabled())
        return;
    click();
    setDown(true);
    QTimer::singleShot(PressedLookMs, this, [this] { setDown(false); });
}

bool StopButton::event(QEvent *event)
{
    // The access key arrives as a shortcut event, which QAbstractButton
    // answers with an animated click.
    if (event->type() == QEvent::Shortcut) {
        pressByKey();
        return true;
    }
    return QPushButton::event(event);
}

} // namespace porukano
