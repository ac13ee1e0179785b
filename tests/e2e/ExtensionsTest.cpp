/*
 * Queries the plug-in's extensions the way a host does and pins the answers: parameters and their
 * texts, audio and note ports, the port configuration, latency, tail and render modes. The tests
 * go through mInstance, partly by its wrappers and partly by the raw function tables in
 * Extensions(), whose pointers are checked for null first. Extensions is only another name for
 * KorvaTest, so the last test, which processes audio, activates the instance itself. Strings
 * gathers bad strings from several extensions so that one run reports them together.
 */
#include "tests/e2e/KorvaFixture.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>

namespace
{

using e2e::KorvaTest;

using Extensions = KorvaTest;

// Ids must equal indexes, and other tests rely on that by passing a loop index where an id is
// expected. No value has been set yet, so each parameter must still report its default.
TEST_F(Extensions, ListsEveryParameterByIndex)
{
  ASSERT_EQ(mInstance->ParamCount(), e2e::kParamCount);
  for (uint32_t index = 0; index < e2e::kParamCount; ++index)
  {
    const auto info = mInstance->ParamInfo(index);
    ASSERT_TRUE(info) << index;
    EXPECT_EQ(info->id, index);
    EXPECT_NE(info->flags & CLAP_PARAM_REQUIRES_PROCESS, 0u) << index;
    EXPECT_LE(info->min_value, info->default_value) << index;
    EXPECT_LE(info->default_value, info->max_value) << index;
    const auto value = mInstance->ParamValue(index);
    ASSERT_TRUE(value) << index;
    EXPECT_DOUBLE_EQ(*value, info->default_value) << index;
  }
}

TEST_F(Extensions, RefusesParameterIdsBeyondTheCount)
{
  const auto* params = mInstance->Extensions().params;
  ASSERT_NE(params, nullptr);
  // kParamCount is the first id past the end. The braced list needs a single element type, hence
  // the unsigned suffix on 1000.
  for (clap_id id : {e2e::kParamCount, e2e::kParamCount + 1, 1000u, CLAP_INVALID_ID})
  {
    EXPECT_FALSE(mInstance->ParamInfo(id)) << id;
    EXPECT_FALSE(mInstance->ParamValue(id)) << id;
    EXPECT_FALSE(mInstance->ValueToText(id, 0.5)) << id;
    EXPECT_FALSE(mInstance->TextToValue(id, "0.5")) << id;
  }
}

// Texts must fit the host's buffer with their NUL; a buffer one byte short is refused, never overrun.
TEST_F(Extensions, ValueTextsFitTheHostBuffer)
{
  for (uint32_t index = 0; index < mInstance->ParamCount(); ++index)
  {
    const auto info = mInstance->ParamInfo(index);
    ASSERT_TRUE(info);
    for (double value : {info->min_value, info->default_value, info->max_value})
    {
      const auto text = mInstance->ValueToText(index, value);
      ASSERT_TRUE(text) << "parameter " << index << " value " << value;
      ASSERT_FALSE(text->empty()) << "parameter " << index << " value " << value;
      ASSERT_LT(text->size(), 256u) << "no NUL written for parameter " << index;
      // The size excludes the NUL, so a text of four characters needs a capacity of 5; 4 and 0
      // must both be refused.
      const uint32_t exact = static_cast<uint32_t>(text->size());
      EXPECT_EQ(mInstance->ValueToText(index, value, exact + 1), text) << "parameter " << index;
      EXPECT_FALSE(mInstance->ValueToText(index, value, exact)) << "parameter " << index << ": " << *text;
      EXPECT_FALSE(mInstance->ValueToText(index, value, 0)) << "parameter " << index;
    }
  }
}

// A host shows value_to_text and lets the user type it back: the text read back must show the same text.
// Texts that are neither a display text nor a number are refused.
TEST_F(Extensions, ValueTextsReadBackAndGarbageIsRefused)
{
  for (uint32_t index = 0; index < mInstance->ParamCount(); ++index)
  {
    const auto info = mInstance->ParamInfo(index);
    ASSERT_TRUE(info);
    // The midpoint can fall between steps, for example 1.5 in a range of 0 to 3, which tries a
    // value whose text may be rounded.
    const double middle = (info->min_value + info->max_value) / 2;
    for (double value : {info->min_value, info->default_value, middle, info->max_value})
    {
      const auto text = mInstance->ValueToText(index, value);
      ASSERT_TRUE(text);
      const auto readBack = mInstance->TextToValue(index, *text);
      ASSERT_TRUE(readBack) << "parameter " << index << " refused its own text \"" << *text << '"';
      // Texts are compared, not values, because display rounding loses digits: if 0.333 shows as
      // 0.33, reading it back cannot give 0.333, but it must show 0.33 again.
      EXPECT_EQ(mInstance->ValueToText(index, *readBack), text)
          << "parameter " << index << " value " << value;
    }
    for (const char* garbage : {"", "garbage", "--"})
      EXPECT_FALSE(mInstance->TextToValue(index, garbage))
          << "parameter " << index << " took \"" << garbage << '"';
  }
}

TEST_F(Extensions, OneStereoMainOutputAndNoInput)
{
  const auto* ports = mInstance->Extensions().audioPorts;
  ASSERT_NE(ports, nullptr);
  const clap_plugin* plugin = mInstance->Plugin();
  EXPECT_EQ(ports->count(plugin, true), 0u);
  ASSERT_EQ(ports->count(plugin, false), 1u);

  clap_audio_port_info info{};
  ASSERT_TRUE(ports->get(plugin, 0, false, &info));
  EXPECT_EQ(info.id, 0u);
  EXPECT_STREQ(info.name, "Output");
  EXPECT_EQ(info.flags, 15u);
  EXPECT_EQ(info.channel_count, 2u);
  ASSERT_NE(info.port_type, nullptr);
  EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
  // With no input port there is nothing to share a buffer with in place.
  EXPECT_EQ(info.in_place_pair, CLAP_INVALID_ID);

  EXPECT_FALSE(ports->get(plugin, 1, false, &info));
  EXPECT_FALSE(ports->get(plugin, 0, true, &info));
}

TEST_F(Extensions, OneAudioPortConfigurationNamedZeroDashTwo)
{
  const auto* configs = mInstance->Extensions().audioPortsConfig;
  ASSERT_NE(configs, nullptr);
  const clap_plugin* plugin = mInstance->Plugin();
  ASSERT_EQ(configs->count(plugin), 1u);

  clap_audio_ports_config config{};
  ASSERT_TRUE(configs->get(plugin, 0, &config));
  EXPECT_EQ(config.id, 0u);
  EXPECT_STREQ(config.name, "0-2");
  EXPECT_EQ(config.input_port_count, 0u);
  EXPECT_EQ(config.output_port_count, 1u);
  EXPECT_FALSE(config.has_main_input);
  EXPECT_TRUE(config.has_main_output);
  EXPECT_EQ(config.main_output_channel_count, 2u);
  ASSERT_NE(config.main_output_port_type, nullptr);
  EXPECT_STREQ(config.main_output_port_type, CLAP_PORT_STEREO);

  EXPECT_FALSE(configs->get(plugin, 1, &config));
  // Selecting takes a configuration id, while get takes an index; both are 0 for the single
  // configuration.
  EXPECT_TRUE(configs->select(plugin, 0));
  EXPECT_FALSE(configs->select(plugin, 1));
  EXPECT_FALSE(configs->select(plugin, CLAP_INVALID_ID));
}

// Hosts read every string the plug-in hands out as a C string, also where nothing is specified (the
// CLAP project's inspector throws on a null port type): every pointer is set and every text array ends
// within its size.
class Strings
{
public:
  // Records a fault instead of asserting, so the test goes on and can list several bad strings at
  // once. Only the pointer is examined, not the text behind it.
  void Pointer(const char* text, const std::string& where)
  {
    if (text == nullptr) mFaults.push_back(where + " is null");
  }
  // Taking the array by reference keeps its size N, which a plain pointer would lose. The search
  // stops at N, so an unterminated array is not read past its end.
  template <size_t N> void Array(const char (&text)[N], const std::string& where)
  {
    if (std::memchr(text, '\0', N) == nullptr) mFaults.push_back(where + " has no NUL");
  }
  const std::vector<std::string>& Faults() const { return mFaults; }

private:
  std::vector<std::string> mFaults;
};

// A missing extension or a failed get call stops this test, since nothing is left to inspect then;
// a bad string is only recorded and judged at the end.
TEST_F(Extensions, EveryStringHandedToTheHostIsACString)
{
  const clap_plugin* plugin = mInstance->Plugin();
  const testhost::PluginExtensions& ext = mInstance->Extensions();
  Strings strings;

  for (const clap_plugin_descriptor* d : mModule->Descriptors())
  {
    // Only the first element names std::pair: that fixes the element type of the list, and the
    // bare braces after it convert to the same type.
    for (const auto& [text, field] : {std::pair{d->id, "id"}, {d->name, "name"}, {d->vendor, "vendor"},
                                      {d->url, "url"}, {d->manual_url, "manual_url"},
                                      {d->support_url, "support_url"}, {d->version, "version"},
                                      {d->description, "description"}})
      strings.Pointer(text, std::string("descriptor ") + field);
    strings.Pointer(reinterpret_cast<const char*>(d->features), "descriptor features");
    // The list ends with a null entry. The first condition skips the walk when the array itself is
    // null, which has already been recorded.
    for (const char* const* feature = d->features; feature && *feature; ++feature)
      strings.Pointer(*feature, "descriptor feature");
  }
  // A null desc is recorded as a fault rather than dereferenced.
  strings.Pointer(plugin->desc ? plugin->desc->id : nullptr, "instance descriptor id");

  ASSERT_NE(ext.params, nullptr);
  for (uint32_t i = 0; i < ext.params->count(plugin); ++i)
  {
    clap_param_info info{};
    ASSERT_TRUE(ext.params->get_info(plugin, i, &info));
    strings.Array(info.name, "param " + std::to_string(i) + " name");
    strings.Array(info.module, "param " + std::to_string(i) + " module");
  }

  ASSERT_NE(ext.audioPorts, nullptr);
  for (bool isInput : {true, false})
    for (uint32_t i = 0; i < ext.audioPorts->count(plugin, isInput); ++i)
    {
      // Starts zeroed, so a port_type the plug-in leaves unset is seen as null and recorded.
      clap_audio_port_info info{};
      ASSERT_TRUE(ext.audioPorts->get(plugin, i, isInput, &info));
      const std::string where = std::string(isInput ? "input" : "output") + " port " + std::to_string(i);
      strings.Array(info.name, where + " name");
      strings.Pointer(info.port_type, where + " type");
    }

  ASSERT_NE(ext.audioPortsConfig, nullptr);
  for (uint32_t i = 0; i < ext.audioPortsConfig->count(plugin); ++i)
  {
    clap_audio_ports_config config{};
    ASSERT_TRUE(ext.audioPortsConfig->get(plugin, i, &config));
    const std::string where = "configuration " + std::to_string(i);
    strings.Array(config.name, where + " name");
    // Required even though the plug-in has no main input, because a host may read the pointer
    // without looking at has_main_input.
    strings.Pointer(config.main_input_port_type, where + " main input type");
    strings.Pointer(config.main_output_port_type, where + " main output type");
  }

  ASSERT_NE(ext.notePorts, nullptr);
  for (bool isInput : {true, false})
    for (uint32_t i = 0; i < ext.notePorts->count(plugin, isInput); ++i)
    {
      clap_note_port_info info{};
      ASSERT_TRUE(ext.notePorts->get(plugin, i, isInput, &info));
      strings.Array(info.name, std::string(isInput ? "note input " : "note output ") + std::to_string(i));
    }

  ASSERT_NE(ext.gui, nullptr);
  const char* api = nullptr;
  bool floating = false;
  // The plug-in may decline to name a preferred api; the pointer is checked only when the call
  // reports success.
  if (ext.gui->get_preferred_api(plugin, &api, &floating)) strings.Pointer(api, "gui preferred api");

  EXPECT_THAT(strings.Faults(), ::testing::IsEmpty());
}

TEST_F(Extensions, OneMidiInputAndOneMidiOutput)
{
  const auto* ports = mInstance->Extensions().notePorts;
  ASSERT_NE(ports, nullptr);
  const clap_plugin* plugin = mInstance->Plugin();

  struct Expected
  {
    bool isInput;
    const char* name;
  };
  for (const Expected& expected : {Expected{true, "MIDI Input"}, Expected{false, "MIDI Output"}})
  {
    ASSERT_EQ(ports->count(plugin, expected.isInput), 1u) << expected.name;
    clap_note_port_info info{};
    ASSERT_TRUE(ports->get(plugin, 0, expected.isInput, &info)) << expected.name;
    EXPECT_EQ(info.id, 0u);
    EXPECT_STREQ(info.name, expected.name);
    // The port takes both CLAP notes and raw MIDI but prefers MIDI. The casts turn the enum values
    // into the unsigned type of the fields, avoiding a signed comparison.
    EXPECT_EQ(info.supported_dialects, uint32_t(CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI))
        << expected.name;
    EXPECT_EQ(info.preferred_dialect, uint32_t(CLAP_NOTE_DIALECT_MIDI)) << expected.name;
    EXPECT_FALSE(ports->get(plugin, 1, expected.isInput, &info)) << expected.name;
  }
}

TEST_F(Extensions, NoLatencyNoTailAndBothRenderModes)
{
  const testhost::PluginExtensions& ext = mInstance->Extensions();
  const clap_plugin* plugin = mInstance->Plugin();
  ASSERT_NE(ext.latency, nullptr);
  ASSERT_NE(ext.tail, nullptr);
  ASSERT_NE(ext.render, nullptr);

  ASSERT_TRUE(mInstance->Activate());
  EXPECT_EQ(ext.latency->get(plugin), 0u);
  EXPECT_EQ(ext.tail->get(plugin), 0u);
  EXPECT_FALSE(ext.render->has_hard_realtime_requirement(plugin));
  EXPECT_TRUE(ext.render->set(plugin, CLAP_RENDER_OFFLINE));
  // No events are sent, so the block must be exactly silent; doing this after each switch shows
  // that processing still works in both modes.
  EXPECT_TRUE(e2e::IsExactSilence(mInstance->Process(64), 2));
  EXPECT_TRUE(ext.render->set(plugin, CLAP_RENDER_REALTIME));
  EXPECT_TRUE(e2e::IsExactSilence(mInstance->Process(64), 2));
}

} // namespace
