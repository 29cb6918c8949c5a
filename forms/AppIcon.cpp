#include "forms/AppIcon.h"

#include "assets/Zelumo.xpm"

QPixmap ProgramPixmap() { return QPixmap(Zelumo_xpm); }

QIcon ProgramIconSet() { return QIcon(ProgramPixmap()); }
