// SPDX-License-Identifier: MIT
#include "foundation/objects/NSURL.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/objects/NSArray.h"
#include "foundation/objects/NSNumber.h"
#include "foundation/objects/NSSet.h"
#include "tests/kit/Values.h"

using namespace ZQFoundation;
using namespace kit;

namespace {

TEST(NSURL, keepsTheTextExactlyAsGiven) {
    const char* const rows[] = {
        "",
        "http://h/",
        "HTTP://User:Pass@Example.COM:80/a/../b/./c?x=1#Top",
        "http://[::1]:8080/",
        "file:///tmp/a%20b",
        "mailto:someone@example.com",
        "relative/path",
        "../x",
        "?query",
        "#fragment",
        "1",
        "a%2fB%2F",
    };
    for (const char* row : rows) {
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
        "a b",           " http://h/",     "http://h/\n",   "http://caf\xc3\xa9/",
        "http://h/\xff", "\"x\"",          "<x>",           "a\\b",
        "a^b",           "a{b}",           "a|b",           "a`b",
        "a#b#c",         "100%",           "%zz",           "x[1]",
        "http://[h]/",   "http://h:port/", "http://a@b@h/", "1http:x",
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
    EXPECT_FALSE(NSURL::URLWithString_relativeToURL(nullptr, NSURL::URLWithString("http://h/")));
}

TEST(NSURL, ofNilHasNoPieces) {
    const NSURL url;
    EXPECT_FALSE(url.relativeString());
    EXPECT_FALSE(url.baseURL());
}

TEST(NSURL, takesTextsInEveryForm) {
    const std::string owned = "http://h/";
    EXPECT_EQ(NSURL::URLWithString(owned).relativeString(), "http://h/");
    EXPECT_EQ(NSURL::URLWithString(u"http://h/").relativeString(), "http://h/");
    EXPECT_EQ(NSURL::URLWithString(NSString("http://h/")).relativeString(), "http://h/");
    EXPECT_FALSE(NSURL::URLWithString(NSString(u"http://h/\u00e9")));
    EXPECT_FALSE(NSURL::URLWithString(StringView("a\0b", 3)));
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

TEST(NSURL, withoutABaseIsAbsoluteAsItStands) {
    for (const char* text : {"../a/./b", "http://h/../a", "", "#f", "x:a/../b"}) {
        const NSURL url = NSURL::URLWithString(text);
        EXPECT_EQ(url.absoluteString(), text);
        EXPECT_EQ(url.absoluteURL(), url);
    }
    EXPECT_EQ(NSURL::URLWithString_relativeToURL("x:a/../b", NSURL::URLWithString("x:c")).absoluteString(),
              "x:a/../b")
        << "a text with a scheme of its own is relative to nothing";
}

TEST(NSURL, keepsTheBytesOfItsPartsApart) {
    const NSURL url = NSURL::URLWithString("x://:p:q@[::1]:080/a//b?c?d#e?f");
    EXPECT_EQ(shown(url.user()), "");
    EXPECT_EQ(shown(url.password()), "p:q");
    EXPECT_EQ(shown(url.authority()), ":p:q@[::1]:080");
    EXPECT_EQ(shown(url.host()), "::1");
    EXPECT_EQ(shown(url.port()), "80");
    EXPECT_EQ(shown(url.path()), "/a//b");
    EXPECT_EQ(shown(url.query()), "c?d");
    EXPECT_EQ(shown(url.fragment()), "e?f");
}

TEST(NSURL, hasNoPortBeyondTheRangeOfNumbers) {
    EXPECT_EQ(shown(NSURL::URLWithString("x://h:9223372036854775807").port()), "9223372036854775807");
    EXPECT_FALSE(NSURL::URLWithString("x://h:9223372036854775808").port());
    EXPECT_FALSE(NSURL::URLWithString("x://h:").port());
    EXPECT_FALSE(NSURL::URLWithString("x:/h:1").port());
}

} // namespace
