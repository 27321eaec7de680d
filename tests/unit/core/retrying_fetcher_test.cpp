#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "item/net_item_fetcher.h"
#include "item/step_gate.h"
#include "loopback_server/loopback_server.h"
#include "support/wait_until.h"

namespace vendral::item {
namespace {

using namespace std::chrono_literals;

enum class Fault { kReset, kClose, kServerError, kTruncate, kStall, kNotFound };

loopback::Reply FaultReply(Fault fault) {
  loopback::Reply reply;
  reply.body = "fault body";
  switch (fault) {
    case Fault::kReset:
      reply.resetConnection = true;
      break;
    case Fault::kClose:
      reply.closeWithoutReply = true;
      break;
    case Fault::kServerError:
      reply.status = 503, reply.reason = "Service Unavailable";
      break;
    case Fault::kTruncate:
      reply.body = std::string(2000, 'x'), reply.truncateBodyAt = 100;
      break;
    case Fault::kStall:
      reply.delay = 30s;  // far past every facility's limit; the server's stop cuts it short
      break;
    case Fault::kNotFound:
      reply.status = 404, reply.reason = "Not Found";
      break;
  }
  return reply;
}

// The first `faults` requests get the fault, the rest the whole answer "good".
class FaultyServer {
 public:
  FaultyServer(Fault fault, int faults)
      : server_([this, fault, faults](const loopback::RecordedRequest&) {
          if (served_++ < faults) return FaultReply(fault);
          loopback::Reply reply;
          reply.body = "good";
          return reply;
        }) {
    EXPECT_TRUE(server_.Start()) << server_.Error();
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(server_.HttpPort()) + "/a"; }
  int Served() const { return served_; }

 private:
  std::atomic<int> served_{0};
  loopback::LoopbackServer server_;
};

using Facility = std::string (*)(ItemFetcher&, const std::string&);
const struct {
  const char* name;
  Facility call;
} kFacilities[] = {
    {"guarded fetch", [](ItemFetcher& f, const std::string& a) { return f.Get(a); }},
    {"timed request", [](ItemFetcher& f, const std::string& a) { return f.GetWithHeaders(a, "Referer: x\r\n"); }},
    {"request object", [](ItemFetcher& f, const std::string& a) { return f.GetThroughRequestObject(a); }},
};

std::unique_ptr<ItemFetcher> MakeFetcher(const net::EndpointSettings& endpoints) {
  net::NetContext context;
  // Limits of 0.6 s (a request-object stage) to 3.6 s: long enough that a whole answer on a loaded
  // machine never runs into one (an extra try then breaks the counts), short enough for a stall.
  context.secondLength = 40ms;
  return MakeNetItemFetcher(context, endpoints, RetryPolicy{3, 10ms, 0.5});
}

// Every transient fault is tried again and the second try's whole answer is taken; the same fault
// three times gives an empty answer and one failed request; a whole answer, even a 404, is taken
// at once.
TEST(RetryingFetcher, TransientFaultsAreTriedAgainPerFacility) {
  const struct {
    Fault fault;
    int faults;
    const char* answer;
    int requests;
    int failed;
  } cases[] = {
      {Fault::kReset, 1, "good", 2, 0},       {Fault::kClose, 1, "good", 2, 0},
      {Fault::kServerError, 1, "good", 2, 0}, {Fault::kTruncate, 1, "good", 2, 0},
      {Fault::kStall, 1, "good", 2, 0},       {Fault::kServerError, 3, "", 3, 1},
      {Fault::kReset, 5, "", 3, 1},           {Fault::kNotFound, 1, "fault body", 1, 0},
  };
  const net::EndpointSettings endpoints;
  for (const auto& facility : kFacilities) {
    for (const auto& c : cases) {
      // The time-out of the request-object client is per stage: a stall outlasts it.
      FaultyServer server(c.fault, c.faults);
      auto fetcher = MakeFetcher(endpoints);
      EXPECT_EQ(facility.call(*fetcher, server.Address()), c.answer)
          << facility.name << " fault " << static_cast<int>(c.fault) << " x" << c.faults;
      // A kept connection that a fault closed is replaced once by the pool; count answers, not sends.
      EXPECT_GE(server.Served(), c.requests) << facility.name << " fault " << static_cast<int>(c.fault);
      EXPECT_LE(server.Served(), c.requests + 1) << facility.name << " fault " << static_cast<int>(c.fault);
      EXPECT_EQ(fetcher->FailedRequests(), c.failed) << facility.name << " fault " << static_cast<int>(c.fault);
    }
  }
}

// "停止" during the pause between tries ends the request at once, with nothing tried again.
TEST(RetryingFetcher, StopDuringThePauseEndsAtOnce) {
  FaultyServer server(Fault::kServerError, 10);
  const net::EndpointSettings endpoints;
  net::NetContext context;
  auto fetcher = MakeNetItemFetcher(context, endpoints, RetryPolicy{3, 10s, 0.0});
  StepGate gate;
  fetcher->FollowRun(gate);
  // Once the first answer is out the fetcher is in, or about to enter, its 10 s pause.
  std::thread stopper([&] {
    EXPECT_TRUE(testing::WaitUntil([&] { return server.Served() >= 1; }));
    gate.Stop();
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(fetcher->Get(server.Address()), "");
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_EQ(server.Served(), 1);
}

// "暂停" holds the next try until the run goes on.
TEST(RetryingFetcher, PauseHoldsTheNextTry) {
  FaultyServer server(Fault::kServerError, 1);
  const net::EndpointSettings endpoints;
  net::NetContext context;
  auto fetcher = MakeNetItemFetcher(context, endpoints, RetryPolicy{3, 1ms, 0.0});
  StepGate gate;
  gate.SetPaused(true);
  fetcher->FollowRun(gate);
  std::string answer;
  std::thread worker([&] { answer = fetcher->Get(server.Address()); });
  ASSERT_TRUE(testing::WaitUntil([&] { return server.Served() >= 1; }));
  // The retry pause is 1 ms: give a faulty gate time to let the second try through.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(server.Served(), 1);
  gate.SetPaused(false);
  worker.join();
  EXPECT_EQ(answer, "good");
  EXPECT_EQ(server.Served(), 2);
}

}  // namespace
}  // namespace vendral::item
