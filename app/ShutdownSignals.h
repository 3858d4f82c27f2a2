#pragma once

#include <QObject>

class QSocketNotifier;

namespace porukano {

// Turns SIGTERM, SIGHUP and SIGINT into a signal on the event loop, so that
// they close the window the regular way and the settings are written.
// A signal handler may do almost nothing, so it writes one byte into a
// socket pair whose other end the event loop watches.
class ShutdownSignals final : public QObject
{
    Q_OBJECT

public:
    explicit ShutdownSignals(QObject *parent = nullptr);
    ~ShutdownSignals() override;

signals:
    void closeRequested();

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace porukano
