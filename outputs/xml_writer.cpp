#include "outputs/xml_writer.hpp"

#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlwriter.h>

#include <exception>
#include <new>

namespace lumova {

struct XmlWriter::Output {
    std::string bytes;
    xmlTextWriterPtr writer = nullptr;
    // The thread's handler of the library's messages before this writer, given back after it.
    xmlGenericErrorFunc message_handler = nullptr;
    void* message_context = nullptr;
    // What keeping the bytes threw, to be raised once the library has returned.
    std::exception_ptr failure;
};

void (*XmlWriter::before_keeping_for_tests)() = nullptr;

namespace {

// Called from within the library's C frames, which an exception must not cross: a failure
// is told the library by -1, which it gives back as a failed call, and kept.
int Append(void* context, const char* buffer, int length) noexcept {
    auto* output = static_cast<XmlWriter::Output*>(context);
    try {
        if (XmlWriter::before_keeping_for_tests != nullptr) XmlWriter::before_keeping_for_tests();
        output->bytes.append(buffer, static_cast<std::size_t>(length));
    } catch (...) {
        if (!output->failure) output->failure = std::current_exception();
        return -1;
    }
    return length;
}

int Close(void* /*context*/) { return 0; }

// The library's own message for a failed write ("I/O error : write error") is not the
// program's: the failure comes back to the caller, who says it in its words.
extern "C" void SayNothing(void* /*context*/, const char* /*format*/, ...) {}

const xmlChar* Chars(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

void Check(const XmlWriter::Output& output, int result) {
    if (output.failure) std::rethrow_exception(output.failure);
    if (result < 0) throw std::bad_alloc();
}

}  // namespace

XmlWriter::XmlWriter() : output_(new Output) {
    output_->message_handler = xmlGenericError;
    output_->message_context = xmlGenericErrorContext;
    xmlSetGenericErrorFunc(nullptr, SayNothing);
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(Append, Close, output_, nullptr);
    if (buffer != nullptr) output_->writer = xmlNewTextWriter(buffer);
    if (output_->writer == nullptr) {
        if (buffer != nullptr) xmlOutputBufferClose(buffer);
        xmlSetGenericErrorFunc(output_->message_context, output_->message_handler);
        delete output_;
        throw std::bad_alloc();
    }
    Check(*output_, xmlTextWriterSetIndent(output_->writer, 1));
    Check(*output_, xmlTextWriterSetIndentString(output_->writer, Chars("  ")));
    Check(*output_, xmlTextWriterStartDocument(output_->writer, "1.0", "UTF-8", nullptr));
}

XmlWriter::~XmlWriter() {
    xmlFreeTextWriter(output_->writer);
    xmlSetGenericErrorFunc(output_->message_context, output_->message_handler);
    delete output_;
}

void XmlWriter::Start(const char* element) {
    Check(*output_, xmlTextWriterStartElement(output_->writer, Chars(element)));
}

void XmlWriter::Attribute(const char* name, std::string_view value) {
    const std::string terminated(value);
    Check(*output_,
          xmlTextWriterWriteAttribute(output_->writer, Chars(name), Chars(terminated.c_str())));
}

void XmlWriter::Text(std::string_view text) {
    const std::string terminated(text);
    Check(*output_, xmlTextWriterWriteString(output_->writer, Chars(terminated.c_str())));
}

void XmlWriter::End() { Check(*output_, xmlTextWriterEndElement(output_->writer)); }

void XmlWriter::Element(const char* element, std::string_view text) {
    Start(element);
    Text(text);
    End();
}

std::string XmlWriter::Finish() {
    Check(*output_, xmlTextWriterEndDocument(output_->writer));
    Check(*output_, xmlTextWriterFlush(output_->writer));
    return std::move(output_->bytes);
}

}  // namespace lumova
