#pragma once
#include <array>

#include <QIcon>
#include <QPixmap>

// The program's 32 x 32, 16-colour picture, as the About box shows it.
QPixmap ProgramPixmap();

// The sizes the window icon is drawn in, from the scalable design.
extern const std::array<int, 8> kProgramIconSizes;

// The application's icon in every size of kProgramIconSizes.
QIcon ProgramIconSet();
