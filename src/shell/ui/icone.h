#pragma once

#include <QIcon>

// The program's icon, drawn at start: a roof over the letter L.
QIcon iconeLogera();
