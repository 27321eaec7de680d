/*
 * Appends header lines only when they are not already mentioned, and picks the reply header block
 * that is handed on.
 */
#include "net/request_headers.h"

#include "net/transfer.h"
#include "text/text_between.h"

namespace vendral::net {

bool HeadersMention(std::string_view headers, std::string_view word) {
  return text::FindMarker(headers, word) != std::string_view::npos;
}

void AddUnlessMentioned(std::string& headers, std::string_view word, std::string_view line) {
  if (!HeadersMention(headers, word)) headers += line;
}

std::string ReadableHeaderBlock(TransferOutcome& outcome) {
  // The block is moved out of the outcome, so its copy there should not be read again. A block of
  // kHeaderBufferChars characters or more becomes that many blanks.
  if (outcome.responded && outcome.headerBlock.size() < kHeaderBufferChars) return std::move(outcome.headerBlock);
  return std::string(kHeaderBufferChars, ' ');
}

}  // namespace vendral::net
