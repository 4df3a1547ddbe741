// The search command through the real dispatcher: the wire shape of hits and strict decoding.
#include "host/commands/text_commands.h"

#include <gtest/gtest.h>

#include "host/tests/recording_session.h"

namespace tikra::bridge {
namespace {

class TextCommandsTest : public ::testing::Test {
 protected:
  // The runner calls each task on the spot, so a command's reply is already recorded when dispatch
  // returns and call() can read it straight away.
  TextCommandsTest() : dispatcher([](Task task) { task(); }) {
    commands::registerTextCommands(dispatcher);
  }

  // Sends one text_search request under a fresh id and returns the recorded reply with that id.
  Json call(Json args) {
    dispatcher.dispatch(session, {{"id", ++lastId}, {"command", "text_search"}, {"args", args}});
    return recorder.replyTo(lastId);
  }

  // The recorder is declared before the session because the session is taken from it during member
  // initialisation.
  testing::Recorder recorder;
  std::shared_ptr<Session> session = recorder.session();
  Dispatcher dispatcher;
  int lastId = 0;
};

TEST_F(TextCommandsTest, AnswersHitsAsSegmentsOfText) {
  const Json entries = {
      {{"title", "Backup"}, {"text", "Save <b>everything</b> to a folder"}},
      {{"title", "Appearance"}, {"keywords", {"dark mode"}}, {"context", nullptr}},
      {{"title", "Dark <script>"}, {"keywords", Json::array()}},
  };
  // Entry 0 holds no "dark"; entry 2 matches in its title and entry 1 only in a keyword, and a
  // null context and an empty keywords array are accepted.
  const auto reply = call({{"entries", entries}, {"query", "dark"}, {"bonus", 4}});
  ASSERT_EQ(reply["ok"], true) << reply.dump();
  // Hits come highest score first with their entry index; each title, snippet and keyword is split
  // into marked and unmarked pieces, markup stays plain text, and a part without text is an empty
  // array or null.
  const Json expected = {
      {{"index", 2},
       {"score", 44},
       {"title",
        {{{"text", "Dark"}, {"marked", true}}, {{"text", " <script>"}, {"marked", false}}}},
       {"snippet", Json::array()},
       {"keyword", nullptr}},
      {{"index", 1},
       {"score", 22},
       {"title", {{{"text", "Appearance"}, {"marked", false}}}},
       {"snippet", Json::array()},
       {"keyword", {{{"text", "dark"}, {"marked", true}}, {{"text", " mode"}, {"marked", false}}}}},
  };
  EXPECT_EQ(reply["value"], expected);

  // With fuzzy matching the misspelt query still finds entry 0; limit 1 cuts the list to one hit,
  // and its snippet carries the text with its tags untouched.
  const auto fuzzy =
      call({{"entries", entries}, {"query", "bakcup"}, {"fuzzy", true}, {"limit", 1}});
  ASSERT_EQ(fuzzy["value"].size(), 1u);
  EXPECT_EQ(fuzzy["value"][0]["index"], 0);
  EXPECT_EQ(fuzzy["value"][0]["snippet"][0]["text"], "Save <b>everything</b> to a folder");
}

// Each refusal is a plain string, and the test only needs it to contain the given piece, which
// names the faulty argument or entry position.
TEST_F(TextCommandsTest, RefusesMistypedArguments) {
  const Json fine = {{"title", "Backup"}};
  const struct {
    Json args;
    std::string piece;
  } cases[] = {
      {{{"query", "x"}}, "`entries`"},
      {{{"entries", fine}, {"query", "x"}}, "expected an array"},
      {{{"entries", {fine, {{"text", "no title"}}}}, {"query", "x"}}, "entry 1 has no `title`"},
      {{{"entries", {{{"title", 5}}}}, {"query", "x"}}, "`title` is not a string"},
      {{{"entries", {{{"title", "a"}, {"keywords", "dark"}}}}, {"query", "x"}}, "`keywords`"},
      {{{"entries", {{{"title", "a"}, {"keywords", {1}}}}}, {"query", "x"}}, "`keywords`"},
      {{{"entries", {"a"}}, {"query", "x"}}, "entry 0 is not an object"},
      {{{"entries", Json::array()}}, "`query`"},
      {{{"entries", Json::array()}, {"query", "x"}, {"fuzzy", 1}}, "`fuzzy`"},
      {{{"entries", Json::array()}, {"query", "x"}, {"limit", -1}}, "`limit`"},
      {{{"entries", Json::array()}, {"query", "x"}, {"bonus", 1e9}}, "`bonus`"},
  };
  for (const auto& c : cases) {
    const auto reply = call(c.args);
    ASSERT_EQ(reply["ok"], false) << c.args.dump();
    ASSERT_TRUE(reply["error"].is_string()) << reply.dump();
    EXPECT_NE(reply["error"].get<std::string>().find(c.piece), std::string::npos)
        << reply["error"].get<std::string>();
  }
}

}  // namespace
}  // namespace tikra::bridge
