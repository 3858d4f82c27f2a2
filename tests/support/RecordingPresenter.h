#pragma once

#include "MessagePresenter.h"

#include <QList>

namespace porukano::test {

// Stands in for the modal message boxes: records each message instead of
// waiting for a player to dismiss it.
class RecordingPresenter final : public MessagePresenter
{
public:
    void present(QWidget *, const Message &message) override { shown.append(message); }
    // Questions are recorded too, and answered from the script in turn
    // (Cancel once it runs out).
    QMessageBox::StandardButton ask(QWidget *, const Message &message) override
    {
        shown.append(message);
        return answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
    }
    QList<Message> shown;
    QList<QMessageBox::StandardButton> answers;
};

} // namespace porukano::test
