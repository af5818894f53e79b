#pragma once
// XmlWriter: an XML document made with libxml2's xmlTextWriter into a string, for the GraphML
// and GEXF files: the library escapes every text and attribute value, so no markup is ever
// pasted together by hand. UTF-8, indented by two spaces. A failure of the library (it can only
// run out of memory here) throws std::bad_alloc. No exception ever crosses the library's own
// frames: one raised while the library hands its bytes over is kept and raised again once the
// library has returned.

#include <string>
#include <string_view>

namespace lumova {

class XmlWriter {
  public:
    XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;
    ~XmlWriter();

    void Start(const char* element);
    // `value` and `text` must be UTF-8 holding only characters XML 1.0 carries
    // (outputs/xml_name_text.hpp makes names so).
    void Attribute(const char* name, std::string_view value);
    void Text(std::string_view text);
    void End();
    // An element holding only `text`.
    void Element(const char* element, std::string_view text);

    // The document, once every element is ended.
    std::string Finish();

    struct Output;  // where the library's bytes go

    // For the tests: called each time the library hands over a block of bytes, before they are
    // kept; what it throws stands for a failure to keep them (std::bad_alloc). Null: none.
    static void (*before_keeping_for_tests)();

  private:
    Output* output_;
};

}  // namespace lumova
