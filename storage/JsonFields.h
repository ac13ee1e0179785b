#pragma once

#include "engine/patch/EnvelopeDesc.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace storage::json
{

// Objects keep their keys in insertion order; the writers insert them in the files' orders.
using Json = nlohmann::ordered_json;

// Checked field reads: false (out untouched) when the value is not an object, the key is missing
// or its value has another type. Booleans are not numbers; numbers must be finite.
bool ReadString(const Json& object, const char* key, std::string& out);
bool ReadBool(const Json& object, const char* key, bool& out);
// An integer, or a number with a whole value, within the 32-bit range.
bool ReadInt32(const Json& object, const char* key, int32_t& out);
bool ReadDouble(const Json& object, const char* key, double& out);
// The array under the key, or null.
const Json* ReadArray(const Json& object, const char* key);

// An envelope object ("loop", "stages" of {"start", "end", "time"}, "sustain", "sustainIndex"),
// checked as every stored envelope is. Nothing for a damaged one.
std::optional<EnvelopeDesc> ReadEnvelope(const Json& object);
// The envelope object in the files' key order; "name" only when a name is given.
Json EnvelopeToJson(const EnvelopeDesc& envelope, const std::string* name);

// Strict parse (no comments); nothing for text that is not one JSON value. Never throws.
std::optional<Json> Parse(std::string_view text);
// Two-space indent, characters beyond ASCII as they are, CRLF line ends, no final line end.
// Every text must already be valid UTF-8; nothing when printing fails. Never throws.
std::optional<std::string> Print(const Json& document);

} // namespace storage::json
