#pragma once
// The windows see the window layer and, of the core, app/; its own subfolders by either form;
// the rest of the core only through the window layer.
#include <QString>

#include "../common/dialogs.h"
#include "app/shell.h"
#include "desktop/session.h"
#include "gui/common/dialogs.h"
#include "net/request.h"
