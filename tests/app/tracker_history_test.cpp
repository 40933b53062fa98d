// The window's history as 设置 names it ([history] url=): a server out of
// reach is said in Chinese, its password nowhere, and the window works on
// without a history; on a reachable server the board window shows a check
// another process adds, as it does for a file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <fstream>

#include "app/board_window.h"
#include "app/settings.h"
#include "app/tracker.h"
#include "board/board_text.h"
#include "plain/pg_scratch.h"
#include "plain/raw_http_server.h"
#include "plain/socket_io.h"
#include "plain/temp_dir.h"
#include "text/codepage.h"

namespace {

class TrackerHistory : public testing::Test {
  protected:
    TrackerHistory() {
        saved_xdg_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.path().string()));
    }
    ~TrackerHistory() override {
        delete tracker;
        qputenv("XDG_CONFIG_HOME", saved_xdg_);
        app::apply_settings();
    }

    // The window as it starts with `url` in its settings file.
    app::Tracker& start_with(const std::string& url) {
        std::filesystem::create_directories(dir.file("korvel"));
        std::ofstream(dir.file("korvel/korvel.ini")) << "[history]\nurl=" << url << "\n";
        app::apply_settings();
        tracker = new app::Tracker(main_window);
        return *tracker;
    }

    test::TempDir dir;
    QByteArray saved_xdg_;
    QWidget main_window;
    app::Tracker* tracker = nullptr;
};

TEST_F(TrackerHistory, AServerOutOfReachIsSaidAndTheWindowWorksOn) {
    const std::string url =
        "postgresql://me:hunter22@127.0.0.1:" + std::to_string(test::refused_port()) + "/korvel";
    app::Tracker& t = start_with(url);
    EXPECT_EQ(t.store(), nullptr);
    const QString problem = t.store_problem();
    EXPECT_TRUE(problem.startsWith(QStringLiteral("历史数据库连接不上"))) << problem.toStdString();
    app::BoardWindow& w = t.board_window();
    w.show();
    const QString status = w.标签看板状态->text();
    EXPECT_TRUE(status.contains(problem)) << status.toStdString();
    EXPECT_FALSE((problem + status).contains(QStringLiteral("hunter22")));
}

// A server that takes the connection and never answers (a firewall that
// drops, a machine half gone) does not hold the window's start: the tracker
// is there at once with its board pointer held back, and says what became of
// the server once the connection ends.
TEST_F(TrackerHistory, AServerThatNeverAnswersDoesNotHoldTheStart) {
    int port = 0;
    test::sockets::Socket silent = test::sockets::listen_loopback(0, &port);
    ASSERT_NE(silent, test::sockets::kNoSocket);
    app::Tracker& t = start_with("postgresql://me:pw@127.0.0.1:" + std::to_string(port) + "/k");
    QSignalSpy ready(&t, &app::Tracker::history_ready);
    EXPECT_TRUE(t.has_boards());  // not known yet: no pointer to a first board
    t.tick(std::chrono::system_clock::now());
    EXPECT_EQ(ready.count(), 0);
    test::sockets::close_socket(silent);  // the waiting connection is reset
    ASSERT_TRUE(ready.wait(15000));
    EXPECT_EQ(t.store(), nullptr);
    EXPECT_FALSE(t.has_boards());
    EXPECT_TRUE(t.store_problem().startsWith(QStringLiteral("历史数据库连接不上")))
        << t.store_problem().toStdString();
}

TEST_F(TrackerHistory, ACheckAnotherWriterAddsToTheServerShowsInTheBoardWindow) {
    const auto server = test::test_pg_url();
    if (!server)
        GTEST_SKIP() << test::kNoPgServer;
    test::PgScratch scratch(*server);
    ASSERT_TRUE(scratch.problem().empty()) << scratch.problem();
    app::Tracker& t = start_with(scratch.location().text());
    ASSERT_NE(t.store(), nullptr) << t.store_problem().toStdString();
    EXPECT_TRUE(t.store()->file().is_server());
    board::Board b;
    b.name = text::utf8_to_gbk("共用看板");
    b.own = {{"4033138", {}, {}, {}}};
    b.keywords = {text::utf8_to_gbk("辣条")};
    b.sorts = {ranking::Sort::general};
    ASSERT_TRUE(t.store()->save_board("共用看板", board::board_to_text(b), 0).ok());
    app::BoardWindow& w = t.board_window();
    ASSERT_TRUE(w.open_board(b.name));

    auto other = history::Store::open(scratch.location());  // another machine's worker
    ASSERT_TRUE(other.ok()) << other.error().message;
    history::Check check;
    check.board = "共用看板";
    check.key = "辣条";
    check.sort = history::Sort::default_order;
    check.time_ms = 1'000'000;
    check.pages_read = 1;
    check.outcome = history::Outcome::found;
    check.goods = {{"4033138", history::Role::own, 42}};
    ASSERT_TRUE(other.value().add_check(check).ok());

    // The window's own poll finds it, as for a file.
    const auto cell = [&] {
        const QTableWidgetItem* item = w.表格排名->item(0, 0);
        return item == nullptr ? QString() : item->text();
    };
    QElapsedTimer guard;  // a hang guard only
    guard.start();
    while (!cell().startsWith(QStringLiteral("第42名")) && guard.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_TRUE(cell().startsWith(QStringLiteral("第42名"))) << cell().toStdString();
}

}  // namespace
