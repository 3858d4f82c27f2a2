#include "Application.h"

int main(int argc, char *argv[])
{
    return porukano::runGame(argc, argv);
}
