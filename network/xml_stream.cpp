/*
 * Turns libxml2's pull parser into a sequence of start, end and text events. The caller, or
 * ReadDocument on its behalf, calls Next and then asks LocalName, Line, Attribute or Text about
 * the node the reader stands on, so those answers change with the next call of Next. Parser errors
 * do not arrive through return values alone: KeepFirstError stores the first one in the shared
 * State, and Next looks there after each read and fails through the builder.
 */
#include "network/xml_stream.hpp"

#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <limits>
#include <new>
#include <utility>

namespace lumova {

struct XmlStream::State {
    xmlTextReaderPtr reader = nullptr;
    // The parser's first error, kept by the handler: the stream stops at it, where libxml2
    // would go on after some.
    std::optional<std::string> error;
    std::int64_t error_line = 0;
    // An empty element's end, given on the call after its start.
    bool empty_end_pending = false;
    std::string empty_name;
};

namespace {

// Called by libxml2 while it reads. Warnings are dropped and later errors do not replace the
// first; the text is copied, without its trailing line end, as the error belongs to the parser.
void KeepFirstError(void* context, xmlErrorPtr error) {
    auto* state = static_cast<XmlStream::State*>(context);
    if (state->error || error == nullptr || error->level < XML_ERR_ERROR) return;
    std::string message = error->message != nullptr ? error->message : "unknown error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    state->error = std::move(message);
    state->error_line = error->line;
}

std::string_view ViewOf(const xmlChar* text) {
    return text == nullptr ? std::string_view()
                           : std::string_view(reinterpret_cast<const char*>(text));
}

}  // namespace

XmlStream::XmlStream(std::string_view bytes, const ForeignNetworkBuilder& builder)
    : state_(new State), builder_(builder) {
    // Tested before the cast below, since libxml2 takes the length as an int. The destructor does
    // not run when a constructor throws, so each failure here deletes state_ itself.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        delete state_;
        builder.Fail(1, "the file is too large for the XML reader (2 GiB at most)");
    }
    state_->reader = xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                        nullptr, XML_PARSE_NONET | XML_PARSE_BIG_LINES);
    if (state_->reader == nullptr) {
        delete state_;
        throw std::bad_alloc();
    }
    xmlTextReaderSetStructuredErrorHandler(state_->reader, KeepFirstError, state_);
}

XmlStream::~XmlStream() {
    xmlFreeTextReader(state_->reader);
    delete state_;
}

// The parser may stop without having reported an error; the message then says just that, and the
// line is the parser's current one.
void XmlStream::FailWithParserError() const {
    const std::int64_t line = state_->error_line > 0
                                  ? state_->error_line
                                  : xmlTextReaderGetParserLineNumber(state_->reader);
    builder_.Fail(
        line, "not well-formed XML: " + state_->error.value_or(std::string("the parser stopped")));
}

void XmlStream::FailWithRoot(std::string_view element, std::string_view format) const {
    builder_.Fail(Line(), "not a " + std::string(format) + " file: its root element is <" +
                              std::string(element) + ">");
}

XmlEvent XmlStream::Next() {
    // The reader is not moved for this end, so LocalName still gives the empty element's name:
    // <a/> yields kStart, then kEnd, both named a.
    if (state_->empty_end_pending) {
        state_->empty_end_pending = false;
        return XmlEvent::kEnd;
    }
    for (;;) {
        const int result = xmlTextReaderRead(state_->reader);
        // The stored error is tested whatever the result, because libxml2 can report a recoverable
        // error and still return success.
        if (result < 0 || state_->error) FailWithParserError();
        if (result == 0) return XmlEvent::kDone;
        switch (xmlTextReaderNodeType(state_->reader)) {
            case XML_READER_TYPE_ELEMENT:
                if (xmlTextReaderIsEmptyElement(state_->reader) == 1) {
                    state_->empty_end_pending = true;
                }
                return XmlEvent::kStart;
            case XML_READER_TYPE_END_ELEMENT:
                return XmlEvent::kEnd;
            // CDATA and white space count as text too, so the content of one element can arrive in
            // several kText events, which a caller has to join.
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_CDATA:
            case XML_READER_TYPE_WHITESPACE:
            case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
                return XmlEvent::kText;
            default:
                break;
        }
    }
}

std::string_view XmlStream::LocalName() const {
    return ViewOf(xmlTextReaderConstLocalName(state_->reader));
}

std::int64_t XmlStream::Line() const {
    const xmlNodePtr node = xmlTextReaderCurrentNode(state_->reader);
    return node != nullptr ? xmlGetLineNo(node) : xmlTextReaderGetParserLineNumber(state_->reader);
}

std::optional<std::string> XmlStream::Attribute(const char* name) const {
    xmlChar* value =
        xmlTextReaderGetAttribute(state_->reader, reinterpret_cast<const xmlChar*>(name));
    // An absent attribute gives none, while one written as "" gives an empty string. The value is
    // a copy that libxml2 allocates, hence the xmlFree below.
    if (value == nullptr) return std::nullopt;
    std::string text(ViewOf(value));
    xmlFree(value);
    return text;
}

std::string XmlStream::Text() const {
    return std::string(ViewOf(xmlTextReaderConstValue(state_->reader)));
}

}  // namespace lumova
