// SPDX-License-Identifier: MIT
// URLs: parsing, pieces and bases.
#include "foundation/objects/NSURL.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/objects/NSNumber.h"
#include "tests/kit/Values.h"

using namespace ZQFoundation;
using namespace kit;

namespace {

constexpr const char* missing = "(nil)";

struct Parts {
    const char* text;
    const char* scheme;
    const char* authority;
    const char* path;
    const char* query;
    const char* fragment;
};

void expectParts(const NSURL& url, const Parts& row) {
    ASSERT_TRUE(url);
    EXPECT_EQ(utf8Of(url.scheme()), row.scheme);
    EXPECT_EQ(utf8Of(url.authority()), row.authority);
    EXPECT_EQ(utf8Of(url.path()), row.path);
    EXPECT_EQ(utf8Of(url.query()), row.query);
    EXPECT_EQ(utf8Of(url.fragment()), row.fragment);
}

std::string shownPort(const NSURL& url) {
    const NSNumber port = url.port();
    return port ? utf8Of(port.description()) : missing;
}

std::string resolvedText(const std::string& text, const std::string& base) {
    return utf8Of(NSURL::URLWithString_relativeToURL(text, NSURL::URLWithString(base)).absoluteString());
}

TEST(NSURL, keepsTheTextExactlyAsGiven) {
    for (const char* row : {"", "http://h/", "HTTP://User:Pass@Example.COM:80/a/../b/./c?x=1#Top",
                            "http://[::1]:8080/", "file:///tmp/a%20b", "mailto:someone@example.com",
                            "relative/path", "../x", "?query", "#fragment", "1", "a%2fB%2F"}) {
        SCOPED_TRACE(row);
        const NSURL url = NSURL::URLWithString(row);
        EXPECT_TRUE(url);
        EXPECT_EQ(url.relativeString(), row);
        EXPECT_EQ(shown(url), row);
        EXPECT_FALSE(url.baseURL());
    }
}

TEST(NSURL, isNilForATextThatIsNoReference) {
    const char* const rows[] = {
        "a b", "http://h/\xff", "a#b#c", "100%", "http://a@b@h/", "1http:x",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(NSURL::URLWithString(row));
        EXPECT_FALSE(NSURL::URLWithString_relativeToURL(row, NSURL::URLWithString("http://h/")));
    }
}

TEST(NSURL, isNilForANilText) {
    EXPECT_FALSE(NSURL::URLWithString(nullptr));
    EXPECT_FALSE(NSURL::URLWithString(NSString()));
    EXPECT_FALSE(NSURL::URLWithString(StringView("a\0b", 3)));
    EXPECT_FALSE(NSURL::URLWithString_relativeToURL(nullptr, NSURL::URLWithString("http://h/")));
}

TEST(NSURL, ofNilHasNoPieces) {
    const NSURL url;
    EXPECT_FALSE(url.relativeString());
    EXPECT_FALSE(url.baseURL());
    EXPECT_FALSE(url.scheme());
    EXPECT_FALSE(url.authority());
    EXPECT_FALSE(url.user());
    EXPECT_FALSE(url.password());
    EXPECT_FALSE(url.host());
    EXPECT_FALSE(url.port());
    EXPECT_FALSE(url.path());
    EXPECT_FALSE(url.query());
    EXPECT_FALSE(url.fragment());
    EXPECT_FALSE(url.absoluteString());
    EXPECT_FALSE(url.absoluteURL());
}

TEST(NSURL, knowsTheBaseThatItIsRelativeTo) {
    const NSURL base = NSURL::URLWithString("http://h/a/");
    const NSURL url = NSURL::URLWithString_relativeToURL("x.y", base);
    EXPECT_EQ(url.relativeString(), "x.y");
    EXPECT_EQ(url.baseURL(), base);
    EXPECT_EQ(shown(url), "x.y -- http://h/a/");
    EXPECT_FALSE(NSURL::URLWithString_relativeToURL("x.y", nullptr).baseURL());
    EXPECT_TRUE(NSURL::URLWithString_relativeToURL("//other/", base).baseURL()) << "its scheme is the base's";
}

TEST(NSURL, withASchemeOfItsOwnIsRelativeToNothing) {
    const NSURL url = NSURL::URLWithString_relativeToURL("ftp://g/", NSURL::URLWithString("http://h/"));
    EXPECT_FALSE(url.baseURL());
    EXPECT_EQ(shown(url), "ftp://g/");
}

TEST(NSURL, equalsByTextAndBase) {
    const NSURL base = NSURL::URLWithString("http://h/");
    const NSURL url = NSURL::URLWithString_relativeToURL("x", base);
    EXPECT_EQ(url, NSURL::URLWithString_relativeToURL("x", NSURL::URLWithString("http://h/")));
    EXPECT_EQ(url.hash(), NSURL::URLWithString_relativeToURL("x", base).hash());
    EXPECT_NE(url, NSURL::URLWithString("x"));
    EXPECT_NE(url, NSURL::URLWithString_relativeToURL("x", NSURL::URLWithString("http://g/")));
    EXPECT_NE(NSObject(base), NSObject("http://h/"));
    EXPECT_NE(base, NSURL::URLWithString("HTTP://h/")) << "nothing is normalised";
}

TEST(NSURL, releasesALongChainOfBasesWithoutRecursion) {
    NSURL url = NSURL::URLWithString("http://h/");
    for (int i = 0; i < 200000; ++i) {
        url = NSURL::URLWithString_relativeToURL("x", url);
    }
    EXPECT_EQ(url.relativeString(), "x");
}

TEST(NSURL, resolvesALongChainOfBasesWithoutRecursion) {
    NSURL url = NSURL::URLWithString("http://h/");
    for (int i = 0; i < 100000; ++i) {
        url = NSURL::URLWithString_relativeToURL(i % 2 == 0 ? "x/" : "../y", url);
    }
    EXPECT_EQ(url.absoluteString(), "http://h/y");
    EXPECT_EQ(url.host(), "h");
    EXPECT_EQ(url.absoluteURL(), NSURL::URLWithString("http://h/y"));
}

TEST(NSURL, withoutABaseIsAbsoluteAsItIs) {
    for (const char* text : {"../a/./b", "http://h/../a", "", "#f", "x:a/../b"}) {
        const NSURL url = NSURL::URLWithString(text);
        EXPECT_EQ(url.absoluteString(), text);
        EXPECT_EQ(url.absoluteURL(), url);
    }
    EXPECT_EQ(NSURL::URLWithString_relativeToURL("x:a/../b", NSURL::URLWithString("x:c")).absoluteString(),
              "x:a/../b")
        << "a text with a scheme of its own is relative to nothing";
}

TEST(NSURL, distinguishesMissingPartsFromEmptyOnes) {
    const Parts rows[] = {
        {"", missing, missing, "", missing, missing},
        {"a:b", "a", missing, "b", missing, missing},
        {"a:?#", "a", missing, "", "", ""},
        {"a:///", "a", "", "/", missing, missing},
        {"?q#f", missing, missing, "", "q", "f"},
        {"a:////b", "a", "", "//b", missing, missing},
        {"HTTP://Us%65r@EXAMPLE.com:0080/%7e/./a/../b?%41=b%20#%5f", "HTTP", "Us%65r@EXAMPLE.com:0080",
         "/%7e/./a/../b", "%41=b%20", "%5f"},
    };
    for (const Parts& row : rows) {
        SCOPED_TRACE(row.text);
        const NSURL url = NSURL::URLWithString(row.text);
        expectParts(url, row);
        EXPECT_EQ(utf8Of(url.absoluteString()), row.text);
    }
}

TEST(NSURL, takesTheAuthorityApart) {
    const struct {
        const char* text;
        const char* user;
        const char* password;
        const char* host;
        const char* port;
    } rows[] = {
        {"x://", missing, missing, "", missing},
        {"x:/p", missing, missing, missing, missing},
        {"x://h:80/p", missing, missing, "h", "80"},
        {"x://h:/p", missing, missing, "h", missing},
        {"x://:80", missing, missing, "", "80"},
        {"x://h:0080", missing, missing, "h", "80"},
        {"x://u@h", "u", missing, "h", missing},
        {"x://u:p@h:1", "u", "p", "h", "1"},
        {"x://u:@h", "u", "", "h", missing},
        {"x://:p@h", "", "p", "h", missing},
        {"x://@h", "", missing, "h", missing},
        {"x://u%3Ap:%40@h%2e", "u%3Ap", "%40", "h%2e", missing},
        {"x://[::1]:80/", missing, missing, "::1", "80"},
        {"x://u@[2001:DB8::7]/", "u", missing, "2001:DB8::7", missing},
        {"x://[::ffff:192.0.2.1]", missing, missing, "::ffff:192.0.2.1", missing},
        {"x://h:9223372036854775807", missing, missing, "h", "9223372036854775807"},
        {"x://h:00000000000000000000000000007", missing, missing, "h", "7"},
        {"x://h:9223372036854775808", missing, missing, "h", missing},
        {"x://:p:q@[::1]:080/a//b?c?d#e?f", "", "p:q", "::1", "80"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const NSURL url = NSURL::URLWithString(row.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(utf8Of(url.user()), row.user);
        EXPECT_EQ(utf8Of(url.password()), row.password);
        EXPECT_EQ(utf8Of(url.host()), row.host);
        EXPECT_EQ(shownPort(url), row.port);
    }
}

TEST(NSURL, thatIsRelativeHasThePartsOfTheWhole) {
    const NSURL base = NSURL::URLWithString("http://u:p@h:8/a/b?q#f");
    const NSURL url = NSURL::URLWithString_relativeToURL("../x?y#z", base);
    ASSERT_TRUE(url);
    expectParts(url, {"", "http", "u:p@h:8", "/x", "y", "z"});
    EXPECT_EQ(utf8Of(url.user()), "u");
    EXPECT_EQ(utf8Of(url.password()), "p");
    EXPECT_EQ(utf8Of(url.host()), "h");
    EXPECT_EQ(shownPort(url), "8");
    EXPECT_EQ(utf8Of(url.absoluteURL().relativeString()), "http://u:p@h:8/x?y#z");
    EXPECT_FALSE(url.absoluteURL().baseURL());
    EXPECT_EQ(utf8Of(url.description()), "../x?y#z -- http://u:p@h:8/a/b?q#f");
}

TEST(NSURL, withASchemeOfItsOwnStaysAsItIsGiven) {
    for (const char* const text : {"http://x/a/../b", "http:/a/./b", "x:a/../b", "x:../a", "x:.."}) {
        EXPECT_EQ(resolvedText(text, "http://h/p/q"), text);
        EXPECT_EQ(utf8Of(NSURL::URLWithString(text).absoluteString()), text) << "without a base";
    }
}

TEST(NSURL, mayHaveABaseWithABase) {
    const NSURL first = NSURL::URLWithString("http://h/a/b/c");
    const NSURL second = NSURL::URLWithString_relativeToURL("../d/e", first);
    const NSURL third = NSURL::URLWithString_relativeToURL("f", second);
    EXPECT_EQ(utf8Of(second.absoluteString()), "http://h/a/d/e");
    EXPECT_EQ(utf8Of(third.absoluteString()), "http://h/a/d/f");
}

} // namespace
