// korvel-check against a history on a PostgreSQL server: a saved board runs
// there, the history copies into a file and matches it line for line, and
// the server's password shows in no output.
#include <gtest/gtest.h>

#include <fstream>

#include "plain/pg_scratch.h"
#include "plain/temp_dir.h"
#include "run_process.h"
#include "sim_catalogue.h"
#include "sim_server.h"

namespace {

const std::string kProgram = KORVEL_CHECK_EXE;

std::string password_in(const std::string& url) {
    const auto at = url.find('@');
    const auto colon = url.rfind(':', at);
    return url.substr(colon + 1, at - colon - 1);
}

TEST(ServerHistory, ABoardRunsOnTheServerAndItsHistoryCopiesIntoAFile) {
    const auto url = test::test_pg_url();
    if (!url)
        GTEST_SKIP() << test::kNoPgServer;
    test::PgScratch scratch(*url);
    ASSERT_TRUE(scratch.problem().empty()) << scratch.problem();
    const std::string server_db = scratch.location().text();
    sim::Options options;
    options.port = 0;
    sim::Server marketplace(options);
    ASSERT_TRUE(marketplace.start());
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("config/korvel"));
    const std::string host = marketplace.host();
    std::ofstream(dir.file("config/korvel/korvel.ini"))
        << "[hosts]\ngoods_page=" << host << "\nsearch_api=" << host << "\noperations_api=" << host
        << "\nvendor_info=" << host << "\n[board]\npages_per_second=50\nbackoff_s=0.05\n";
    std::string said;
    const auto run = [&](const std::vector<std::string>& args) {
        auto result = test::run_process(kProgram, args,
                                        {{"XDG_CONFIG_HOME", dir.file("config").string()},
                                         {"XDG_DATA_HOME", dir.file("data").string()}});
        said += result.out + result.err;
        return result;
    };

    ASSERT_EQ(run({"--save-board", "辣条看板", "--goods", std::string(sim::kSampleGoodsId),
                   "--keyword", "辣条大礼包", "--sort", "all", "--db", server_db})
                  .exit_code,
              0)
        << said;
    const auto board = run({"--board", "辣条看板", "--db", server_db});
    EXPECT_EQ(board.exit_code, 0) << board.err;
    EXPECT_NE(board.out.find("第37名"), std::string::npos) << board.out;

    const std::string file = dir.file("copy.sqlite").string();
    const auto copied = run({"--copy-history", server_db, file});
    ASSERT_EQ(copied.exit_code, 0) << copied.err;
    EXPECT_EQ(copied.out.rfind("copied 1 boards, 5 checks", 0), 0u) << copied.out;
    EXPECT_NE(copied.err.find("copied 5 of 5 checks"), std::string::npos) << copied.err;
    const auto from_server = run({"--history", "--format", "csv", "--db", server_db});
    const auto from_file = run({"--history", "--format", "csv", "--db", file});
    EXPECT_EQ(from_file.out, from_server.out);
    EXPECT_NE(from_file.out.find("辣条大礼包"), std::string::npos);

    const auto again = run({"--copy-history", file, server_db});
    EXPECT_EQ(again.exit_code, 2);
    EXPECT_NE(again.err.find("not empty"), std::string::npos) << again.err;
    EXPECT_EQ(said.find(password_in(server_db)), std::string::npos) << said;
}

}  // namespace

// Without --db the settings file's [history] url= names the history; --db
// wins over it, and an address it cannot use opens no history at all.
TEST(ConfiguredHistory, TheSettingsNameTheHistoryUnlessDbIsGiven) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("config/korvel"));
    const auto settings = [&](const std::string& url) {
        std::ofstream(dir.file("config/korvel/korvel.ini")) << "[history]\nurl = " << url << "\n";
    };
    const auto run = [&](const std::vector<std::string>& args) {
        return test::run_process(kProgram, args,
                                 {{"XDG_CONFIG_HOME", dir.file("config").string()},
                                  {"XDG_DATA_HOME", dir.file("data").string()}});
    };
    const std::vector<std::string> save = {
        "--save-board", "看板", "--goods", std::string(sim::kSampleGoodsId), "--keyword", "辣条"};
    settings(dir.file("shared.sqlite").string());
    ASSERT_EQ(run(save).exit_code, 0);
    EXPECT_NE(run({"--list-boards"}).out.find("看板"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.file("shared.sqlite")));
    EXPECT_EQ(run({"--list-boards", "--db", dir.file("own.sqlite").string()}).out.find("看板"),
              std::string::npos);

    settings("mysql://someone:hunter22@db.test/korvel");
    const auto refused = run({"--list-boards"});
    EXPECT_NE(refused.exit_code, 0);
    EXPECT_NE(refused.err.find("postgresql://"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("hunter22"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("data/korvel")));
}
