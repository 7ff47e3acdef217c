#pragma once

#include <QIcon>

// The program's icon: a blue number plate.
QIcon ProgramIcon();
