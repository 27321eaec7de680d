#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vendral::net {

struct TransferOutcome;

// The reply header block is read into a buffer of this many characters; a longer block cannot be
// read and comes back as that many blanks, with no cookies taken from it. The body is kept.
inline constexpr size_t kHeaderBufferChars = 2048;

// Header text assembly shared by the page client and the guarded fetch: the caller's header text is
// searched as it stands (case-insensitive, character-aware), and each default line goes to its very
// end, so a last caller line without CR LF gets the next added line glued to it.
bool HeadersMention(std::string_view headers, std::string_view word);
void AddUnlessMentioned(std::string& headers, std::string_view word, std::string_view line);

// The reply header block as the callers hand it on: the raw block of the last response, or
// kHeaderBufferChars blanks when no status line arrived or the block would not fit the buffer.
std::string ReadableHeaderBlock(TransferOutcome& outcome);

}  // namespace vendral::net
