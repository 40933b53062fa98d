// Where a history lives: the file or server a location names, what of it may
// be shown, and which servers need TLS.
#include <gtest/gtest.h>

#include "history/location.h"
#include "history/pg_address.h"

namespace {

using history::Location;

TEST(Location, AServerUrlShowsWithItsPasswordsMaskedAndAFileAsItIs) {
    struct Case {
        const char* text;
        bool server;
        const char* shown;
    };
    const Case cases[] = {
        {"postgresql://korvel:s3cret-pw@db.example:5432/korvel", true,
         "postgresql://korvel:***@db.example:5432/korvel"},
        {"postgres://korvel@/korvel?host=/run/pg&password=s3cret-pw&sslmode=disable", true,
         "postgres://korvel@/korvel?host=/run/pg&password=***&sslmode=disable"},
        {"postgresql://a:b%40c@h/d", true, "postgresql://a:***@h/d"},
        {"postgresql:///korvel", true, "postgresql:///korvel"},
        {"/home/店主/history.sqlite", false, "/home/店主/history.sqlite"},
        {"postgresql.sqlite", false, "postgresql.sqlite"},
    };
    for (const Case& c : cases) {
        const Location location(c.text);
        EXPECT_EQ(location.is_server(), c.server) << c.text;
        EXPECT_EQ(location.shown(), c.shown) << c.text;
        EXPECT_EQ(location.text(), c.text);
    }
}

TEST(Location, MessagesLoseThePasswordAsTypedAndAsDecoded) {
    const Location location("postgresql://korvel:p%40ss-w0rd@db.example/korvel");
    EXPECT_EQ(location.masked("cannot reach postgresql://korvel:p%40ss-w0rd@db.example/korvel: "
                              "password p@ss-w0rd refused"),
              "cannot reach postgresql://korvel:***@db.example/korvel: password *** refused");
    EXPECT_EQ(Location(std::filesystem::path("/tmp/h.sqlite")).masked("p@ss-w0rd"), "p@ss-w0rd");
}

TEST(Location, APathConvertsBothWays) {
    const std::filesystem::path file = std::filesystem::path(u8"/tmp/历史/history.sqlite");
    const Location location(file);
    EXPECT_FALSE(location.is_server());
    EXPECT_EQ(location.file(), file);
    EXPECT_TRUE(Location().empty());
}

TEST(PgAddress, OnlyThisMachineGoesWithoutTls) {
    struct Case {
        const char* hosts;
        const char* hostaddrs;
        bool tls;
    };
    const Case cases[] = {
        {"", "", false},
        {"/var/run/postgresql", "", false},
        {"localhost", "", false},
        {"127.0.0.1", "", false},
        {"127.10.0.3", "", false},
        {"::1", "", false},
        {"db.example", "", true},
        {"192.168.1.9", "", true},
        {"127.0.0.1.example", "", true},
        {"localhost,db.example", "", true},
        {"db.example", "127.0.0.1", false},  // the hostaddr is where it really goes
        {"localhost", "10.0.0.5", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(history::pg::needs_tls(c.hosts, c.hostaddrs), c.tls)
            << c.hosts << " / " << c.hostaddrs;
    }
}

}  // namespace
