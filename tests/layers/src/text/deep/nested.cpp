// A file in a subfolder belongs to its layer: text sees neither net nor anything outside src/.
#include "../../net/request.h"
#include "../../../outside.h"
#include "../plain.h"
