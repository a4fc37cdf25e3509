// SPDX-License-Identifier: MIT
// Parsing of URI references by the grammar of RFC 3986.
#include "foundation/text/UriReference.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/kit/Texts.h"
#include "tests/models/UriReference.h"

using namespace ZQFoundation;
using detail::readUriReference;
using detail::UriPart;
using detail::UriReference;
using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

/// The pieces as "scheme|user|host|port|path|query|fragment", an absent one as "-".
std::string shown(std::string_view text, const UriReference& reference) {
    const UriPart* const parts[] = {
        &reference.scheme, &reference.userInformation, &reference.host,    &reference.port,
        &reference.path,   &reference.query,           &reference.fragment};
    std::string result;
    for (const UriPart* part : parts) {
        result += result.empty() ? "" : "|";
        result += part->isPresent ? std::string(text.substr(part->start, part->end - part->start)) : "-";
    }
    return result;
}

std::u16string widened(std::string_view text) {
    std::u16string units;
    for (const char character : text) {
        units.push_back(static_cast<unsigned char>(character));
    }
    return units;
}

bool isReference(std::string_view text) {
    UriReference reference;
    return readUriReference(text, reference);
}

TEST(UriReference, findsThePieces) {
    const struct {
        const char* text;
        const char* pieces;
    } rows[] = {
        {"", "-|-|-|-||-|-"},
        {"http://a@h:80/x/y?k=v#top", "http|a|h|80|/x/y|k=v|top"},
        {"http://user:pass@host/", "http|user:pass|host|-|/|-|-"},
        {"http://h", "http|-|h|-||-|-"},
        {"http://:80/", "http|-||80|/|-|-"},
        {"http://@h/", "http||h|-|/|-|-"},
        {"HTTP://H/A", "HTTP|-|H|-|/A|-|-"},
        {"http://h%41/", "http|-|h%41|-|/|-|-"},
        {"http://a;b:c=@h/", "http|a;b:c=|h|-|/|-|-"},
        {"file:///tmp/a%20b", "file|-||-|/tmp/a%20b|-|-"},
        {"mailto:a@h", "mailto|-|-|-|a@h|-|-"},
        {"a+b-c.1:x", "a+b-c.1|-|-|-|x|-|-"},
        {"x://", "x|-||-||-|-"},
        {"x:////", "x|-||-|//|-|-"},
        {"//h/x", "-|-|h|-|/x|-|-"},
        {"/a:b", "-|-|-|-|/a:b|-|-"},
        {"../x?", "-|-|-|-|../x||-"},
        {"./a:b", "-|-|-|-|./a:b|-|-"},
        {"?a:b/c?d#e?f/g:h@i", "-|-|-|-||a:b/c?d|e?f/g:h@i"},
        {"a!$&'()*+,;=~_-.", "-|-|-|-|a!$&'()*+,;=~_-.|-|-"},
        {"http://[::1]:8080/x", "http|-|[::1]|8080|/x|-|-"},
        {"http://u@[2001:db8::7]/", "http|u|[2001:db8::7]|-|/|-|-"},
        {"http://[v1f.a:b;c]/", "http|-|[v1f.a:b;c]|-|/|-|-"},
        {"http://[V1.x]", "http|-|[V1.x]|-||-|-"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        UriReference reference;
        EXPECT_TRUE(readUriReference(row.text, reference));
        EXPECT_EQ(shown(row.text, reference), row.pieces);
        EXPECT_TRUE(readUriReference(widened(row.text), reference)) << "as units";
        EXPECT_EQ(shown(row.text, reference), row.pieces) << "as units";
    }
}

void expectRefused(std::initializer_list<std::string> texts) {
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(isReference(text));
        UriReference reference;
        EXPECT_FALSE(readUriReference(widened(text), reference)) << "as units";
    }
}

TEST(UriReference, refusesWhatTheGrammarDoesNotAllow) {
    expectRefused({" ", "\t", "\"", ":", "%", "<a>", "a\nb", "a\x7f", "a\\b", "a^b", "a{b}", "a|b", "a`b",
                   "caf\xc3\xa9"});
    expectRefused(
        {"a#b#c", "#a#", "?a#b#", "%4", "%4g", "%g4", "%%41", "%-1", "/%2/", "a?%zz", "#%0", "%u20AC"});
    expectRefused({":x", "1a:x", "+a:b", "-a:b", ".a:b", "~:x", ";:", "a_b:c", "a%41:b", "a@b:c", "a,b:c",
                   "a!:b", ":://h"});
    expectRefused({"x://%/",      "x://%4/",       "x://a%@h",  "x://h%/",   "x://a b/",
                   "x://h|/",     "x://\xc3\xa9/", "x://a@b@h", "x://@@h",   "x://a:b@c:d@h",
                   "x://a:b:c",   "x://::1",       "//h:p",     "x://h:x",   "x://h:8a",
                   "x://h:80:90", "x://h:-1",      "x://h:+1",  "x://h:%38", "192.0.2.1:80"});
    expectRefused({"x[1]", "/[", "?[", "#]", "[::1]", "x:[::1]", "x://u[@h", "x://[u]@h", "x://h/[::1]",
                   "x://h?a[0]=1"});
}

TEST(UriReference, judgesEveryByteInEveryPlace) {
    const auto named = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~!$&'()*+,;="s;
    const struct {
        const char* front;
        const char* back;
        std::string allowed; // besides the named ones
    } places[] = {
        {"s://a", "b@h", ":/?#"}, // user information; / ? # end the authority before the "@"
        {"s://a", "b", "@/?#"},   // a host; "b" is not a port, so no ":"
        {"s://h:1", "", "@/?#"},  // a port; the digits may turn out to be user information
        {"s:", "p", ":@/?#"},     // a path
        {"s:?", "q", ":@/?#"},    // a query
        {"s:#", "f", ":@/?"},     // a fragment
        {"a", "p", "/:@?#"},      // a first piece, or a scheme
    };
    for (const auto& place : places) {
        for (int code = 0; code < 256; ++code) {
            const auto character = static_cast<char>(code);
            const std::string text = place.front + std::string(1, character) + place.back;
            bool expected = (named + place.allowed).find(character) != std::string::npos;
            if (place.front == "s://h:1"sv && named.find(character) != std::string::npos) {
                expected = character >= '0' && character <= '9';
            }
            EXPECT_EQ(isReference(text), expected) << text << " (" << code << ")";
        }
    }
}

TEST(UriReference, readsAddressesInBrackets) {
    for (const char* row :
         {"::", "::1", "1::", "1::8", "::12", "1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7::", "::2:3:4:5:6:7:8",
          "1::3:4:5:6:7:8", "1:2:3:4:5:6:1.2.3.4", "::1.2.3.4", "::1:2:3:4:5:1.2.3.4",
          "1:2:3:4:5::255.255.255.255", "abcd:EF01::0.0.0.0", "v1.:", "vaF.-._~!$&'()*+,;=:"}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(isReference("http://["s + row + "]/"));
        EXPECT_TRUE(isReference("http://u@["s + row + "]:80"));
        for (const char* const more : {"", "]x", "]:x", "]80", "][::1]"}) {
            EXPECT_FALSE(isReference("http://["s + row + more)) << more;
        }
        EXPECT_FALSE(isReference("http://x["s + row + "]"));
        EXPECT_FALSE(isReference(row + "]"s)) << "not opened";
    }
}

void expectRefusedInBrackets(std::initializer_list<std::string> texts) {
    for (const std::string& text : texts) {
        EXPECT_FALSE(isReference("http://[" + text + "]/")) << text;
    }
}

TEST(UriReference, refusesOtherTextsInBrackets) {
    expectRefusedInBrackets(
        {"", ":", ":::", "1", "1:", "g::", "h", ":1", "12345::", "::12345", "1::2:", "::1::", "1::2::3"});
    expectRefusedInBrackets({"1:2:3:4:5:6:7", "1:2:3:4:5:6:7:", "1:2:3:4:5:6:7:8:", "1:2:3:4:5:6:7:8:9",
                             "1:2:3:4:5:6:7:8::", "1:2:3:4:5:6:7::8", "1:2:3:4::5:6:7:8", ":1:2:3:4:5:6:7:8",
                             "::1:2:3:4:5:6:7:8"});
    expectRefusedInBrackets({"1.2.3.4", "1.2.3.4::", "::1.2.3", "::1.2.3.", "::1.2..4", "::1.2.3.4.5",
                             "::1.2.3.4:5", "::256.2.3.4", "::1.2.3.256", "::1.2.3.1234", "::01.2.3.4",
                             "::1.2.3.00", "1:2:3:4:5:1.2.3.4", "1:2:3:4:5:6::1.2.3.4",
                             "1:2:3:4:5:6:7:1.2.3.4"});
    expectRefusedInBrackets({"fe80::1%25eth0", "::1%41", "v", "v1", "v.x", "v1.", "v1x", "vg.x", "w1.x",
                             "v1.x/", "v1.[", "v1.%41", "v1.a@b"});
}

TEST(UriReference, isMissingForANilTextAndForAnEmbeddedNul) {
    UriReference reference;
    EXPECT_FALSE(readUriReference(nullptr, reference));
    EXPECT_FALSE(isReference("a\0b"sv));
    EXPECT_FALSE(readUriReference(u"a\xd800", reference));
    EXPECT_FALSE(readUriReference(u"a\x0141", reference)) << "the low byte alone would be a letter";
}

/// What the model calls the pieces: the authority in one, and absent ones apart from empty ones.
models::Reference piecesOf(const std::string& text, const UriReference& reference) {
    const auto piece = [&](const UriPart& part) {
        return part.isPresent ? models::Piece(text.substr(part.start, part.end - part.start))
                              : models::Piece();
    };
    return {piece(reference.scheme), piece(reference.authority()), piece(reference.path).value_or("absent"),
            piece(reference.query), piece(reference.fragment)};
}

void compareWithTheModel(const std::string& text, int& accepted) {
    UriReference reference;
    const bool isAccepted = readUriReference(text, reference);
    ASSERT_EQ(isAccepted, models::isReference(text)) << text;
    if (isAccepted) {
        ++accepted;
        ASSERT_EQ(piecesOf(text, reference), models::apart(text)) << text;
    }
}

TEST(UriReference, agreesWithTheModelOnAllShortTexts) {
    int accepted = 0;
    for (const std::u16string& units : kit::allTexts(u"a1:/?#[]@%.", 5)) {
        ASSERT_NO_FATAL_FAILURE(compareWithTheModel(std::string(units.begin(), units.end()), accepted));
    }
    EXPECT_GT(accepted, 10000);
}

TEST(UriReference, readsALongTextInOneGo) {
    const std::string many(4000000, ':');
    EXPECT_TRUE(isReference("s:" + many));
    EXPECT_TRUE(isReference("//" + many + "@h"));
    EXPECT_FALSE(isReference("//" + many));
    EXPECT_FALSE(isReference("//[" + many + "]"));
    EXPECT_FALSE(isReference(many));
}

} // namespace
