#include "HelpViewerApplication.h"

#include "ApplicationIcon.h"
#include "HelpViewerRequest.h"
#include "HelpViewerSession.h"
#include "JapaneseFonts.h"
#include "MessagePresenter.h"
#include "QtTranslations.h"
#include "VersionText.h"

#include <QApplication>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

int runHelpViewer(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(u"porukano"_s);
    QApplication::setApplicationName(u"porukano-help"_s);
    QApplication::setApplicationDisplayName(u"ポルカノ ヘルプ"_s);
    QApplication::setApplicationVersion(programVersionText());
    QApplication::setDesktopFileName(u"porukano-help"_s);
    QApplication::setWindowIcon(applicationIcon());

    // Qt's own texts too (context menus, command-line errors) are Japanese.
    installQtTranslations();
    installFontSubstitutions();

    const HelpViewerCommandLine commandLine = HelpViewerCommandLine::parse(QCoreApplication::arguments());
    if (!commandLine.text.isEmpty()) {
        std::fputs(commandLine.text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "porukano-help: %s\n", commandLine.error.toLocal8Bit().constData());
        return 2;
    }

    MessageBoxPresenter messages;
    HelpViewerSession session(HelpViewerPlaces::defaultPlaces(), messages);
    switch (session.start(commandLine.helpFile, commandLine.request)) {
    case HelpViewerSession::Outcome::Showing:
        return QApplication::exec();
    case HelpViewerSession::Outcome::Forwarded:
        return 0;
    case HelpViewerSession::Outcome::Failed:
        break;
    }
    return 1;
}

} // namespace porukano
