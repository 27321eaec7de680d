#include "net/context_transfer.h"

#include "net/request_fault.h"

namespace vendral::net {

TransferRequest ContextTransfer(const NetContext& context) {
  TransferRequest transfer;
  transfer.caFile = context.caFile;
  transfer.maxBodyBytes = context.maxBodyBytes;
  transfer.control.cancel = context.cancel.get();
  return transfer;
}

TransferOutcome PerformInContext(const TransferRequest& request, const NetContext& context) {
  TransferOutcome outcome = PerformTransfer(request, context.connections.get());
  if (context.lastRequest) context.lastRequest->lastFault = ClassifyTransfer(outcome);
  return outcome;
}

}  // namespace vendral::net
