#include "tests/e2e/KorvaFixture.h"

#include <cstring>

namespace
{

using e2e::KorvaTest;

using Extensions = KorvaTest;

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
    const double middle = (info->min_value + info->max_value) / 2;
    for (double value : {info->min_value, info->default_value, middle, info->max_value})
    {
      const auto text = mInstance->ValueToText(index, value);
      ASSERT_TRUE(text);
      const auto readBack = mInstance->TextToValue(index, *text);
      ASSERT_TRUE(readBack) << "parameter " << index << " refused its own text \"" << *text << '"';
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
  EXPECT_TRUE(configs->select(plugin, 0));
  EXPECT_FALSE(configs->select(plugin, 1));
  EXPECT_FALSE(configs->select(plugin, CLAP_INVALID_ID));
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
  EXPECT_TRUE(e2e::IsExactSilence(mInstance->Process(64), 2));
  EXPECT_TRUE(ext.render->set(plugin, CLAP_RENDER_REALTIME));
  EXPECT_TRUE(e2e::IsExactSilence(mInstance->Process(64), 2));
}

} // namespace
