#pragma once

#include <QPushButton>

namespace porukano {

// A row's Stop button. A reel player stops on what they see, so a key (its
// access key, or Enter for the first row) stops the row at once, exactly as
// a mouse click does, instead of going through the button's animated click,
// which lands a tick later; the button still shows its pressed look for a
// moment.
class StopButton final : public QPushButton
{
    Q_OBJECT

public:
    StopButton(const QString &text, QWidget *parent = nullptr);

    // How long the pressed look stays after a key press.
    static constexpr int PressedLookMs = 100;

    // The key's press: clicked() now, the pressed look for a moment. Does
    // nothing while the button is disabled.
    void pressByKey();

protected:
    bool event(QEvent *event) override;
};

} // namespace porukano
