/*
 * Runs one start of the viewer from file name to open window. start() locates and checks the help
 * file, then asks the channel whether another viewer takes the request; only if none does are the
 * collection and the window made. Each failure is reported to the user before start() returns
 * Failed. Window geometry and state are read from the settings when the window is made and written
 * back when the session ends.
 */
#include "HelpViewerSession.h"

#include "HelpViewerChannel.h"
#include "HelpViewerCollection.h"
#include "HelpViewerWindow.h"
#include "MessagePresenter.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

const QString kGeometryKey = u"window/geometry"_s;
const QString kStateKey = u"window/state"_s;

QStringList nativePaths(const QStringList &dirs)
{
    QStringList shown;
    for (const QString &dir : dirs)
        shown.append(QDir::toNativeSeparators(dir));
    return shown;
}

} // namespace

HelpViewerSession::HelpViewerSession(HelpViewerPlaces places, MessagePresenter &messages, QObject *parent)
    : QObject(parent)
    , m_places(std::move(places))
    , m_messages(messages)
{
}

HelpViewerSession::~HelpViewerSession()
{
    // Without a window, after a failure or a handover, the stored settings stay as they are.
    if (m_window) {
        QSettings settings;
        settings.setValue(kGeometryKey, m_window->saveGeometry());
        settings.setValue(kStateKey, m_window->saveState());
    }
}

QString HelpViewerSession::messageTitle()
{
    return HelpViewerWindow::programTitle();
}

void HelpViewerSession::report(const QString &text, const QString &detail)
{
    // The message has no parent widget, since start() reports its problems before the window
    // exists.
    Message message;
    message.title = messageTitle();
    message.text = text;
    message.detail = detail;
    message.icon = QMessageBox::Warning;
    m_messages.present(nullptr, message);
}

HelpViewerSession::Outcome HelpViewerSession::start(const QString &helpFilePath, const HelpViewerRequest &request)
{
    m_helpFile = locateHelpFile(helpFilePath, m_places.searchDirs);
    if (m_helpFile.isEmpty()) {
        const QString shown = QDir::toNativeSeparators(helpFilePath);
        if (isBareHelpFileName(helpFilePath))
            report(u"ヘルプ ファイル「%1」が見つかりません。"_s.arg(shown),
                   u"次の場所を探しました:\n%1"_s.arg(nativePaths(m_places.searchDirs).join(u'\n')));
        else
            report(u"ヘルプ ファイル「%1」が見つかりません。"_s.arg(shown),
                   u"ファイルが移動されたか、削除された可能性があります。"_s);
        return Outcome::Failed;
    }
    // Checked first: without the driver every help file looks broken.
    if (const QString missing = HelpViewerCollection::missingReader(); !missing.isEmpty()) {
        report(u"ヘルプ ファイル「%1」を開けません。"_s.arg(QDir::toNativeSeparators(m_helpFile)), missing);
        return Outcome::Failed;
    }
    if (!HelpViewerCollection::isHelpFile(m_helpFile)) {
        report(u"「%1」はヘルプ ファイルとして開けません。"_s.arg(QDir::toNativeSeparators(m_helpFile)),
               u"ファイルが壊れているか、ヘルプ ファイルではありません。"_s);
        return Outcome::Failed;
    }

    m_channel = std::make_unique<HelpViewerChannel>(m_places.runtimeDir, m_helpFile);
    // Settled before the collection is touched: a viewer that has handed its request over must not
    // write to the collection the open viewer is using.
    if (m_channel->open(request) == HelpViewerChannel::Role::Forwarded)
        return Outcome::Forwarded;

    const QString collection = prepareCollection();
    // prepareCollection() has already told the user why.
    if (collection.isEmpty())
        return Outcome::Failed;

    m_window = std::make_unique<HelpViewerWindow>(collection);
    QSettings settings;
    // On the first run the settings hold nothing; empty data restores nothing, and the size set by
    // the window's constructor stands.
    m_window->restoreGeometry(settings.value(kGeometryKey).toByteArray());
    m_window->restoreState(settings.value(kStateKey).toByteArray());
    // The channel can take a handover on its own thread while the window is being built. Its
    // signal is queued for this thread, so connecting before control goes back to the event loop
    // is early enough.
    connect(m_channel.get(), &HelpViewerChannel::requestReceived, m_window.get(),
            [window = m_window.get()](const HelpViewerRequest &received) {
                window->apply(received);
                window->bringToFront();
            });
    // The window usually has no contents or index yet; apply() then keeps the request until both
    // are built.
    m_window->apply(request);
    m_window->show();
    return Outcome::Showing;
}

QString HelpViewerSession::prepareCollection()
{
    // The shared collection belongs to the viewer that listens; one
    // that shows the file unshared builds its own, to touch nobody's.
    HelpViewerCollection collection;
    if (m_channel->role() == HelpViewerChannel::Role::Primary && !m_places.cacheDir.isEmpty()) {
        collection = HelpViewerCollection::prepare(m_helpFile, m_places.cacheDir);
        if (collection.ok())
            return collection.path;
    }
    // Also the way out when the shared collection could not be prepared. The folder is deleted
    // along with this object, so it is a member: the window reads the collection inside it, and is
    // destroyed first because it is declared later.
    m_privateCache = std::make_unique<QTemporaryDir>();
    if (m_privateCache->isValid()) {
        collection = HelpViewerCollection::prepare(m_helpFile, m_privateCache->path());
        if (collection.ok())
            return collection.path;
    }
    // The error is that of the last attempt, so if no temporary folder could be made, a failure in
    // the cache folder is the one shown.
    report(u"ヘルプ ファイル「%1」を開けません。"_s.arg(QDir::toNativeSeparators(m_helpFile)), collection.error);
    return {};
}

} // namespace porukano
