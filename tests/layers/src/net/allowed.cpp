// Every form a file of net may use for its own and lower layers, and other libraries' headers.
#include <net/if.h>
#include <sys/types.h>
#include <text/plain.h>

#include "../text/plain.h"
#include "net/request.h"
#include "request.h"
#include "text/plain.h"
