// Requests share kept connections, DNS answers and TLS sessions through the context's pool, and
// every request ends at its overall deadline or at once on the run's cancel token.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

#include "net/cancel_token.h"
#include "net/com_request.h"
#include "net/guarded_fetch.h"
#include "net/timed_request.h"
#include "net_test_support.h"

namespace vendral::net {
namespace {

using namespace std::chrono_literals;
using namespace vendral::net::testing;
using Clock = std::chrono::steady_clock;

class ConnectionReuseTest : public NetFixture {
 protected:
  std::set<uint64_t> Connections() const {
    std::set<uint64_t> connections;
    for (const auto& request : Requests()) connections.insert(request.connection);
    return connections;
  }
};

// One call of each facility, as the item worker makes them.
struct Call {
  const char* name;
  std::function<std::string(const NetContext&, const std::string& address)> run;
};

std::vector<Call> EveryFacility() {
  return {{"TimedRequest",
           [](const NetContext& context, const std::string& address) {
             std::string copy = address;
             return TimedRequest(context, copy);
           }},
          {"GuardedFetch",
           [](const NetContext& context, const std::string& address) { return GuardedFetch(context, address); }},
          {"ComRequest",
           [](const NetContext& context, const std::string& address) { return ComRequest(context, address); }}};
}

TEST_F(ConnectionReuseTest, ManyRequestsShareOneConnectionAndSendTheSameBytes) {
  StartServer([](const RecordedRequest& request) { return TextReply("ok " + request.target); });
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round)
    for (const auto& call : EveryFacility())
      EXPECT_EQ(call.run(net_, HttpUrl("/p")), "ok /p") << call.name << " round " << round;

  const auto requests = Requests();
  ASSERT_EQ(requests.size(), static_cast<size_t>(kRounds * 3));
  EXPECT_EQ(Connections().size(), 1u) << "one thread at a time: every request rides the first connection";
  EXPECT_EQ(server_->ConnectionCount(), 1u);
  // A request on a kept connection goes out byte for byte as the first one of its kind did.
  for (size_t i = 3; i < requests.size(); ++i) EXPECT_EQ(requests[i].raw, requests[i % 3].raw) << i;

  // Without a pool every request opens its own connection, with the same bytes.
  NetContext unpooled = net_;
  unpooled.connections = nullptr;
  server_->ClearRequests();
  for (const auto& call : EveryFacility()) EXPECT_EQ(call.run(unpooled, HttpUrl("/p")), "ok /p") << call.name;
  const auto fresh = Requests();
  ASSERT_EQ(fresh.size(), 3u);
  EXPECT_EQ(Connections().size(), 3u);
  for (size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(fresh[i].raw, requests[i].raw) << i;
}

TEST_F(ConnectionReuseTest, FiveWorkersKeepAtMostFiveConnections) {
  StartServer([](const RecordedRequest& request) { return DelayedReply(5ms, "ok " + request.target); });
  std::vector<std::thread> workers;
  std::atomic<int> answered = 0;
  for (int worker = 0; worker < 5; ++worker)
    workers.emplace_back([&] {
      for (int round = 0; round < 10; ++round)
        if (GuardedFetch(net_, HttpUrl("/w")) == "ok /w") ++answered;
    });
  for (auto& thread : workers) thread.join();
  EXPECT_EQ(answered.load(), 50);
  EXPECT_LE(server_->ConnectionCount(), 5u);
  EXPECT_LE(net_.connections->SessionCount(), 5u);
}

TEST_F(ConnectionReuseTest, AKeptConnectionTheServerClosedCostsNoRequest) {
  // The first answer does not announce the close, so the client keeps a connection that is dead.
  StartServer([](const RecordedRequest& request) {
    Reply reply;
    if (request.target == "/first")
      reply.rawBytes = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst";
    else
      reply.body = "again";
    return reply;
  });
  for (const auto& call : EveryFacility()) {
    server_->ClearRequests();
    EXPECT_EQ(call.run(net_, HttpUrl("/first")), "first") << call.name;
    // The server's close arrives while the connection is idle.
    ASSERT_TRUE(server_->WaitForClosedConnection(Requests().at(0).connection, 5s)) << call.name;
    EXPECT_EQ(call.run(net_, HttpUrl("/next")), "again") << call.name;
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u) << call.name << ": the second request was sent exactly once";
    EXPECT_NE(requests[0].connection, requests[1].connection) << call.name;
  }
}

TEST_F(ConnectionReuseTest, HttpsConnectionsAreKeptAndNewOnesResumeTheTlsSession) {
  StartServer(
      [](const RecordedRequest& request) {
        // "/close" ends its connection after the answer, so the next request needs a new handshake.
        return TextReply("secure", request.target == "/close"
                                       ? std::vector<std::pair<std::string, std::string>>{{"Connection", "close"}}
                                       : std::vector<std::pair<std::string, std::string>>{});
      },
      true);
  net_.caFile = CaFile();
  for (const char* target : {"/keep", "/keep", "/close", "/keep"}) {
    std::string address = HttpsUrl(target);
    EXPECT_EQ(TimedRequest(net_, address), "secure") << target;
  }
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].connection, requests[1].connection);
  EXPECT_EQ(requests[1].connection, requests[2].connection);
  EXPECT_NE(requests[2].connection, requests[3].connection);
  EXPECT_FALSE(requests[0].tlsResumed);
  EXPECT_TRUE(requests[3].tlsResumed) << "the new connection resumed the first one's TLS session";

  // Another anchor file gets its own trust store: without the test CA the same server is refused.
  net_.caFile.clear();
  std::string address = HttpsUrl("/keep2");
  NetContext other = net_;
  other.connections = std::make_shared<ConnectionPool>();
  EXPECT_EQ(TimedRequest(other, address), "");
}

TEST_F(ConnectionReuseTest, TimeOutsOnAKeptConnectionGiveUpAndTheNextRequestSucceeds) {
  StartServer(
      [](const RecordedRequest& request) { return request.target == "/slow" ? DelayedReply(3s) : TextReply("quick"); });
  struct Case {
    const char* name;
    std::function<bool(const NetContext&, const std::string&)> givesUp;
  };
  const Case cases[] = {
      {"TimedRequest gives the time-out message",
       [](const NetContext& context, const std::string& address) {
         std::string copy = address;
         TimedRequestArguments arguments;
         arguments.timeoutSeconds = 10;
         return TimedRequest(context, copy, arguments) == TimedRequestTimeoutMessage();
       }},
      {"GuardedFetch gives empty bytes",
       [](const NetContext& context, const std::string& address) {
         GuardedFetchArguments arguments;
         arguments.timeoutSeconds = 10;
         return GuardedFetch(context, address, arguments).empty();
       }},
      {"ComRequest gives empty bytes",
       [](const NetContext& context, const std::string& address) {
         ComRequestArguments arguments;
         arguments.timeoutSeconds = 10;
         return ComRequest(context, address, arguments).empty();
       }},
  };
  for (const auto& testCase : cases) {
    std::string warm = HttpUrl("/quick");
    EXPECT_EQ(TimedRequest(net_, warm), "quick") << testCase.name;
    const auto start = Clock::now();
    EXPECT_TRUE(testCase.givesUp(net_, HttpUrl("/slow"))) << testCase.name;
    EXPECT_LT(Clock::now() - start, 2s) << testCase.name;
    EXPECT_EQ(GuardedFetch(net_, HttpUrl("/quick")), "quick")
        << testCase.name << ": the abandoned connection is not reused";
  }
}

// A server that sends one byte now and then never lets a stall limit fire; the overall deadline
// (and the run's cancel token) still end the request.
class TrickleTest : public ConnectionReuseTest {
 protected:
  void SetUp() override {
    StartServer([](const RecordedRequest&) {
      Reply reply = TextReply(std::string(1000, 'x'));
      reply.trickle = 200ms;
      return reply;
    });
    net_.secondLength = 100ms;
  }

  // Each facility with limits that a byte every 200 ms never trips stage by stage.
  std::vector<Call> SlowCalls() const {
    return {{"TimedRequest (12 s)",
             [](const NetContext& context, const std::string& address) {
               std::string copy = address;
               TimedRequestArguments arguments;
               arguments.timeoutSeconds = 12;
               return TimedRequest(context, copy, arguments);
             }},
            {"GuardedFetch (12 s)",
             [](const NetContext& context, const std::string& address) {
               GuardedFetchArguments arguments;
               arguments.timeoutSeconds = 12;
               return GuardedFetch(context, address, arguments);
             }},
            {"ComRequest (4 stages of 3 s)", [](const NetContext& context, const std::string& address) {
               ComRequestArguments arguments;
               arguments.timeoutSeconds = 3;
               return ComRequest(context, address, arguments);
             }}};
  }
};

TEST_F(TrickleTest, ASlowSenderEndsAtTheOverallDeadline) {
  for (const auto& call : SlowCalls()) {
    const auto start = Clock::now();
    const std::string answer = call.run(net_, HttpUrl("/trickle"));
    const auto took = Clock::now() - start;
    EXPECT_TRUE(answer.empty() || answer == TimedRequestTimeoutMessage()) << call.name;
    EXPECT_GE(took, 1100ms) << call.name;
    EXPECT_LT(took, 4s) << call.name;
  }
}

TEST_F(TrickleTest, CancellingStopsTransfersInFlightAtOnceAndLaterOnesSendNothing) {
  for (const auto& call : SlowCalls()) {
    NetContext context = net_;
    context.cancel = std::make_shared<CancelToken>();
    // The stop comes while the answer trickles in: once the server has the request.
    std::thread stopper([this, token = context.cancel] {
      server_->WaitForRequests(1, 5s);
      token->Cancel();
    });
    const auto start = Clock::now();
    EXPECT_EQ(call.run(context, HttpUrl("/trickle")), "") << call.name;
    EXPECT_LT(Clock::now() - start, 900ms) << call.name;
    stopper.join();

    server_->ClearRequests();
    EXPECT_EQ(call.run(context, HttpUrl("/after")), "") << call.name;
    EXPECT_TRUE(Requests().empty()) << call.name;
  }
}

}  // namespace
}  // namespace vendral::net
