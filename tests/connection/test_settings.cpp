// The command line and database URLs.
#include "connection/settings.h"

#include <gtest/gtest.h>

using namespace zel;

TEST(Settings, CommandLineChoosesTheWindowAndTheDatabase) {
    EXPECT_EQ(parseCommandLine({}).window, 0);
    EXPECT_EQ(parseCommandLine({"1"}).window, 1);
    EXPECT_EQ(parseCommandLine({"2abc"}).window, 2);
    auto cl = parseCommandLine({"--database", "mysql://a:b@h/db", "--data-dir=/tmp/x", "1"});
    EXPECT_EQ(cl.databaseUrl, "mysql://a:b@h/db");
    EXPECT_EQ(cl.dataDir, "/tmp/x");
    EXPECT_EQ(cl.window, 1);
    EXPECT_FALSE(parseCommandLine({"--database"}).error.isEmpty());
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
}

TEST(Settings, DatabaseUrlForms) {
    auto tcp = parseDatabaseUrl("mysql://support:pw@db.local:3307/zel");
    EXPECT_EQ(tcp.driver, "QMYSQL");
    EXPECT_EQ(tcp.host, "db.local");
    EXPECT_EQ(tcp.port, 3307);
    EXPECT_EQ(tcp.database, "zel");
    EXPECT_EQ(tcp.user, "support");
    EXPECT_EQ(tcp.password, "pw");
    auto sock = parseDatabaseUrl("mysql://u:p%40ss@localhost/zel?socket=/var/run/my%20sql.sock");
    EXPECT_EQ(sock.socket, "/var/run/my sql.sock");
    EXPECT_EQ(sock.password, "p@ss");
    auto odbc = parseDatabaseUrl("odbc://support:kq4vnz8tpw@ZelDental2");
    EXPECT_EQ(odbc.driver, "QODBC");
    EXPECT_EQ(odbc.database, "ZelDental2");
    EXPECT_EQ(parseDatabaseUrl(defaultDatabaseUrl()).database, "ZelDental2");
    EXPECT_THROW(parseDatabaseUrl("postgres://x@y/z"), std::invalid_argument);
    EXPECT_THROW(parseDatabaseUrl("mysql://x@y"), std::invalid_argument);
}
