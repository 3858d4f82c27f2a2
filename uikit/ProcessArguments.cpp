/*
 * Decodes each of the argc strings in order, so argv[0] stays at index 0.
 */
#include "ProcessArguments.h"

namespace porukano {

QStringList argumentsOfArgv(int argc, const char *const *argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace porukano
