/*
 * Turns JSON values into checked C++ values and envelopes, and documents into text and back. The
 * typed readers find a key through Member, test its JSON type and write to out only on success, so
 * callers can chain them with || and stop at the first failure. ReadEnvelope builds on them and
 * leaves the final word to CheckedEnvelope. Parse and Print turn the library's errors and
 * exceptions into an empty optional.
 */
#include "storage/JsonFields.h"

#include "engine/patch/EnvelopeStages.h"
#include "storage/EnvelopeCheck.h"

#include <cmath>
#include <limits>

namespace storage::json
{

namespace
{
// The pointer goes into the object's own storage, so it lasts only until that object is changed or
// destroyed.
const Json* Member(const Json& object, const char* key)
{
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

bool ReadStage(const Json& object, EnvelopeStageDesc& out)
{
  // Filled locally first: with "start" present and "time" missing, out would otherwise be left
  // half written.
  EnvelopeStageDesc stage;
  if (!ReadDouble(object, "start", stage.mStart) || !ReadDouble(object, "end", stage.mEnd) ||
      !ReadDouble(object, "time", stage.mTimeMs))
    return false;
  out = stage;
  return true;
}
} // namespace

bool ReadString(const Json& object, const char* key, std::string& out)
{
  const Json* value = Member(object, key);
  if (!value || !value->is_string()) return false;
  out = value->get_ref<const std::string&>();
  return true;
}

bool ReadBool(const Json& object, const char* key, bool& out)
{
  const Json* value = Member(object, key);
  if (!value || !value->is_boolean()) return false;
  out = value->get<bool>();
  return true;
}

bool ReadInt32(const Json& object, const char* key, int32_t& out)
{
  const Json* value = Member(object, key);
  if (!value) return false;
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  // Must come before the signed test: is_number_integer is also true for unsigned values, and one
  // above the int64_t range would not survive that conversion. 4294967295 lands here and is
  // refused as above 2147483647.
  if (value->is_number_unsigned())
  {
    const uint64_t number = value->get<uint64_t>();
    if (number > static_cast<uint64_t>(kMax)) return false;
    out = static_cast<int32_t>(number);
    return true;
  }
  if (value->is_number_integer())
  {
    const int64_t number = value->get<int64_t>();
    if (number < static_cast<int64_t>(kMin) || number > static_cast<int64_t>(kMax)) return false;
    out = static_cast<int32_t>(number);
    return true;
  }
  if (value->is_number_float())
  {
    // 3.0 gives 3, while 3.5 fails the trunc test. The range is tested before the cast because
    // casting a double that does not fit is undefined.
    const double number = value->get<double>();
    if (!std::isfinite(number) || number != std::trunc(number) || number < kMin || number > kMax)
      return false;
    out = static_cast<int32_t>(number);
    return true;
  }
  return false;
}

bool ReadDouble(const Json& object, const char* key, double& out)
{
  const Json* value = Member(object, key);
  if (!value || !value->is_number()) return false;
  const double number = value->get<double>();
  if (!std::isfinite(number)) return false;
  out = number;
  return true;
}

const Json* ReadArray(const Json& object, const char* key)
{
  const Json* value = Member(object, key);
  return value && value->is_array() ? value : nullptr;
}

std::optional<EnvelopeDesc> ReadEnvelope(const Json& object)
{
  EnvelopeDesc envelope;
  if (!ReadBool(object, "sustain", envelope.mSustain) ||
      !ReadInt32(object, "sustainIndex", envelope.mSustainIndex) || !ReadBool(object, "loop", envelope.mLoop))
    return std::nullopt;
  const Json* stages = ReadArray(object, "stages");
  // Too many stages are refused before any is copied; an empty array passes here and is left to
  // CheckedEnvelope.
  if (!stages || stages->size() > static_cast<size_t>(EnvelopeStages::kMaxStages)) return std::nullopt;
  for (const Json& stageObject : *stages)
  {
    EnvelopeStageDesc stage;
    if (!ReadStage(stageObject, stage)) return std::nullopt;
    envelope.mStages.push_back(stage);
  }
  return CheckedEnvelope(std::move(envelope));
}

Json EnvelopeToJson(const EnvelopeDesc& envelope, const std::string* name)
{
  Json stages = Json::array();
  for (const EnvelopeStageDesc& stage : envelope.mStages)
  {
    Json stageObject = Json::object();
    // Levels are single precision in the engine; widening shows their exact value (0.3 as
    // 0.30000001192092896). Times are kept in double, so a load gives back the same lengths.
    stageObject["end"] = static_cast<double>(static_cast<float>(stage.mEnd));
    stageObject["start"] = static_cast<double>(static_cast<float>(stage.mStart));
    stageObject["time"] = stage.mTimeMs;
    stages.push_back(std::move(stageObject));
  }
  Json object = Json::object();
  // ordered_json appends each new key, so the order of these assignments is the key order in the
  // file.
  object["loop"] = envelope.mLoop;
  if (name) object["name"] = *name;
  object["stages"] = std::move(stages);
  object["sustain"] = envelope.mSustain;
  object["sustainIndex"] = envelope.mSustainIndex;
  return object;
}

std::optional<Json> Parse(std::string_view text)
{
  try
  {
    // No callback, no exceptions, comments not ignored: a syntax error comes back as a discarded
    // value, and the catch is left for failures such as running out of memory.
    Json document = Json::parse(text.begin(), text.end(), nullptr, false, false);
    if (document.is_discarded()) return std::nullopt;
    return document;
  }
  catch (...)
  {
    return std::nullopt;
  }
}

std::optional<std::string> Print(const Json& document)
{
  // dump throws on a string that is not valid UTF-8, which ends in the catch below.
  try
  {
    // Raw line breaks only come from the indentation: inside texts they are escaped.
    const std::string printed = document.dump(2, ' ', false);
    std::string text;
    text.reserve(printed.size() + printed.size() / 16);
    for (const char c : printed)
    {
      if (c == '\n') text.push_back('\r');
      text.push_back(c);
    }
    return text;
  }
  catch (...)
  {
    return std::nullopt;
  }
}

} // namespace storage::json
