#pragma once

namespace vendral::net {

// Initialises libcurl for the process once, before the first handle is made from any thread.
void EnsureCurlGlobal();

}  // namespace vendral::net
