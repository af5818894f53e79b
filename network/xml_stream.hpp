#pragma once
// XmlStream: the start tags, end tags and text of an XML document in document order, for the
// GraphML and GEXF readers, on libxml2's xmlTextReader. The file is input from outside: nothing
// is fetched from the network, no external DTD is loaded and no entity is read: a file that
// declares one or refers to one other than XML's five fails at the line of the declaration or
// the reference (the parser's options are XML_PARSE_NONET and XML_PARSE_BIG_LINES alone), so a
// file can neither reach out nor grow by entity expansion. The parser's first error ends the
// reading with a FileReadFailure naming the file and the line, its limits (a depth of 256, texts
// of 10,000,000 bytes) said as what the file holds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "network/foreign_network.hpp"

namespace lumova {

enum class XmlEvent { kStart, kEnd, kText, kDone };

class XmlStream {
  public:
    // `bytes` must outlive the stream; `builder` says the failures.
    XmlStream(std::string_view bytes, const ForeignNetworkBuilder& builder);
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;
    ~XmlStream();

    // The next start tag, end tag or piece of text; an empty element gives its start, then its
    // end. Comments, processing instructions and the like are passed over.
    XmlEvent Next();

    // Of the current start or end tag: the element's name without its prefix.
    std::string_view LocalName() const;
    // Of the current start tag: the line it stands on, and an attribute's value.
    std::int64_t Line() const;
    std::optional<std::string> Attribute(const char* name) const;
    // Of the current text: its characters, references replaced.
    std::string Text() const;

    // Reads the document to its end, for a reader that wants its events by element: the root
    // must be <root> (else the reading fails, the file "not a `format` file"); every start tag
    // below the root goes to start(name), every end tag, the root's own too, to end(name), with
    // the element's local name, and every text to text(), which reads it with Text().
    template <typename OnStart, typename OnEnd, typename OnText>
    void ReadDocument(std::string_view root, std::string_view format, OnStart&& start, OnEnd&& end,
                      OnText&& text) {
        bool root_seen = false;
        for (XmlEvent event = Next(); event != XmlEvent::kDone; event = Next()) {
            if (event == XmlEvent::kText) {
                text();
                continue;
            }
            const std::string_view element = LocalName();
            if (event == XmlEvent::kEnd) {
                end(element);
                continue;
            }
            if (!root_seen) {
                if (element != root) FailWithRoot(element, format);
                root_seen = true;
                continue;
            }
            start(element);
        }
    }

    // Nested declaration of the reader's state: public for the error handler alone.
    struct State;

  private:
    [[noreturn]] void FailWithParserError() const;
    void FailWithDeclaredEntity() const;
    [[noreturn]] void FailWithRoot(std::string_view element, std::string_view format) const;

    State* state_;
    const ForeignNetworkBuilder& builder_;
};

}  // namespace lumova
