#include "forms/AppIcon.h"

#include "assets/Zelumo.xpm"

QPixmap ProgramPixmap() { return QPixmap(Zelumo_xpm); }

// Lives in a static library: the linker would drop the resource's
// initialiser unless something calls it.
static void InitIconResource() { Q_INIT_RESOURCE(AppIcon); }

const std::array<int, 8> kProgramIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

QIcon ProgramIconSet() {
    InitIconResource();
    // Every size drawn, so menus, docks and scaled screens never get a
    // stretched 32 x 32 picture.
    QIcon icon;
    for (int size : kProgramIconSizes)
        icon.addFile(QStringLiteral(":/icons/zelumo-%1.png").arg(size), QSize(size, size));
    return icon;
}
