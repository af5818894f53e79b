/*
 * Helpers with which the tests of the JSON output parse a text, walk it by path and check rules
 * that hold for a whole document. ParseJson yields the document, Find and KeyPaths address its
 * values by slash-separated paths, and ExpectNullsExplained descends through it recursively.
 * SchemaCheckStatus works on files instead and hands them to an external Python script.
 */
#include "tests/outputs/json_test_support.hpp"

#include <gtest/gtest.h>
#include <rapidjson/error/en.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/test_support.hpp"

namespace lumova::testing {
namespace {

// The size is compared first: with a shorter text the subtraction would wrap around and substr
// would throw.
bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Checks both directions: a null needs a reason, and a reason needs a null. Array elements are
// descended into, but a null element has no key and passes.
void ExpectNullsExplainedAt(const rapidjson::Value& value, const std::string& path) {
    if (value.IsArray()) {
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
            ExpectNullsExplainedAt(value[i], path + "/" + std::to_string(i));
        }
        return;
    }
    if (!value.IsObject()) return;
    constexpr std::string_view kReason = "_null_reason";
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
        const std::string key = member->name.GetString();
        std::string at = path;
        at += '/';
        at += key;
        if (EndsWith(key, kReason)) {
            // From "p_null_reason" this leaves "p". HasMember goes first below because operator[]
            // must not be used on a missing member.
            const std::string of = key.substr(0, key.size() - kReason.size());
            EXPECT_TRUE(member->value.IsString() && member->value.GetStringLength() > 0) << at;
            EXPECT_TRUE(value.HasMember(of.c_str()) && value[of.c_str()].IsNull())
                << at << " explains a value that is not null";
        } else if (member->value.IsNull() && at != "/ended_early") {
            EXPECT_TRUE(value.HasMember((key + std::string(kReason)).c_str()))
                << at << " is null with no reason";
        }
        ExpectNullsExplainedAt(member->value, at);
    }
}

void CollectKeyPaths(const rapidjson::Value& value, const std::string& path,
                     std::set<std::string>& paths) {
    if (!value.IsObject()) return;
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
        const std::string key = member->name.GetString();
        if (EndsWith(key, "_null_reason") || EndsWith(key, "_hex")) continue;
        std::string at = path;
        // No leading slash, so these paths also suit Find.
        if (!at.empty()) at += '/';
        at += key;
        paths.insert(at);
        CollectKeyPaths(member->value, at, paths);
    }
}

}  // namespace

rapidjson::Document ParseJson(const std::string& text, bool numbers_as_text) {
    rapidjson::Document doc;
    if (numbers_as_text) {
        doc.Parse<rapidjson::kParseNumbersAsStringsFlag>(text.data(), text.size());
    } else {
        // Full precision makes each number the nearest double; the default conversion may be off
        // in the last digit.
        doc.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
    }
    EXPECT_FALSE(doc.HasParseError()) << rapidjson::GetParseError_En(doc.GetParseError()) << " at "
                                      << doc.GetErrorOffset() << " in\n"
                                      << text;
    return doc;
}

// Returns null when a step is missing. An array step must be a decimal index, or stoul throws. The
// result points into root and lives no longer than it.
const rapidjson::Value* Find(const rapidjson::Value& root, std::string_view path) {
    const rapidjson::Value* value = &root;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string step(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (value->IsObject()) {
            const auto member = value->FindMember(step.c_str());
            if (member == value->MemberEnd()) return nullptr;
            value = &member->value;
        } else if (value->IsArray()) {
            const auto index = static_cast<rapidjson::SizeType>(std::stoul(step));
            if (index >= value->Size()) return nullptr;
            value = &(*value)[index];
        } else {
            return nullptr;
        }
    }
    return value;
}

void ExpectNullsExplained(const rapidjson::Value& root) { ExpectNullsExplainedAt(root, ""); }

std::set<std::string> KeyPaths(const rapidjson::Value& root) {
    std::set<std::string> paths;
    CollectKeyPaths(root, "", paths);
    return paths;
}

// Returns the script's exit status, or -1 if it could not be started or did not exit normally.
// File names are put in single quotes and must contain none.
int SchemaCheckStatus(const std::vector<std::string>& files, std::string* output) {
    std::string command = std::string(LUMOVA_PYTHON) + " " +
                          SourcePath("tests/outputs/check_json_schema.py") + " " +
                          SourcePath("docs/json-summary.schema.json");
    for (const std::string& file : files) command += " '" + file + "'";
    // popen reads standard output only, so error messages are sent there too.
    command += " 2>&1";
    std::string printed;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char chunk[4096];
    // Reads to the end before pclose, so the script cannot stall on a full pipe.
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        printed.append(chunk, got);
    }
    const int status = ::pclose(pipe);
    if (output != nullptr) *output = printed;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace lumova::testing
