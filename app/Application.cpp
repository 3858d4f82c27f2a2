#include "Application.h"

#include "AppUserModelId.h"
#include "ApplicationIcon.h"
#include "BrowserHelpLauncher.h"
#include "CommandLine.h"
#include "DataFolders.h"
#include "FileDialogChooser.h"
#include "GameOptions.h"
#include "HelpLauncher.h"
#include "HistoryStore.h"
#include "InitApp.h"
#include "JapaneseFonts.h"
#include "MainWindow.h"
#include "MessagePresenter.h"
#include "PartyDialogs.h"
#include "ProcessArguments.h"
#include "QtTranslations.h"
#include "RandomSource.h"
#include "SessionBus.h"
#include "SettingsStore.h"
#include "ShutdownSignals.h"
#include "SingleInstance.h"
#include "SoundOutput.h"
#include "SpeechReader.h"
#include "StandardOutput.h"

#include <QApplication>
#include <QPointer>
#include <QSessionManager>

#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// The window whose settings the process's exit writes, while it is open.
MainWindow *windowAtExit = nullptr;

void writeSettingsAtExit()
{
    if (windowAtExit)
        windowAtExit->unloadAtExit();
}

} // namespace

int runGame(int argc, char *argv[])
{
    // Answered before the QApplication exists, so that they need no display
    // and take no lock.
    if (const std::optional<QString> answer = answerGameOptions(argumentsOfArgv(argc, argv))) {
        prepareStandardStreams();
        return writeText(stdout, *answer) ? 0 : 1;
    }

    // Before the first window, which the task bar groups by this id.
    useAppUserModelId(QStringLiteral(PORUKANO_APP_ID));
    leaveOutMissingSessionBus();
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"porukano"_s);
    QApplication::setDesktopFileName(QStringLiteral(PORUKANO_APP_ID));
    QApplication::setWindowIcon(applicationIcon());
    installFontSubstitutions();
    installQtTranslations(QtTexts::Base);

    // Signals are caught from the start; one that arrives before the window
    // exists ends the process, as there is nothing to keep yet.
    ShutdownSignals shutdownSignals;
    QPointer<MainWindow> mainWindow;
    QObject::connect(&shutdownSignals, &ShutdownSignals::closeRequested, &app, [&mainWindow] {
        if (mainWindow)
            mainWindow->close();
        else
            QCoreApplication::exit(0);
    });

    MessageBoxPresenter messages;
    SingleInstance instance;
    const InitAppResult init = InitApp(instance, messages, QCoreApplication::applicationDirPath());
    if (!init.proceed)
        return 1;
    SeededRandom random;

    SettingsStore store;
    // Left by a copy killed while it saved; only this user's own names.
    store.removeStaleStaging();
    FileDialogChooser chooser;
#ifdef PORUKANO_HELP_VIEWER
    ProcessHelpLauncher help(init.appDir);
#else
    BrowserHelpLauncher help(init.appDir);
#endif

    // The history file is read in the background once the window shows;
    // the audio device is only looked for when the first sound is due.
    HistoryStore history(HistoryStore::userPath());
    StandardPartyDialogs partyDialogs;
    const std::unique_ptr<SoundOutput> sounds = makeSystemSoundOutput();
    ProgramSpeechProcess speech;

    const MainWindowContext context{
        .appDir = init.appDir,
        .versionText = init.versionText,
        .commandLineFile = cmdOfProcess,
        .store = store,
        .messages = messages,
        .chooser = chooser,
        .help = help,
        .random = random,
        .party =
            {
                .history = &history,
                .dialogs = &partyDialogs,
                .sounds = sounds.get(),
                .speech = &speech,
                .speechTools = SpeechTools::installed(),
                .guestAddresses = {}, // this machine's own
            },
    };

    MainWindow window(context);
    mainWindow = &window;
    chooser.setParentWindow(&window);
    chooser.setGameDataFolder(sampleDataFolder());
    window.loadWindow();

    // However the close is asked for, it runs the window's shut-down once,
    // and that ends the process, even from inside a modal dialog's loop.
    QObject::connect(&window, &MainWindow::unloaded, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager &) { window.close(); },
        Qt::DirectConnection);

    // When the display connection breaks (the desktop session ended with the
    // game open), Qt ends the process with exit() from inside the event
    // loop: no close, no shut-down. The settings are written then all the
    // same, as on SIGTERM; everything the window needs is still there, since
    // exit() unwinds no stack.
    windowAtExit = &window;
    store.prepareForWritesAtExit();
    static const bool atExitHooked = std::atexit(writeSettingsAtExit) == 0;
    Q_UNUSED(atExitHooked);

    window.show();
    // Read while the player looks at the window, on a thread of its own.
    history.preload();
    const int status = QApplication::exec();
    windowAtExit = nullptr;
    return status;
}

} // namespace porukano
