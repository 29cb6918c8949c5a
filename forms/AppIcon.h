#pragma once
#include <QIcon>
#include <QPixmap>

#include "forms/IconSizes.h"

// The program's 32 x 32, 16-colour picture, as the About box shows it.
QPixmap ProgramPixmap();

// The application's icon: every size of kProgramIconSizes, each made when
// first asked for. It lists the sizes up to 128 px, what a
// window hands its manager; 256 px is drawn when asked for.
QIcon ProgramIconSet();
