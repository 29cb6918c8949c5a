#pragma once
#include <QString>

// The Read Me window's text: 71 lines, none wider than 59 cells.
QString ReadMeText();
