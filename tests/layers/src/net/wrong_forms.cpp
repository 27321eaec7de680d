// Each line reaches the app layer, which net must not see.
#include <../app/shell.h>
#include <app/shell.h>
#include "../app/shell.h"
#include "/usr/include/app/shell.h"
#include "app/shell.h"
#include "text/../app/shell.h"
#include SHELL_HEADER
#include <QString>
