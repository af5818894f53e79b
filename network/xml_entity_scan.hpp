#pragma once
// FindPrologEntity: the first entity an XML file's document type declares or refers to in its
// internal subset (`<!DOCTYPE g [ <!ENTITY e "..."> %p; ]>`), found in the bytes before the
// parser sees them. The GraphML and GEXF readers take no entity but XML's five and the
// character references, and refuse such a file at the declaration's own line: the parser would
// stop at the first reference instead, a line later or at line 1 of the entity's text, or it
// would expand the entity in an attribute and drop it from the text. The bytes are read as
// UTF-8 (or any encoding that keeps ASCII as it is) or as UTF-16 with its byte order mark or
// its `<?` in either order; the scan ends at the root element, and a prolog it cannot follow is
// left to the parser.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumova {

struct PrologEntity {
    std::string name;  // a parameter entity's with its '%'
    std::int64_t line = 0;
    bool declared = false;  // else referred to
};

std::optional<PrologEntity> FindPrologEntity(std::string_view bytes);

}  // namespace lumova
