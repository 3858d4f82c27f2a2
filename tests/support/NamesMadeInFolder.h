#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace porukano::test {

// Every name made in a folder (created there or moved in) while this
// watches it, each seen through inotify's queue however soon it went again:
// a kill can leave behind any file a write makes, for as short a time as it
// is there. Linux only; elsewhere isWatching() is false.
class NamesMadeInFolder
{
public:
    explicit NamesMadeInFolder(const QString &folder)
    {
#ifdef Q_OS_LINUX
        m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_watch >= 0
            && inotify_add_watch(m_watch, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO) < 0) {
            ::close(m_watch);
            m_watch = -1;
        }
#else
        Q_UNUSED(folder);
#endif
    }
    ~NamesMadeInFolder()
    {
#ifdef Q_OS_LINUX
        if (m_watch >= 0)
            ::close(m_watch);
#endif
    }
    NamesMadeInFolder(const NamesMadeInFolder &) = delete;
    NamesMadeInFolder &operator=(const NamesMadeInFolder &) = delete;

    bool isWatching() const
    {
        return m_watch >= 0;
    }

    // Takes in the names queued so far; call it often enough that the queue
    // never fills. False once it overflowed and names may have been lost.
    bool take()
    {
#ifdef Q_OS_LINUX
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t got; m_watch >= 0 && (got = ::read(m_watch, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                m_overflowed = m_overflowed || (event->mask & IN_Q_OVERFLOW);
                if (event->len > 0)
                    m_names.insert(QFile::decodeName(event->name));
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
#endif
        return !m_overflowed;
    }

    const QSet<QString> &names() const
    {
        return m_names;
    }

    // The names that are not "<target>.XXXXXX", six letters or digits not
    // all small, with at most more of the name after another dot: those
    // the clean-up beside target would not remove, or would leave as the
    // user's own. target and anything in except are left out.
    QStringList namesNotOfStaging(const QString &target, const QStringList &except) const
    {
        const QRegularExpression staging(QStringLiteral("^") + QRegularExpression::escape(target)
                                         + QStringLiteral("\\.([A-Za-z0-9]{6})(\\..*)?$"));
        const QRegularExpression word(QStringLiteral("^[a-z]{6}$"));
        QStringList found;
        for (const QString &name : m_names) {
            if (name == target || except.contains(name))
                continue;
            const QRegularExpressionMatch match = staging.match(name);
            if (!match.hasMatch() || word.match(match.captured(1)).hasMatch())
                found << name;
        }
        found.sort();
        return found;
    }

private:
    int m_watch = -1;
    bool m_overflowed = false;
    QSet<QString> m_names;
};

} // namespace porukano::test
