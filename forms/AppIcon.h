#pragma once
#include <array>

#include <QIcon>
#include <QPixmap>

// The program's 32 x 32, 16-colour picture, as the About box shows it.
QPixmap ProgramPixmap();

// The sizes the window icon is drawn in, from the scalable design.
extern const std::array<int, 8> kProgramIconSizes;

// The application's icon: every size of kProgramIconSizes, each made when
// first asked for. It lists the sizes up to 128 px, what a window hands its
// manager; 256 px is drawn when asked for.
QIcon ProgramIconSet();
