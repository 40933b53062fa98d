// The settings dialog: values judged by the programs' readers and every bad
// one named in Chinese, each field explained, the file changed in place
// (comments and unknown keys kept), the user's file written when there is
// none, and the new values in force for the next check.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <fstream>

#include "app/settings.h"
#include "app/settings_dialog.h"
#include "app/settings_values.h"
#include "net/hosts.h"
#include "plain/scoped_hosts.h"
#include "plain/temp_dir.h"

namespace {

class SettingsDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_xdg_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.path().string()));
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", saved_xdg_);
        app::apply_settings();
        app::override_hosts(test::nowhere());
    }

    std::filesystem::path user_file() const { return dir.file("korvel/korvel.ini"); }
    // Read and written by its owner alone (a file holding secrets).
    static bool owner_only(const std::filesystem::path& file) {
        using std::filesystem::perms;
        return (std::filesystem::status(file).permissions() & perms::all) ==
               (perms::owner_read | perms::owner_write);
    }

    std::unique_ptr<app::SettingsDialog> open() {
        const auto in_use = app::settings_path();
        return std::make_unique<app::SettingsDialog>(
            in_use, app::settings_target(app::settings_places(), in_use));
    }

    static void type(app::SettingsDialog& d, const char* key, const QString& text) {
        auto* edit = d.findChild<QLineEdit*>(QString::fromUtf8(key));
        ASSERT_NE(edit, nullptr) << key;
        edit->setText(text);
    }

    test::TempDir dir;
    QByteArray saved_xdg_;
};

TEST_F(SettingsDialogTest, WithoutAFileItWritesTheUsersAndTheNextCheckUsesIt) {
    const auto dialog = open();
    EXPECT_TRUE(dialog->findChild<QLabel*>("settings_file")->text().contains("内置默认值"));
    type(*dialog, "vendor_info", "vendor.test:8080");
    type(*dialog, "retries", "5");
    ASSERT_TRUE(dialog->save()) << dialog->findChild<QLabel*>("reason")->text().toStdString();
    EXPECT_EQ(test::file_bytes(user_file()),
              "[hosts]\nvendor_info=vendor.test:8080\n"
              "[board]\nretries=5\n");
    EXPECT_EQ(app::settings_path(), user_file());
    EXPECT_EQ(app::configuration().hosts.vendor_info, "vendor.test:8080");
    EXPECT_EQ(app::board_settings().retries, 5);
}

TEST_F(SettingsDialogTest, ChangesOnlyTheEditedValuesOfTheFile) {
    const std::string before =
        "; kept as it is\n[hosts]\nsearch_api = s.test:1\nfuture_key=1\n"
        "[board]\npages_per_second=1.5   ; slow\n[later]\nx=y\n";
    std::filesystem::create_directories(user_file().parent_path());
    std::ofstream(user_file()) << before;
    const auto dialog = open();
    EXPECT_EQ(dialog->findChild<QLineEdit*>("pages_per_second")->text(), "1.5");
    type(*dialog, "search_api", "s.test:2");
    type(*dialog, "pages_per_second", "0.5");
    ASSERT_TRUE(dialog->save());
    EXPECT_EQ(test::file_bytes(user_file()),
              "; kept as it is\n[hosts]\nsearch_api = s.test:2\nfuture_key=1\n"
              "[board]\npages_per_second=0.5   ; slow\n[later]\nx=y\n");
}

TEST_F(SettingsDialogTest, EveryBadValueIsNamedAtOnceInChineseAndNothingIsSaved) {
    std::filesystem::create_directories(user_file().parent_path());
    std::ofstream(user_file()) << "[board]\nretries=2\n";
    const auto dialog = open();
    type(*dialog, "max_in_flight", "0");
    type(*dialog, "retries", "2.5");
    type(*dialog, "goods_page", "goods.test:99999");
    type(*dialog, "pause_s", "很久");
    EXPECT_FALSE(dialog->save());
    const QStringList lines = dialog->findChild<QLabel*>("reason")->text().split('\n');
    EXPECT_EQ(lines.mid(1), (QStringList{"同时请求数：0 超出范围 1–16", "失败重试次数：须是整数",
                                         "商品页主机：“goods.test:99999”不是 主机名 或 "
                                         "主机名:端口（端口 1–65535）",
                                         "暂停时长（秒）：“很久”不是数字"}))
        << lines.join('|').toStdString();
    EXPECT_EQ(test::file_bytes(user_file()), "[board]\nretries=2\n");
}

TEST_F(SettingsDialogTest, EveryFieldIsExplainedAndGroupedCommonOrAdvanced) {
    const auto dialog = open();
    const auto* tabs = dialog->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), "常用");
    EXPECT_EQ(tabs->tabText(1), "高级");
    for (const app::SettingField& field : app::setting_fields()) {
        const auto* edit = dialog->findChild<QLineEdit*>(QString::fromUtf8(field.key));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->toolTip().contains("默认")) << field.key;
        EXPECT_EQ(tabs->widget(field.common ? 0 : 1)->isAncestorOf(edit), true) << field.key;
    }
    EXPECT_NE(tabs->widget(0)->findChild<QPushButton*>("按钮通知通道"), nullptr);
}

// The 通知通道 dialog may write the file while 设置 is open: saving 设置
// then keeps the channel.
TEST_F(SettingsDialogTest, SavingEditsTheFileAsItIsNow) {
    const auto dialog = open();
    std::filesystem::create_directories(user_file().parent_path());
    std::ofstream(user_file()) << "[notify.team]\nkind=json\nurl=http://127.0.0.1:1/\n";
    type(*dialog, "retries", "4");
    ASSERT_TRUE(dialog->save());
    EXPECT_EQ(test::file_bytes(user_file()),
              "[notify.team]\nkind=json\nurl=http://127.0.0.1:1/\n[board]\nretries=4\n");
    EXPECT_TRUE(owner_only(user_file())) << "a file with channels holds secrets";
}

// The history's address shows with its password masked; edited around the
// mask it keeps the password, and a path that is not whole is refused by name.
TEST_F(SettingsDialogTest, TheHistoryAddressShowsMaskedAndKeepsItsPassword) {
    std::filesystem::create_directories(user_file().parent_path());
    std::ofstream(user_file()) << "[history]\nurl=postgresql://me:hunter22@old.test/korvel\n";
    const auto dialog = open();
    auto* url = dialog->findChild<QLineEdit*>("url");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->text(), "postgresql://me:***@old.test/korvel");
    type(*dialog, "url", "history.sqlite");
    EXPECT_FALSE(dialog->save());
    EXPECT_TRUE(
        dialog->findChild<QLabel*>("reason")->text().contains("历史记录位置：文件须写完整路径"));
    type(*dialog, "url", "postgresql://me:***@new.test/korvel");
    ASSERT_TRUE(dialog->save());
    EXPECT_EQ(test::file_bytes(user_file()),
              "[history]\nurl=postgresql://me:hunter22@new.test/korvel\n");
    EXPECT_TRUE(owner_only(user_file())) << "the address holds a password";
}

TEST(SettingValues, EachFieldIsJudgedByItsReader) {
    struct Case {
        std::string_view key;
        std::string_view value;
        bool taken;
    };
    const Case cases[] = {
        {"goods_page", "goods.test:8080", true},
        {"goods_page", "goods.test:0", false},
        {"goods_page", "", false},
        {"domain_word", "goods2.html", true},
        {"domain_word", "two words", false},
        {"max_in_flight", "16", true},
        {"max_in_flight", "2.5", false},
        {"jitter", "0.95", false},
        {"pause_s", "0", true},
        {"retries", "3\n[hosts]", false},
    };
    const auto fields = app::setting_fields();
    for (const Case& c : cases) {
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [&](const app::SettingField& f) { return f.key == c.key; });
        ASSERT_NE(field, fields.end()) << c.key;
        EXPECT_EQ(app::setting_problem(*field, c.value).empty(), c.taken)
            << c.key << "=" << c.value;
    }
}

TEST(SettingValues, TheMachinesFileIsNotTheOneWritten) {
    const net::SettingsPlaces places{{}, "/opt/k", "/home/u/.config/korvel", "/etc/xdg/korvel"};
    EXPECT_EQ(app::settings_target(places, "/etc/xdg/korvel/korvel.ini"),
              "/home/u/.config/korvel/korvel.ini");
    EXPECT_EQ(app::settings_target(places, "/opt/k/korvel.ini"), "/opt/k/korvel.ini");
    EXPECT_EQ(app::settings_target(places, {}), "/home/u/.config/korvel/korvel.ini");
}

}  // namespace
