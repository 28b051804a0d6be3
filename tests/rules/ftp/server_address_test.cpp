#include "ftp/server_address.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tavlo::test {
namespace {

using ftp::Protection;

struct Reading {
  const char* text;
  const char* host;
  int port;
  Protection protection = Protection::None;
};

void ExpectReadings(std::initializer_list<Reading> readings) {
  for (const Reading& reading : readings) {
    SCOPED_TRACE(reading.text);
    const auto address = ftp::ReadServerAddress(reading.text);
    ASSERT_TRUE(address);
    EXPECT_EQ(address->host, reading.host);
    EXPECT_EQ(address->port, reading.port);
    EXPECT_EQ(address->protection, reading.protection);
  }
}

void ExpectNoAddresses(std::initializer_list<std::string_view> texts) {
  for (const std::string_view text : texts) {
    EXPECT_FALSE(ftp::ReadServerAddress(text)) << "'" << text << "'";
  }
}

TEST(ServerAddress, BareHostIsReachedInPlainOnTheUsualPort) {
  ExpectReadings({{"ftp.example.org", "ftp.example.org", 21},
                  {"10.0.0.7", "10.0.0.7", 21},
                  {"filing_room-2", "filing_room-2", 21},
                  {"ftp://ftp.example.org", "ftp.example.org", 21}});
}

TEST(ServerAddress, WordBeforeTheHostAsksForProtection) {
  ExpectReadings({{"ftps://example.org", "example.org", 990, Protection::ImplicitTls},
                  {"ftpes://example.org", "example.org", 21, Protection::ExplicitTls},
                  {"FTPS://Example.org", "Example.org", 990, Protection::ImplicitTls},
                  {"FtpES://example.org", "example.org", 21, Protection::ExplicitTls}});
}

TEST(ServerAddress, PortStandsBehindAColon) {
  ExpectReadings({{"example.org:2121", "example.org", 2121},
                  {"10.0.0.7:1", "10.0.0.7", 1},
                  {"ftps://example.org:65535", "example.org", 65535, Protection::ImplicitTls},
                  {"ftpes://example.org:990", "example.org", 990, Protection::ExplicitTls}});
}

TEST(ServerAddress, Ipv6AddressNeedsBracketsForItsPortOnly) {
  ExpectReadings({{"::1", "::1", 21},
                  {"[::1]", "::1", 21},
                  {"[::1]:2121", "::1", 2121},
                  {"fe80::a:2121", "fe80::a:2121", 21},
                  {"::ffff:10.0.0.7", "::ffff:10.0.0.7", 21},
                  {"ftps://[2001:DB8::7]", "2001:DB8::7", 990, Protection::ImplicitTls}});
}

TEST(ServerAddress, BlanksAroundItAndOneSlashBehindItDoNotCount) {
  ExpectReadings({{" \texample.org \t", "example.org", 21},
                  {"ftp://example.org/", "example.org", 21},
                  {" ftpes://example.org:2121/ ", "example.org", 2121, Protection::ExplicitTls},
                  {"[::1]/", "::1", 21}});
}

TEST(ServerAddress, NothingAndBlanksAreNoAddress) {
  ExpectNoAddresses({"", " ", "\t ", "ftp://", "ftps://", "ftpes:///", "/", ":", ":21", "[]"});
}

TEST(ServerAddress, PortThatIsNoneMakesItNoAddress) {
  ExpectNoAddresses({"example.org:", "example.org:0", "example.org:65536", "example.org:-1",
                     "example.org:+21", "example.org: 21", "example.org:21a", "example.org:ftp",
                     "example.org:99999999999999999999", "[::1]:", "[::1]:0", "[::1]2121"});
}

TEST(ServerAddress, DirectoryUserOrOtherServiceMakesItNoAddress) {
  ExpectNoAddresses({"example.org/in", "ftp://example.org/in", "ftp://example.org//",
                     "brown@example.org", "ftp://brown:secret@example.org", "http://example.org",
                     "sftp://example.org", "ftp://ftps://example.org", "ftps:example.org"});
}

TEST(ServerAddress, ServerIsNeverTakenInPlainBecauseItsProtectionIsMisspelled) {
  ExpectNoAddresses({"ftpss://example.org", "ftps//example.org", "ftps:/example.org",
                     "ftps ://example.org", "xftps://example.org", "ftps://ftp://example.org"});
}

TEST(ServerAddress, CharacterThatNoHostHasMakesItNoAddress) {
  ExpectNoAddresses({"example.org\r\nUSER root", "exam\nple.org", std::string_view("a\0b", 3),
                     "exam ple.org", "-example.org", "example.org;x", "example%2eorg", "a\"b",
                     "b\xc3\xbcro.example.org", "[example.org]", "[::1", "::1]", "[::g]",
                     "[::1%eth0]", "[::1]x:21"});
}

}  // namespace
}  // namespace tavlo::test
