#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "net/com_request.h"
#include "net/guarded_fetch.h"
#include "net/timed_request.h"
#include "net_test_support.h"

namespace vendral::net {
namespace {

using namespace std::chrono_literals;
using namespace vendral::net::testing;

class ConcurrentRequestsTest : public NetFixture {};

// Five workers at once, as a generation run has them: all three facilities, the shared cookie store
// written and read from every thread, and callers that give up on slow answers while others finish.
TEST_F(ConcurrentRequestsTest, WorkersShareTheCookieStoreAndAbandonSafely) {
  StartServer([](const RecordedRequest& request) {
    if (request.target.rfind("/slow", 0) == 0) return DelayedReply(2s);
    return TextReply("ok " + request.target, {{"Set-Cookie", "t" + request.target.substr(1) + "=1; path=/"}});
  });
  constexpr int kWorkers = 5;
  constexpr int kRounds = 8;
  std::atomic<int> answered = 0;
  std::atomic<int> gaveUp = 0;
  std::vector<std::thread> workers;
  for (int worker = 0; worker < kWorkers; ++worker) {
    workers.emplace_back([&, worker] {
      for (int round = 0; round < kRounds; ++round) {
        const std::string name = std::to_string(worker) + "_" + std::to_string(round);
        std::string address = HttpUrl("/" + name);
        std::string body;
        switch (round % 4) {
          case 0: {
            TimedRequestArguments arguments;
            arguments.returnedCookies.emplace();
            body = TimedRequest(net_, address, arguments);
            break;
          }
          case 1: {
            GuardedFetchArguments arguments;
            arguments.useCookieStore = true;
            body = GuardedFetch(net_, address, arguments);
            break;
          }
          case 2:
            body = ComRequest(net_, address);
            break;
          default: {
            std::string slow = HttpUrl("/slow" + name);
            TimedRequestArguments arguments;
            arguments.timeoutSeconds = 3;
            arguments.returnedCookies.emplace("kept");
            if (TimedRequest(net_, slow, arguments) == TimedRequestTimeoutMessage() &&
                *arguments.returnedCookies == "kept")
              ++gaveUp;
            continue;
          }
        }
        if (body == "ok /" + name) ++answered;
      }
    });
  }
  for (auto& thread : workers) thread.join();
  EXPECT_EQ(answered.load(), kWorkers * kRounds * 3 / 4);
  EXPECT_EQ(gaveUp.load(), kWorkers * kRounds / 4);
  // Page requests and guarded fetches with the store flag kept their cookies: 5 workers x 2 rounds each.
  EXPECT_EQ(net_.cookies->Lines().size(), static_cast<size_t>(kWorkers * kRounds / 2));
}

}  // namespace
}  // namespace vendral::net
