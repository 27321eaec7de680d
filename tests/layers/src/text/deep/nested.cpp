// A file in a subfolder belongs to its layer: text sees neither net nor anything outside src/.
#include "../../../outside.h"
#include "../../net/request.h"
#include "../plain.h"
