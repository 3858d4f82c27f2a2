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
    QList<Message> shown;
};

} // namespace porukano::test
