// The XML reader behind plist::parse: one pass over the text, no recursion (the open elements
// are a stack of pointers), every refusal with a reason and a line number.
#include <cstdint>
#include <string>

#include "engine/resources/plist.h"

namespace tdm::plist {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameStart(char c) {
    auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || u >= 0x80;
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Writes a code point as one to four UTF-8 bytes: the lead byte carries the length and the top
// bits, each following byte six more bits. For example 0x20AC falls in the three-byte range and
// becomes E2 82 AC. It checks nothing itself; entity has already refused zero, surrogates and
// values above 0x10FFFF.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Walks the text once with pos_ as the only cursor and builds the elements straight into doc_. The
// stack holds the elements still open, innermost last; text and children go to its top, and an
// empty stack means the cursor is outside every root. Methods that return false have gone through
// fail, so why_ is set by then and the caller only has to pass the false on. One Reader serves one
// run.
class Reader {
public:
    Reader(std::string_view xml, Document& doc) : s_(xml), doc_(doc) {}

    bool run(std::string* error) {
        bool ok = document();
        if (!ok && error) *error = why_;
        return ok;
    }

private:
    bool fail(std::string why) {
        std::size_t line = 1;
        for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) line += s_[i] == '\n';
        why_ = "not XML: " + why + " at line " + std::to_string(line);
        return false;
    }

    bool atEnd() const { return pos_ >= s_.size(); }
    bool startsWith(std::string_view t) const { return s_.substr(pos_).starts_with(t); }
    void skipSpace() {
        while (!atEnd() && isSpace(s_[pos_])) ++pos_;
    }
    // Moves past the next `t`; false when the text ends first.
    bool skipPast(std::string_view t) {
        std::size_t at = s_.find(t, pos_);
        // The cursor stays put on failure, so the line reported is where the unclosed construct
        // began and not the end of the text.
        if (at == std::string_view::npos) return false;
        pos_ = at + t.size();
        return true;
    }

    // Dispatches on what stands at the cursor; each branch must move pos_ forward or fail, or the
    // loop would not end. The longer "<!" and "</" forms are tested before startTag, which takes
    // whatever other '<' is left and refuses it if no name follows.
    bool document() {
        if (startsWith("\xEF\xBB\xBF")) pos_ += 3;
        bool seenRoot = false;
        while (!atEnd()) {
            if (s_[pos_] != '<') {
                if (stack_.empty()) {
                    if (!isSpace(s_[pos_])) return fail("text outside the root element");
                    ++pos_;
                    continue;
                }
                if (!text()) return false;
                continue;
            }
            if (startsWith("<?")) {
                if (!skipPast("?>")) return fail("unclosed processing instruction");
            } else if (startsWith("<!--")) {
                // Steps over the opener before looking for the end, so that its own dashes cannot
                // serve as part of the closing "-->", as they would in "<!-->".
                pos_ += 4;
                if (!skipPast("-->")) return fail("unclosed comment");
            } else if (startsWith("<![CDATA[")) {
                if (stack_.empty()) return fail("CDATA outside the root element");
                pos_ += 9;
                std::size_t at = s_.find("]]>", pos_);
                if (at == std::string_view::npos) return fail("unclosed CDATA section");
                // Appended as it stands, with no entity decoding, and joined to any character data
                // the element already has.
                stack_.back()->text.append(s_.substr(pos_, at - pos_));
                pos_ = at + 3;
            } else if (startsWith("<!DOCTYPE")) {
                if (seenRoot || !stack_.empty()) return fail("DOCTYPE after the root element");
                if (!doctype()) return false;
            } else if (startsWith("</")) {
                if (!endTag()) return false;
            } else {
                if (!startTag()) return false;
                seenRoot = true;
            }
        }
        if (!stack_.empty()) return fail("<" + stack_.back()->name + "> is never closed");
        if (doc_.roots.empty()) return fail("no element");
        return true;
    }

    // Looks for the closing '>' while keeping track of quotes, because a quoted identifier may
    // hold '>' or '[' without ending the declaration or opening a subset. Only the same kind of
    // quote closes one, so an apostrophe inside double quotes is plain text.
    bool doctype() {
        pos_ += 9;
        char quote = 0;
        for (; !atEnd(); ++pos_) {
            char c = s_[pos_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                // An internal subset can define entities; none of our files need one.
                return fail("DOCTYPE with an internal subset");
            } else if (c == '>') {
                ++pos_;
                return true;
            }
        }
        return fail("unclosed DOCTYPE");
    }

    std::string_view name() {
        std::size_t start = pos_;
        if (atEnd() || !isNameStart(s_[pos_])) return {};
        while (!atEnd() && isNameChar(s_[pos_])) ++pos_;
        return s_.substr(start, pos_ - start);
    }

    bool startTag() {
        ++pos_;  // '<'
        std::string_view tag = name();
        if (tag.empty()) return fail("bad element name");
        // Checked before the element is added: with 32 elements open another is refused, even one
        // that would close itself with "/>".
        if (static_cast<int>(stack_.size()) >= kMaxDepth)
            return fail("nested deeper than " + std::to_string(kMaxDepth) + " elements");
        std::vector<Element>& siblings = stack_.empty() ? doc_.roots : stack_.back()->children;
        // This reference, and the pointer pushed from it, must survive while the element is open.
        // They do because new elements go only into the children of the innermost open one; a
        // vector grows, and may move its elements, only when none of them is on the stack. Adding
        // to any other list during the parse would leave dangling pointers.
        Element& e = siblings.emplace_back();
        e.name = std::string(tag);
        // Attributes are checked for form and dropped: nothing in a plist depends on them.
        for (;;) {
            // Noted before the blanks are skipped, because an attribute needs one in front of it:
            // a="1"b="2" is refused at b, while "/>" and '>' may follow directly.
            bool spaced = !atEnd() && isSpace(s_[pos_]);
            skipSpace();
            if (atEnd()) return fail("unclosed tag <" + e.name + ">");
            if (startsWith("/>")) {
                pos_ += 2;
                return true;
            }
            if (s_[pos_] == '>') {
                ++pos_;
                stack_.push_back(&e);
                return true;
            }
            if (!spaced || name().empty()) return fail("bad attribute in <" + e.name + ">");
            skipSpace();
            if (atEnd() || s_[pos_] != '=')
                return fail("attribute without a value in <" + e.name + ">");
            ++pos_;
            skipSpace();
            if (atEnd() || (s_[pos_] != '"' && s_[pos_] != '\''))
                return fail("unquoted attribute in <" + e.name + ">");
            char quote = s_[pos_++];
            std::size_t close = s_.find(quote, pos_);
            if (close == std::string_view::npos)
                return fail("unclosed attribute in <" + e.name + ">");
            if (s_.substr(pos_, close - pos_).find('<') != std::string_view::npos)
                return fail("'<' in an attribute of <" + e.name + ">");
            pos_ = close + 1;
        }
    }

    bool endTag() {
        pos_ += 2;
        std::string_view tag = name();
        skipSpace();
        if (tag.empty() || atEnd() || s_[pos_] != '>') return fail("bad end tag");
        if (stack_.empty()) return fail("</" + std::string(tag) + "> closes nothing");
        Element* open = stack_.back();
        // Only the innermost open element may be closed, so crossed tags such as a, b, /a, /b fail
        // at the first end tag.
        if (open->name != tag)
            return fail("<" + open->name + "> closed by </" + std::string(tag) + ">");
        ++pos_;
        // Whitespace between child elements is layout, not a value.
        if (open->text.find_first_not_of(" \t\r\n") == std::string::npos) open->text.clear();
        stack_.pop_back();
        return true;
    }

    // Reads character data up to the next '<' or the end of the text, and needs an open element to
    // put it in. Running out of text is no error here; document then finds the stack not empty and
    // reports the unclosed element.
    bool text() {
        std::string& out = stack_.back()->text;
        while (!atEnd() && s_[pos_] != '<') {
            char c = s_[pos_];
            if (c == '&') {
                if (!entity(out)) return false;
            } else if (c == '\r') {
                // Line ends read as "\n" whatever system wrote the file.
                out += '\n';
                ++pos_;
                if (!atEnd() && s_[pos_] == '\n') ++pos_;
            } else {
                out += c;
                ++pos_;
            }
        }
        return true;
    }

    bool entity(std::string& out) {
        // The longest reference we read is "&#x10FFFF;"; looking further would make a file of
        // bare '&'s quadratic.
        std::size_t semi = s_.substr(0, pos_ + 12).find(';', pos_);
        if (semi == std::string_view::npos) return fail("bad '&'");
        std::string_view ref = s_.substr(pos_ + 1, semi - pos_ - 1);
        pos_ = semi + 1;
        static constexpr std::pair<std::string_view, char> kNamed[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [n, c] : kNamed) {
            if (ref == n) {
                out += c;
                return true;
            }
        }
        if (ref.size() < 2 || ref[0] != '#')
            return fail("unknown entity &" + std::string(ref) + ";");
        bool hex = ref[1] == 'x';
        std::string_view digits = ref.substr(hex ? 2 : 1);
        if (digits.empty()) return fail("bad character reference");
        std::uint32_t cp = 0;
        for (char d : digits) {
            int v = d >= '0' && d <= '9'          ? d - '0'
                    : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                    : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                  : -1;
            if (v < 0) return fail("bad character reference");
            // The range is tested after each digit, so cp is at most 0x10FFFF before the next
            // step. Even in hex that gives no more than 17825791, far inside 32 bits, and a long
            // run of digits cannot wrap round to a valid value.
            cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
            if (cp > 0x10FFFF) return fail("character reference out of range");
        }
        // Zero and the surrogate halves are within range as numbers but are not characters XML
        // allows.
        if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
            return fail("character reference out of range");
        appendUtf8(out, cp);
        return true;
    }

    std::string_view s_;
    Document& doc_;
    std::size_t pos_ = 0;
    std::vector<Element*> stack_;
    std::string why_;
};

}  // namespace

// The document is emptied first, so one can be reused without keeping old roots, and emptied again
// on failure, since the reader may have added elements before it hit the trouble. Nodes taken from
// an earlier parse into the same document are invalid after this call. The size is checked before
// any text is read.
bool parse(Document& doc, std::string_view xml, std::string* error) {
    doc.roots.clear();
    if (xml.size() > kMaxDocumentBytes) {
        if (error)
            *error = "document too large: " + std::to_string(xml.size()) + " bytes, at most " +
                     std::to_string(kMaxDocumentBytes);
        return false;
    }
    if (Reader(xml, doc).run(error)) return true;
    doc.roots.clear();
    return false;
}

}  // namespace tdm::plist
