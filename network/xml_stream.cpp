/*
 * Turns libxml2's pull reader into start, end and text events, and its failures into messages with
 * a line. The constructor runs the prolog scan, checks the size, opens the reader and installs
 * KeepFirstError, which records the first error in the shared State. Next advances the reader,
 * tests that State after each read and maps node types to events. LocalName, Line, Attribute and
 * Text describe the node the reader stands on, so they must be called before the next advance.
 * Failures go through the builder's Fail, which the code relies on not to return.
 */
#include "network/xml_stream.hpp"

#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <array>
#include <limits>
#include <new>
#include <utility>

#include "network/xml_entity_scan.hpp"

namespace lumova {

struct XmlStream::State {
    xmlTextReaderPtr reader = nullptr;
    // The parser's first error, kept by the handler: the stream stops at it, where libxml2
    // would go on after some.
    std::optional<std::string> error;
    std::int64_t error_line = 0;
    int error_code = 0;
    std::string error_name;  // the entity or the element the error names, if any
    // An empty element's end, given on the call after its start.
    bool empty_end_pending = false;
    std::string empty_name;
};

namespace {

void KeepFirstError(void* context, xmlErrorPtr error) {
    auto* state = static_cast<XmlStream::State*>(context);
    // Later errors can be mere consequences of the first, so they are dropped. Warnings rank below
    // XML_ERR_ERROR and do not stop the reading.
    if (state->error || error == nullptr || error->level < XML_ERR_ERROR) return;
    // Copied at once, as libxml2 owns the error record and may reuse it after the handler returns.
    std::string message = error->message != nullptr ? error->message : "unknown error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    state->error = std::move(message);
    state->error_line = error->line;
    state->error_code = error->code;
    if (error->str1 != nullptr) state->error_name = error->str1;
}

const char* const kNoEntities =
    ": entities are not read, only &amp; &lt; &gt; &quot; &apos; and character references";

std::string DeclaredEntity(const std::string& name) {
    return "the file declares the entity \"" + name + "\"" + kNoEntities;
}

std::string ReferredEntity(const std::string& name) {
    // "e" is shown as "&e;", while "%p" already carries its sign and becomes "%p;".
    const bool parameter = !name.empty() && name[0] == '%';
    return "\"" + std::string(parameter ? "" : "&") + name + ";\" refers to an entity" +
           kNoEntities;
}

// The parser's errors on an entity: the file refers to one it does not declare (or, in an
// encoding the prolog's scan does not read, one it declares).
bool IsEntityError(int code) {
    // A code of 0, left when no error was recorded, falls to the default, so such a failure is
    // reported as a plain parser stop.
    switch (code) {
        case XML_ERR_UNDECLARED_ENTITY:
        case XML_WAR_UNDECLARED_ENTITY:
        case XML_ERR_UNPARSED_ENTITY:
        case XML_ERR_ENTITY_IS_EXTERNAL:
        case XML_ERR_ENTITY_IS_PARAMETER:
        case XML_ERR_ENTITY_NOT_STARTED:
        case XML_ERR_ENTITY_NOT_FINISHED:
        case XML_ERR_EXT_ENTITY_STANDALONE:
        case XML_ERR_ENTITY_CHAR_ERROR:
        case XML_ERR_ENTITY_PE_INTERNAL:
        case XML_ERR_ENTITY_LOOP:
        case XML_ERR_ENTITY_BOUNDARY:
        case XML_ERR_NOT_STANDALONE:
        case XML_ERR_ENTITY_PROCESSING:
        case XML_ERR_PEREF_IN_INT_SUBSET:
            return true;
        default:
            return false;
    }
}

// The parser's limits, which a file cannot lift, said as what the file holds: libxml2 gives
// them no codes of their own, only their messages.
std::optional<std::string> LimitReached(std::string_view message) {
    struct Limit {
        std::string_view said;  // in libxml2's message
        std::string_view what;
    };
    static constexpr std::array<Limit, 8> kLimits{{
        {"Excessive depth in document", "elements nested more than 256 deep"},
        {"xmlParseElementChildrenContentDecl", "an element declaration nested too deep"},
        {"xmlSAX2Characters: huge text node", "a text longer than 10,000,000 bytes"},
        {"AttValue length too long", "an attribute value longer than 10,000,000 bytes"},
        {"Name too long", "a name longer than 50,000 characters"},
        {"Comment too big found", "a comment longer than 10,000,000 bytes"},
        {"CData section too big found", "a CDATA section longer than 10,000,000 bytes"},
        {"Huge input lookup", "a tag longer than 10,000,000 bytes"},
    }};
    // Looks for each phrase anywhere in the message. The match hangs on libxml2's exact wording: a
    // message that differs falls through to std::nullopt and is reported as XML that is not
    // well-formed.
    for (const Limit& limit : kLimits) {
        if (message.find(limit.said) != std::string_view::npos) {
            return "the file holds " + std::string(limit.what) +
                   ", beyond what the XML reader takes";
        }
    }
    return std::nullopt;
}

// The view borrows the parser's string; Text and Attribute copy it into a std::string for their
// callers.
std::string_view ViewOf(const xmlChar* text) {
    return text == nullptr ? std::string_view()
                           : std::string_view(reinterpret_cast<const char*>(text));
}

}  // namespace

XmlStream::XmlStream(std::string_view bytes, const ForeignNetworkBuilder& builder)
    : state_(new State), builder_(builder) {
    if (const std::optional<PrologEntity> entity = FindPrologEntity(bytes)) {
        // The destructor does not run for a constructor that throws, so each failing path deletes
        // state_ by hand before it leaves.
        delete state_;
        builder.Fail(entity->line, entity->declared ? DeclaredEntity(entity->name)
                                                    : ReferredEntity(entity->name));
    }
    // The reader takes the length as an int: 2,147,483,647 bytes still pass, one more would not
    // fit the cast below.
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
    // Installed before the first read, so that errors from the start of the document reach state_.
    // The reader holds that pointer from here on, which is why the destructor frees the reader
    // first.
    xmlTextReaderSetStructuredErrorHandler(state_->reader, KeepFirstError, state_);
}

XmlStream::~XmlStream() {
    xmlFreeTextReader(state_->reader);
    delete state_;
}

void XmlStream::FailWithParserError() const {
    // An error recorded without a line leaves 0 here, and the reader's present line is used in its
    // place.
    const std::int64_t line = state_->error_line > 0
                                  ? state_->error_line
                                  : xmlTextReaderGetParserLineNumber(state_->reader);
    // The messages are tried from the most specific to the least; as Fail does not return, the
    // first that applies is the one given.
    if (IsEntityError(state_->error_code)) {
        builder_.Fail(line, state_->error_name.empty()
                                ? std::string("the file holds entities") + kNoEntities
                                : ReferredEntity(state_->error_name));
    }
    const std::string message = state_->error.value_or(std::string("the parser stopped"));
    if (const std::optional<std::string> limit = LimitReached(message)) builder_.Fail(line, *limit);
    builder_.Fail(line, "not well-formed XML: " + message);
}

void XmlStream::FailWithDeclaredEntity() const {
    // The prolog's scan finds them first in the encodings it reads.
    const xmlNodePtr node = xmlTextReaderCurrentNode(state_->reader);
    // Returns normally when the DTD holds no entity declaration, so that Next can pass over the
    // DOCTYPE and read on. The line given below is where the parser stands by then.
    if (node == nullptr || node->type != XML_DTD_NODE) return;
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ENTITY_DECL) {
            builder_.Fail(xmlTextReaderGetParserLineNumber(state_->reader),
                          DeclaredEntity(std::string(ViewOf(child->name))));
        }
    }
}

void XmlStream::FailWithRoot(std::string_view element, std::string_view format) const {
    builder_.Fail(Line(), "not a " + std::string(format) + " file: its root element is <" +
                              std::string(element) + ">");
}

XmlEvent XmlStream::Next() {
    // libxml2 reports no end node for an empty element. The call before returned kStart and set
    // the flag; this one gives kEnd without reading, so the reader still stands on the element and
    // LocalName still gives its name. An element written with a separate end tag leaves the flag
    // false and ends through the reader's own end node.
    if (state_->empty_end_pending) {
        state_->empty_end_pending = false;
        return XmlEvent::kEnd;
    }
    for (;;) {
        const int result = xmlTextReaderRead(state_->reader);
        // Tested before the end of the document: an error recorded during the last read would
        // otherwise be hidden by a result of 0.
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
            // Text around a CDATA section comes in pieces: "a", a CDATA section holding "b", then
            // "c" give three kText events, which a caller wanting "abc" has to join.
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_CDATA:
            case XML_READER_TYPE_WHITESPACE:
            case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
                return XmlEvent::kText;
            case XML_READER_TYPE_ENTITY_REFERENCE:
                // Without XML_PARSE_NOENT the reader gives an entity reference as a node of its
                // own. No break follows, as Fail does not return.
                builder_.Fail(Line(), ReferredEntity(std::string(LocalName())));
            case XML_READER_TYPE_DOCUMENT_TYPE:
                FailWithDeclaredEntity();
                break;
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
    // The node keeps the line of its own tag, whereas the parser may already have read further.
    // XML_PARSE_BIG_LINES, set when the reader was opened, lets xmlGetLineNo go beyond 65,535.
    return node != nullptr ? xmlGetLineNo(node) : xmlTextReaderGetParserLineNumber(state_->reader);
}

std::optional<std::string> XmlStream::Attribute(const char* name) const {
    xmlChar* value =
        xmlTextReaderGetAttribute(state_->reader, reinterpret_cast<const xmlChar*>(name));
    // Null means the attribute is absent; one that is present but empty gives an empty string. The
    // value is an allocation the caller owns, hence the xmlFree after the copy.
    if (value == nullptr) return std::nullopt;
    std::string text(ViewOf(value));
    xmlFree(value);
    return text;
}

std::string XmlStream::Text() const {
    return std::string(ViewOf(xmlTextReaderConstValue(state_->reader)));
}

}  // namespace lumova
