/*
 * These tests hand the plist reader text held in memory and check both the tree it builds and the
 * reason it gives when it refuses. A good document goes through parseRootDict, and its values are
 * then looked up by key with find and turned into text, flags or numbers. Refusals are matched by
 * the start of their message, and a document that failed to parse must leave no roots behind. The
 * limits on depth and size are tested through parse, which needs no top-level dictionary.
 */
#include "engine/resources/plist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tdm;

TEST(PlistReader, ReadsWhatSheetToolsWrite) {
    // The text opens with a byte order mark, mixes CRLF, LF and lone CR line ends, and quotes its
    // DOCTYPE both ways, so one parse covers all of these together.
    const std::string xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!DOCTYPE plist PUBLIC \"-//x//DTD PLIST 1.0//EN\" 'http://example.invalid/a.dtd'>\n"
        "<!-- written by hand -->\n"
        "<plist version=\"1.0\">\n"
        "<dict>\r\n"
        "  <key>name</key>   <string>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; "
        "&#65;&#x263A;</string>\n"
        "  <key>cdata</key><string><![CDATA[<not> &a; tag]]></string>\n"
        "  <key>lines</key><string>one\r\ntwo\rthree</string>\n"
        "  <key>blank</key><string>   </string>\n"
        "  <key>flag</key><true/>\n"
        "  <key>nested</key><dict><key>n</key><integer>3</integer></dict>\n"
        "  <key>list</key><array><real>1.5</real><date>2020-01-01T00:00:00Z</date></array>\n"
        "  <key>orphan</key>\n"
        "</dict>\n"
        "</plist>\n";
    plist::Document doc;
    std::string why;
    plist::Node top = plist::parseRootDict(doc, xml, &why);
    ASSERT_TRUE(top) << why;

    // Character references work in both bases: decimal 65 becomes A and hexadecimal 263A becomes
    // the single character U+263A.
    EXPECT_EQ(plist::string(plist::find(top, "name")), "a <b> & \"c\" 'd' A\u263A");
    // Inside CDATA nothing is decoded, so &a; stays as text where an ordinary string would be
    // refused for an unknown entity.
    EXPECT_EQ(plist::string(plist::find(top, "cdata")), "<not> &a; tag");
    EXPECT_EQ(plist::string(plist::find(top, "lines")), "one\ntwo\nthree");
    EXPECT_EQ(plist::string(plist::find(top, "blank")), "");
    EXPECT_EQ(plist::boolean(plist::find(top, "flag")), true);
    EXPECT_EQ(plist::number(plist::find(plist::find(top, "nested"), "n")), 3.0f);
    plist::Node list = plist::find(top, "list");
    // This has to stop the test on failure, because the next line indexes the second child.
    ASSERT_EQ(list.children().size(), 2u);
    EXPECT_EQ(list.children()[1].name, "date");
    // A key at the end of a dict has no value, and nothing reads one from it.
    std::vector<std::string> keys;
    plist::forEach(top, [&](std::string_view k, plist::Node v) {
        keys.emplace_back(k);
        if (k == "orphan") {
            EXPECT_FALSE(v);
        }
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "cdata", "lines", "blank", "flag", "nested",
                                              "list", "orphan"}));
}

TEST(PlistReader, RefusesWhatIsNotWellFormed) {
    struct Case {
        std::string xml;
        const char* reason;
    };
    const Case cases[] = {
        {"", "not XML: no element"},
        {"just text", "not XML: text outside the root element at line 1"},
        {"<plist><dict>", "not XML: <dict> is never closed"},
        {"<plist><dict></plist>", "not XML: <dict> closed by </plist>"},
        {"<plist></plist></dict>", "not XML: </dict> closes nothing"},
        {"<plist>\n\n<dict attr></dict></plist>",
         "not XML: attribute without a value in <dict> at line 3"},
        {"<plist a=1/>", "not XML: unquoted attribute"},
        {"<plist a=\"1/>", "not XML: unclosed attribute"},
        {"<plist a='<'/>", "not XML: '<' in an attribute"},
        {"<plist a='1'b='2'/>", "not XML: bad attribute"},
        {"<1plist/>", "not XML: bad element name"},
        {"<plist", "not XML: unclosed tag <plist>"},
        {"<plist><string>&nbsp;</string></plist>", "not XML: unknown entity &nbsp;"},
        {"<plist><string>& x</string></plist>", "not XML: bad '&'"},
        {"<plist><string>&#xZZ;</string></plist>", "not XML: bad character reference"},
        {"<plist><string>&#0;</string></plist>", "not XML: character reference out of range"},
        {"<plist><string>&#xD800;</string></plist>", "not XML: character reference out of range"},
        {"<plist><string>&#99999999;</string></plist>",
         "not XML: character reference out of range"},
        {"<plist><!-- open</plist>", "not XML: unclosed comment"},
        {"<plist><![CDATA[ open</plist>", "not XML: unclosed CDATA section"},
        {"<?xml version='1.0'", "not XML: unclosed processing instruction"},
        {"<!DOCTYPE plist [<!ENTITY a 'b'>]><plist/>", "not XML: DOCTYPE with an internal subset"},
        {"<plist/><!DOCTYPE plist>", "not XML: DOCTYPE after the root element"},
        {"<plist/>trailing", "not XML: text outside the root element"},
        {"<plist><array/></plist>", "no top-level dictionary"},
    };
    for (const Case& c : cases) {
        plist::Document doc;
        std::string why;
        EXPECT_FALSE(plist::parseRootDict(doc, c.xml, &why)) << c.xml;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the message begins with the reason.
        EXPECT_EQ(why.rfind(c.reason, 0), 0u)
            << c.xml << "\n  gave: " << why << "\n  expected: " << c.reason;
        // The last row is well-formed XML with an array on top, so it fails later than the others
        // and its roots are not checked.
        if (why.starts_with("not XML")) {
            EXPECT_TRUE(doc.roots.empty()) << c.xml;
        }
    }
}

TEST(PlistReader, CapsDepthAndSize) {
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "<dict>";
        for (int i = 0; i < depth; ++i) s += "</dict>";
        return s;
    };
    plist::Document doc;
    std::string why;
    EXPECT_TRUE(plist::parse(doc, nested(plist::kMaxDepth), &why)) << why;
    // The document still holds the tree of the accepted parse above, so finding it empty
    // afterwards shows that a refusal also clears older contents.
    EXPECT_FALSE(plist::parse(doc, nested(plist::kMaxDepth + 1), &why));
    EXPECT_EQ(why.rfind("not XML: nested deeper than", 0), 0u) << why;
    EXPECT_TRUE(doc.roots.empty());
    // Far past the depth cap, as a hostile file would go: still a refusal, not a stack overflow.
    EXPECT_FALSE(plist::parse(doc, nested(200000), &why));

    // The text alone fills the limit and the tags add 32 bytes, so this otherwise well-formed
    // document can be refused only for its size.
    std::string big =
        "<plist><string>" + std::string(plist::kMaxDocumentBytes, 'x') + "</string></plist>";
    EXPECT_FALSE(plist::parse(doc, big, &why));
    EXPECT_EQ(why.rfind("document too large", 0), 0u) << why;
}

}  // namespace
