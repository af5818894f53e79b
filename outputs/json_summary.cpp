#include "outputs/json_summary.hpp"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <string>

#include "outputs/summary_values.hpp"

namespace lumova {
namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void WriteValue(const SummaryValue& value, Writer& writer) {
    switch (value.kind) {
        case SummaryValue::Kind::kNull:
            writer.Null();
            return;
        case SummaryValue::Kind::kBoolean:
            writer.Bool(value.boolean);
            return;
        case SummaryValue::Kind::kInteger:
            writer.Int64(value.integer);
            return;
        case SummaryValue::Kind::kUnsigned:
            writer.Uint64(value.unsigned_integer);
            return;
        case SummaryValue::Kind::kReal:
            // The writer's own Double() uses Grisu2, which now and then gives a 17th digit
            // where 16 read back: the digits are the summary's, placed as a number token.
            writer.RawValue(value.text.data(), value.text.size(), rapidjson::kNumberType);
            return;
        case SummaryValue::Kind::kString:
            writer.String(value.text.data(), static_cast<rapidjson::SizeType>(value.text.size()),
                          true);
            return;
        case SummaryValue::Kind::kObject:
            writer.StartObject();
            for (const SummaryValue& member : value.members) {
                writer.Key(member.key.data(), static_cast<rapidjson::SizeType>(member.key.size()),
                           true);
                WriteValue(member, writer);
            }
            writer.EndObject();
            return;
        case SummaryValue::Kind::kArray:
            writer.StartArray();
            for (const SummaryValue& member : value.members) WriteValue(member, writer);
            writer.EndArray();
            return;
    }
}

}  // namespace

std::string JsonSummary(const AnalysisResults& results, const RunOutcome& outcome,
                        std::string_view program, std::string_view version) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 2);
    WriteValue(SummaryOfRun(results, outcome, program, version), writer);
    std::string summary(buffer.GetString(), buffer.GetSize());
    summary += '\n';
    return summary;
}

}  // namespace lumova
