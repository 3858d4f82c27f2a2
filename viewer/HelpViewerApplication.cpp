#include "HelpViewerApplication.h"

#include "ApplicationIcon.h"
#include "HelpViewerRequest.h"
#include "HelpViewerSession.h"
#include "JapaneseFonts.h"
#include "MessagePresenter.h"
#include "ProcessArguments.h"
#include "QtTranslations.h"
#include "VersionText.h"

#include <QApplication>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

void nameApplication()
{
    QCoreApplication::setOrganizationName(u"porukano"_s);
    QCoreApplication::setApplicationName(u"porukano-help"_s);
    QCoreApplication::setApplicationVersion(programVersionText());
}

// --help, --version and a wrong command line, answered by a QCoreApplication:
// no display and no platform plugin are needed, so tools such as help2man
// can run them on a build machine.
int answerWithoutWindow(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    nameApplication();
    // Qt's own texts of the usage and the command-line errors are Japanese.
    installQtTranslations(QtTexts::BaseAndHelp);
    const HelpViewerCommandLine commandLine = HelpViewerCommandLine::parse(QCoreApplication::arguments());
    if (!commandLine.text.isEmpty()) {
        std::fputs(commandLine.text.toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "porukano-help: %s\n", commandLine.error.toLocal8Bit().constData());
    return 2;
}

} // namespace

int runHelpViewer(int argc, char *argv[])
{
    // Decided before any application exists; the parse needs none.
    const HelpViewerCommandLine early = HelpViewerCommandLine::parse(argumentsOfArgv(argc, argv));
    if (!early.text.isEmpty() || !early.error.isEmpty())
        return answerWithoutWindow(argc, argv);

    QApplication app(argc, argv);
    nameApplication();
    QApplication::setApplicationDisplayName(u"ポルカノ ヘルプ"_s);
    // The window manager and the task bar find the viewer's own desktop
    // entry by this name, and with it the game's icon.
    QApplication::setDesktopFileName(QStringLiteral(PORUKANO_APP_ID) + u".help"_s);
    QApplication::setWindowIcon(applicationIcon());

    // Qt's own texts too (context menus, command-line errors) are Japanese.
    installQtTranslations(QtTexts::BaseAndHelp);
    installFontSubstitutions();

    // Parsed again from the application's arguments, which hold file names
    // as the system gave them.
    const HelpViewerCommandLine commandLine = HelpViewerCommandLine::parse(QCoreApplication::arguments());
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
