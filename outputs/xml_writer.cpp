/*
 * Drives libxml2's text writer, whose output buffer passes its bytes to Append(), which collects
 * them in Output::bytes. The constructor opens the document, the element methods add to it in call
 * order, and Finish() ends it and moves the string out, so it has to be the last call and made
 * once. Failures reported by the writer's calls become exceptions in Check().
 */
#include "outputs/xml_writer.hpp"

#include <libxml/xmlIO.h>
#include <libxml/xmlwriter.h>

#include <new>

namespace lumova {

struct XmlWriter::Output {
    std::string bytes;
    xmlTextWriterPtr writer = nullptr;
};

namespace {

// Returning the full length tells libxml2 that every byte was taken.
int Append(void* context, const char* buffer, int length) {
    static_cast<XmlWriter::Output*>(context)->bytes.append(buffer,
                                                           static_cast<std::size_t>(length));
    return length;
}

int Close(void* /*context*/) { return 0; }

const xmlChar* Chars(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

void Check(int result) {
    if (result < 0) throw std::bad_alloc();
}

}  // namespace

XmlWriter::XmlWriter() : output_(new Output) {
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(Append, Close, output_, nullptr);
    // On success the writer owns the buffer and frees it with itself; the buffer is closed by hand
    // below only when no writer was made.
    if (buffer != nullptr) output_->writer = xmlNewTextWriter(buffer);
    if (output_->writer == nullptr) {
        if (buffer != nullptr) xmlOutputBufferClose(buffer);
        delete output_;
        throw std::bad_alloc();
    }
    Check(xmlTextWriterSetIndent(output_->writer, 1));
    Check(xmlTextWriterSetIndentString(output_->writer, Chars("  ")));
    Check(xmlTextWriterStartDocument(output_->writer, "1.0", "UTF-8", nullptr));
}

XmlWriter::~XmlWriter() {
    // Freed before output_, since closing the writer's buffer can still call Append().
    xmlFreeTextWriter(output_->writer);
    delete output_;
}

void XmlWriter::Start(const char* element) {
    Check(xmlTextWriterStartElement(output_->writer, Chars(element)));
}

void XmlWriter::Attribute(const char* name, std::string_view value) {
    // libxml2 expects a terminating zero, which a string_view need not have.
    const std::string terminated(value);
    Check(xmlTextWriterWriteAttribute(output_->writer, Chars(name), Chars(terminated.c_str())));
}

void XmlWriter::Text(std::string_view text) {
    const std::string terminated(text);
    Check(xmlTextWriterWriteString(output_->writer, Chars(terminated.c_str())));
}

void XmlWriter::End() { Check(xmlTextWriterEndElement(output_->writer)); }

void XmlWriter::Element(const char* element, std::string_view text) {
    Start(element);
    Text(text);
    End();
}

std::string XmlWriter::Finish() {
    Check(xmlTextWriterEndDocument(output_->writer));
    // Bytes may still wait in the library's buffer; without the flush the string could be cut
    // short.
    Check(xmlTextWriterFlush(output_->writer));
    return std::move(output_->bytes);
}

}  // namespace lumova
