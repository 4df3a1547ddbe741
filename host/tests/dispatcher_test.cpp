/*
 * Tests the bridge dispatcher, which takes page requests of the form {id, command, args}, runs the
 * registered handler under its Runs mode and reports through a recording session. The fixture's
 * dispatcher runs every posted task inline on the calling thread. call() sends a request under a
 * fresh id and reads the reply recorded for that id. The tests cover strict argument decoding, the
 * shapes of error replies, refusal of requests without a usable id, ordering of channel messages
 * against the reply, serial execution, and the poster used for UI commands.
 */
#include "host/bridge/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/tests/recording_session.h"

namespace tikra::bridge {
namespace {

using testing::Recorder;

Json request(int id, const std::string& command, Json args = Json::object()) {
  return {{"id", id}, {"command", command}, {"args", std::move(args)}};
}

class DispatcherTest : public ::testing::Test {
 protected:
  // The poster runs each task at once, so UI commands finish inside dispatch.
  DispatcherTest() : dispatcher([](Task task) { task(); }) {}

  // `{}` in a call below is a JSON null; the page always sends an object, so read it as one.
  Json call(const std::string& command, Json args) {
    if (args.is_null()) args = Json::object();
    // The id is incremented before sending, so each call reads the reply to its own request and
    // never an earlier one.
    dispatcher.dispatch(session, request(++lastId, command, std::move(args)));
    return recorder.replyTo(lastId);
  }

  Recorder recorder;
  std::shared_ptr<Session> session = recorder.session();
  Dispatcher dispatcher;
  int lastId = 0;
};

TEST_F(DispatcherTest, DecodingIsStrictAndNamesCommandAndKey) {
  dispatcher.add("backup_list", Runs::Serial,
                 [](const Call& c) { return Json(c.args.get<std::string>("folder")); });
  dispatcher.add("smtp_port", Runs::Serial,
                 [](const Call& c) { return Json(c.args.get<std::uint16_t>("port")); });
  dispatcher.add("count", Runs::Serial,
                 [](const Call& c) { return Json(c.args.get<std::int64_t>("n")); });
  struct Case {
    std::string command;
    Json args;
    Json expected;            // the value of a successful call
    std::string errorPieces;  // substrings the error text must contain, separated by '|'
  };
  // Keys match case-sensitively, and a null value counts as missing. 70000 and -1 lie outside an
  // unsigned 16-bit port. Strings and booleans are not converted to numbers. 3.0 is accepted as
  // the integer 3, but 3.5 is refused.
  const Case cases[] = {
      {"backup_list", {{"folder", "/tmp"}}, "/tmp", ""},
      {"backup_list", {{"Folder", "/tmp"}}, nullptr, "backup_list|missing|`folder`"},
      {"backup_list", {{"folder", 5}}, nullptr, "backup_list|`folder`|string"},
      {"backup_list", {{"folder", nullptr}}, nullptr, "backup_list|missing|`folder`"},
      {"smtp_port", {{"port", 587}}, 587, ""},
      {"smtp_port", {{"port", 65535}}, 65535, ""},
      {"smtp_port", {{"port", 70000}}, nullptr, "smtp_port|`port`|70000|out of range|16-bit"},
      {"smtp_port", {{"port", -1}}, nullptr, "smtp_port|`port`|out of range"},
      {"smtp_port", {{"port", "587"}}, nullptr, "smtp_port|`port`|a string"},
      {"count", {{"n", 3.0}}, 3, ""},
      {"count", {{"n", 3.5}}, nullptr, "count|`n`|3.5"},
      {"count", {{"n", true}}, nullptr, "count|`n`|a boolean"},
  };
  for (const auto& c : cases) {
    const Json reply = call(c.command, c.args);
    SCOPED_TRACE(c.command + " " + c.args.dump());
    if (c.errorPieces.empty()) {
      EXPECT_EQ(reply["ok"], true);
      EXPECT_EQ(reply["value"], c.expected);
      continue;
    }
    ASSERT_EQ(reply["ok"], false);
    ASSERT_TRUE(reply["error"].is_string());
    const auto text = reply["error"].get<std::string>();
    std::size_t start = 0;
    // The loop splits the pieces on '|'. For "a|b" (size 3), it takes "a" from 0 to 1, then finds
    // no '|' from 2, so `end` is clamped to 3 and "b" is taken. Then start is 4 and the loop ends.
    while (start <= c.errorPieces.size()) {
      const auto end = std::min(c.errorPieces.find('|', start), c.errorPieces.size());
      EXPECT_NE(text.find(c.errorPieces.substr(start, end - start)), std::string::npos) << text;
      start = end + 1;
    }
  }
}

// A bare code becomes the error string and an object code merges its fields under "error". A
// UserError carries its key, params and the localizer's message. Any other exception becomes
// "internalError" without its text. An unknown command is named in the error, and array arguments
// are refused.
TEST_F(DispatcherTest, ErrorValuesKeepTheirShape) {
  dispatcher.add("bare", Runs::Serial,
                 [](const Call&) -> Json { throw CommandError::code("folderMissing"); });
  dispatcher.add("object", Runs::Pool, [](const Call&) -> Json {
    throw CommandError::object("recipientRefused", {{"recipient", "a@b.c"}});
  });
  dispatcher.add("refused", Runs::Serial, [](const Call&) -> Json {
    throw UserError("errors.projectNameRequired", {{"max", 80}});
  });
  dispatcher.add("broken", Runs::Serial,
                 [](const Call&) -> Json { throw std::runtime_error("disk on fire"); });
  dispatcher.setLocalizer([](const UserError& e) { return "localised " + e.key(); });

  EXPECT_EQ(call("bare", {})["error"], "folderMissing");
  EXPECT_EQ(call("object", {})["error"],
            (Json{{"error", "recipientRefused"}, {"recipient", "a@b.c"}}));
  EXPECT_EQ(call("refused", {})["error"],
            (Json{{"error", "errors.projectNameRequired"},
                  {"params", {{"max", 80}}},
                  {"message", "localised errors.projectNameRequired"}}));
  EXPECT_EQ(call("broken", {})["error"], (Json{{"error", "internalError"}}));
  const Json unknown = call("no_such_command", {});
  EXPECT_EQ(unknown["ok"], false);
  EXPECT_NE(unknown["error"].get<std::string>().find("no_such_command"), std::string::npos);
  EXPECT_EQ(call("bare", Json::array())["ok"], false);  // arguments must be an object
}

// These requests make dispatch throw instead of producing a reply: a non-object, a missing id, a
// negative id, and an id sent as a string. The counter staying at 1 after the valid call shows
// none of them ran the handler.
TEST_F(DispatcherTest, RequestsWithoutUsableIdAreRefusedBeforeAnythingRuns) {
  std::atomic<int> runs = 0;
  dispatcher.add("count_runs", Runs::Serial, [&](const Call&) { return Json(++runs); });
  for (const Json& bad :
       {Json("x"), Json{{"command", "count_runs"}}, Json{{"id", -1}, {"command", "count_runs"}},
        Json{{"id", "7"}, {"command", "count_runs"}}}) {
    EXPECT_THROW(dispatcher.dispatch(session, bad), BridgeError) << bad.dump();
  }
  call("count_runs", {});
  EXPECT_EQ(runs, 1);
}

TEST_F(DispatcherTest, ProgressArrivesInOrderBeforeTheReplyAndNeverAfter) {
  std::thread straggler;
  std::atomic<bool> settled = false;
  dispatcher.add("install", Runs::Pool, [&](const Call& c) {
    const Channel progress = c.args.channel("onProgress");
    // All 200 progress messages are sent inside the handler, before it returns.
    for (int i = 0; i < 200; ++i) progress.send({{"step", i}});
    // A sender that outlives the call must not reach the page once the call settled.
    straggler = std::thread([progress, &settled] {
      while (!settled) std::this_thread::yield();
      for (int i = 0; i < 200; ++i) progress.send({{"late", i}});
    });
    return Json();
  });
  // A channel argument arrives as an object holding its number, and every channel message repeats
  // that number, 9.
  dispatcher.dispatch(session, request(100, "install", {{"onProgress", {{"__tikraChannel", 9}}}}));
  // Waiting for the reply before setting `settled` makes every late send happen after the call
  // settled. Joining makes sure they are all done before the messages are counted.
  recorder.replyTo(100);
  settled = true;
  straggler.join();
  // Waiting for 201 messages and then requiring exactly 201 shows that none of the 200 late
  // messages was delivered.
  const auto messages = recorder.waitFor(201);
  ASSERT_GE(messages.size(), 201u);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(messages[i]["type"], "channel");
    EXPECT_EQ(messages[i]["channel"], 9);
    EXPECT_EQ(messages[i]["message"]["step"], i);
  }
  EXPECT_EQ(messages[200]["type"], "reply");
  EXPECT_EQ(messages.size(), 201u) << "a message arrived after the reply";

  // A string where a channel is expected fails the call.
  EXPECT_EQ(call("install", {{"onProgress", "not a channel"}})["ok"], false);
}

TEST_F(DispatcherTest, SerialCommandsRunOneAtATimeInArrivalOrder) {
  std::vector<int> order;
  std::atomic<int> running = 0;
  std::atomic<bool> overlapped = false;
  dispatcher.add("step", Runs::Serial, [&](const Call& c) {
    if (++running > 1) overlapped = true;
    // The sleep is 0 to 2 ms depending on n (n=2 sleeps 2 ms, n=3 none), so overlapping runs would
    // finish out of order.
    std::this_thread::sleep_for(std::chrono::milliseconds(c.args.get<int>("n") % 3));
    order.push_back(c.args.get<int>("n"));
    --running;
    return Json();
  });
  // All 30 requests are dispatched before anything waits, so the order of `order` reflects the
  // dispatcher and not the test.
  for (int i = 1; i <= 30; ++i) dispatcher.dispatch(session, request(i, "step", {{"n", i}}));
  recorder.replyTo(30);
  recorder.waitFor(30);
  std::vector<int> expected(30);
  for (int i = 0; i < 30; ++i) expected[i] = i + 1;
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(overlapped);
}

TEST_F(DispatcherTest, UiCommandsRunThroughThePoster) {
  std::atomic<int> posted = 0;
  // A separate dispatcher with a counting poster: a count of 1 shows the UI command went through
  // the poster as one task.
  Dispatcher withPoster([&](Task task) {
    ++posted;
    task();
  });
  withPoster.add("window_close", Runs::Ui, [](const Call&) { return Json("closed"); });
  withPoster.dispatch(session, request(5, "window_close"));
  EXPECT_EQ(recorder.replyTo(5)["value"], "closed");
  EXPECT_EQ(posted, 1);
}

}  // namespace
}  // namespace tikra::bridge
