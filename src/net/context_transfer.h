#pragma once

#include "net/net_context.h"
#include "net/transfer.h"

namespace vendral::net {

// A request description with the parts the program decides rather than the caller: the extra trust
// anchor, the body cap and the run's stop signal. The request facilities start from it.
TransferRequest ContextTransfer(const NetContext& context);

// Performs `request` over the context's connection pool and notes how it ended in the context's
// request record.
TransferOutcome PerformInContext(const TransferRequest& request, const NetContext& context);

}  // namespace vendral::net
