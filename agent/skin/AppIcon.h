#pragma once

#include <QIcon>

// The program's icon (128): a white T on the dongle's blue.
QIcon appIcon();
