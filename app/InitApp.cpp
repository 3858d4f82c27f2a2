#include "InitApp.h"

#include "MessagePresenter.h"
#include "VersionText.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QString appDirFrom(const QString &applicationDir)
{
    // In the system's own form: a name completed with it reads on Windows
    // as Windows writes paths, in the caption and in the recent files too.
    const QChar separator = QDir::separator();
    QString dir = QDir::toNativeSeparators(applicationDir);
    if (!dir.endsWith(separator))
        dir += separator;
    return dir;
}

InitAppResult InitApp(SingleInstance &instance, MessagePresenter &messages, const QString &applicationDir)
{
    InitAppResult result;
    // A lock that cannot be made at all (no writable runtime or temporary
    // folder) says nothing about another copy, so the game still starts.
    if (instance.acquire() == SingleInstance::Outcome::AlreadyRunning) {
        Message message;
        message.title = u"エラーメッセージ"_s;
        message.text = u"二重起動不許可"_s;
        message.icon = QMessageBox::Warning;
        messages.present(nullptr, message);
        return result;
    }
    result.proceed = true;
    result.appDir = appDirFrom(applicationDir);
    result.versionText = programVersionText();
    return result;
}

} // namespace porukano
