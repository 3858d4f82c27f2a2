#pragma once

#include "HelpViewerPlaces.h"
#include "HelpViewerRequest.h"

#include <QObject>

#include <memory>

class QTemporaryDir;

namespace porukano {

class HelpViewerChannel;
class HelpViewerWindow;
class MessagePresenter;

// One run of the help viewer: finds the help file, hands the request to a
// viewer already showing that file, or opens the window itself. Every
// problem with the file is told to the user here, in a box of the viewer's
// own; the game that started it shows nothing.
class HelpViewerSession final : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Showing,   // the window is open: run the event loop
        Forwarded, // the viewer already open took the request
        Failed,    // the user has been told why; end with an error
    };

    HelpViewerSession(HelpViewerPlaces places, MessagePresenter &messages, QObject *parent = nullptr);
    ~HelpViewerSession() override;

    Outcome start(const QString &helpFilePath, const HelpViewerRequest &request);

    HelpViewerWindow *window() const { return m_window.get(); }
    // The located help file, once start() has found it.
    QString helpFile() const { return m_helpFile; }

    static QString messageTitle();

private:
    void report(const QString &text, const QString &detail);
    QString prepareCollection();

    HelpViewerPlaces m_places;
    MessagePresenter &m_messages;
    QString m_helpFile;
    std::unique_ptr<HelpViewerChannel> m_channel;
    std::unique_ptr<QTemporaryDir> m_privateCache;
    std::unique_ptr<HelpViewerWindow> m_window;
};

} // namespace porukano
