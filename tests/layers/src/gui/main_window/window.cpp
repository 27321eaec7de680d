// The window layer sees every layer and its own subfolders, by either form.
#include <QString>

#include "../common/dialogs.h"
#include "app/shell.h"
#include "gui/common/dialogs.h"
#include "net/request.h"
