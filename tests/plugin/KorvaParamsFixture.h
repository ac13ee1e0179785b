#pragma once
// The plug-in made over the test host and initialised, with its params extension: what a host sees
// of the parameters, without a module or an audio thread.
#include <gtest/gtest.h>

#include <map>

#include "framework/PlugDescriptor.h"
#include "plugin/Korva.h"
#include "tests/host/Host.h"
#include "tests/host/InputEvents.h"
#include "tests/host/OutputEvents.h"

class KorvaParamsFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mKorva = new Korva(iplug::InstanceInfo{&iplug::PluginDescriptor(), mHost.ClapHost()});
    mPlugin = mKorva->clapPlugin();
    ASSERT_TRUE(mPlugin->init(mPlugin));
    mParams = static_cast<const clap_plugin_params*>(mPlugin->get_extension(mPlugin, CLAP_EXT_PARAMS));
  }
  void TearDown() override { mPlugin->destroy(mPlugin); }

  // A host flush with these events; the values the plug-in sent back, by parameter.
  std::map<clap_id, double> Flush(const testhost::InputEvents& in = {})
  {
    testhost::OutputEvents out;
    mParams->flush(mPlugin, in.List(), out.List());
    std::map<clap_id, double> values;
    for (const testhost::RecordedEvent& e : out.Events())
      if (const auto* v = e.As<clap_event_param_value>(); v && e.IsCore(CLAP_EVENT_PARAM_VALUE))
        values[v->param_id] = v->value;
    return values;
  }

  testhost::Host mHost;
  Korva* mKorva = nullptr;
  const clap_plugin* mPlugin = nullptr;
  const clap_plugin_params* mParams = nullptr;
};
