// porukano-help: the help viewer the game starts from its Help menu.

#include "HelpViewerApplication.h"

int main(int argc, char *argv[])
{
    return porukano::runHelpViewer(argc, argv);
}
