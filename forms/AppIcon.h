#pragma once
#include <QIcon>
#include <QPixmap>

// The program's 32 x 32, 16-colour picture.
QPixmap ProgramPixmap();
QIcon ProgramIconSet();
