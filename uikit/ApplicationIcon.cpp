#include "ApplicationIcon.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(u":/porukano/icons/porukano-%1.png"_s.arg(size), QSize(size, size));
    return icon;
}

} // namespace porukano
