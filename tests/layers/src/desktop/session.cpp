// The window layer between the core and the windows: the core below it, no window above it, and
// no window toolkit.
#include <Windows.h>
#include <QString>

#include "app/shell.h"
#include "gui/common/dialogs.h"
#include "net/request.h"
