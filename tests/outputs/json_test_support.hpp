#pragma once
// Readers of the JSON summary for the tests: parsing, paths, and the summary's own rules.

#include <rapidjson/document.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lumova::testing {

// Parses `text` (fails the calling test on an error); `numbers_as_text` keeps each number as
// the string of its digits, as written.
rapidjson::Document ParseJson(const std::string& text, bool numbers_as_text = false);

// The value at "a/b/0/c" (object keys and array indices), or null when there is none.
const rapidjson::Value* Find(const rapidjson::Value& root, std::string_view path);

// Every null member "k" of every object has a string "k_null_reason" beside it, and every
// "k_null_reason" stands beside a null "k" (the ending's null needs none: it means complete).
void ExpectNullsExplained(const rapidjson::Value& root);

// The paths of all object members, "_null_reason" and "_hex" companions left out; arrays are
// leaves.
std::set<std::string> KeyPaths(const rapidjson::Value& root);

// Runs tests/outputs/check_json_schema.py on `files` against docs/json-summary.schema.json and
// returns its exit status: 0 all valid, 1 some file invalid, 2 the checker could not check.
// `output` receives what it printed.
int SchemaCheckStatus(const std::vector<std::string>& files, std::string* output = nullptr);

}  // namespace lumova::testing
